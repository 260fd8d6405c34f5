/*
 * Plays game sounds through g_gameSounds and checks which sources start, and with what gain,
 * position and channel. SetUp loads a small catalogue; the tests then vary the listener, the
 * settings or the clock, and mostly count the started sources of a file with sourcesOf. No audio
 * file is written and nothing polls the manager, so a started source stays started until stopAll
 * and the counts add up within a test. Time moves only through setClock, so two calls for one
 * effect without a step between them fall into the same throttle window.
 */
#include <gtest/gtest.h>

#include <utility>

#include "client/lua/gamesoundbindings.h"
#include "client/sound/support/gamesoundsfixture.h"
#include "lua/bindings/configbindings.h"
#include "lua/bindings/soundbindings.h"
#include "sound/soundchannel.h"
#include "support/luaeval.h"
#include "ui/uiwidget.h"

using namespace soundtest;

namespace {

// Effect ids keep clear of the sound ids 1 to 3, so playEffectById in the widget test can tell one
// kind from the other.
constexpr uint16_t Healing = 10, Creature = 11, Widget = 12;

// A catalogue of a healing spell (sound 1), a creature noise (sound 2) and a UI sound whose
// only sound is its random one (sound 3).
class ProtocolSoundsTest : public GameSoundsTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it starts the settings, the sound manager and g_gameSounds, which
        // the catalogue is then loaded into.
        GameSoundsTest::SetUp();
        proto::Sounds sounds;
        addSound(sounds, 1, "heal.ogg");
        addSound(sounds, 2, "growl.ogg");
        addSound(sounds, 3, "click.ogg");
        addEffect(sounds, Healing, proto::NUMERIC_SOUND_TYPE_SPELL_HEALING, 1);
        addEffect(sounds, Creature, proto::NUMERIC_SOUND_TYPE_CREATURE_NOISE, 2);
        // A simple sound of 0 makes addEffect leave that part unset. The random list has one
        // entry, so the pick is predictable.
        addEffect(sounds, Widget, proto::NUMERIC_SOUND_TYPE_UI, 0)->mutable_random_sound_effect()->add_random_sound_id(3);
        writeCatalogue(sounds);
        ASSERT_TRUE(g_gameSounds.loadClientFiles("/"));
    }

    // A place relative to the listener's current position and on its floor; a negative dx lies to
    // the west.
    Position east(int dx, int dy = 0) const
    {
        return {uint16_t(listener.x + dx), uint16_t(listener.y + dy), listener.z};
    }
    // Sources carry the resolved name, so a file must be resolved the same way before sourcesOf
    // can compare it.
    static std::string path(const std::string& file) { return g_sounds.resolveSoundFile(file); }
};

TEST_F(ProtocolSoundsTest, ASoundIsPannedAndFadesWithItsDistance)
{
    struct Case
    {
        int dx, dy;
        bool plays;
        float gain;
        int x;
    };
    // The gains fit 1 - distance / 8: 3 tiles give 0.625, and 8 tiles give 0.001 instead of 0. The
    // distance is a straight line: (8, 1) is about 8.06 tiles away and stays silent, though
    // neither offset exceeds 8.
    for(const Case& c : std::vector<Case>{{3, 0, true, 0.625f, 0}, {8, 0, true, 0.001f, 1}, {-8, 0, true, 0.001f, -1},
                                          {0, 0, true, 1.0f, 0}, {8, 1, false, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        // The clock stays at 0 for all cases, so the test relies on stopAll to lift the throttle
        // as well as to end the last source.
        g_sounds.stopAll();
        g_gameSounds.playProtocolSound(1, Healing, east(c.dx, c.dy));
        const auto started = sourcesOf(path("heal.ogg"));
        ASSERT_EQ(started.size(), c.plays ? 1u : 0u);
        if(!c.plays)
            continue;
        EXPECT_NEAR(started[0]->getGain(), c.gain, 1e-6);
        EXPECT_EQ(started[0]->getPosition(), Point(c.x, 0));
        EXPECT_EQ(started[0]->getChannel(), GameSounds::ProtocolChannel);
    }
    // Too far: nothing is throttled or logged.
    g_sounds.stopAll();
    g_gameSounds.playProtocolSound(1, Healing, east(8, 1));
    // Same effect at the same moment: it could not start had the distant call before it used up
    // the throttle window. The single record also shows that stopAll emptied the log of the
    // earlier cases.
    g_gameSounds.playProtocolSound(1, Healing, east(1));
    EXPECT_EQ(sourcesOf(path("heal.ogg")).size(), 1u);
    EXPECT_EQ(g_gameSounds.playbackLog().records().size(), 1u);
}

TEST_F(ProtocolSoundsTest, TheSameEffectPlaysOncePerSecond)
{
    g_gameSounds.playProtocolSound(3, Creature, east(1));
    setClock(999);
    g_gameSounds.playProtocolSound(3, Creature, east(1));
    EXPECT_EQ(sourcesOf(path("growl.ogg")).size(), 1u);
    // Another effect is not held back.
    g_gameSounds.playProtocolSound(1, Healing, east(1));
    EXPECT_EQ(sourcesOf(path("heal.ogg")).size(), 1u);
    // Exactly 1000 ms after the first sound. The refused call at 999 must not restart the window,
    // or this one would be only 1 ms into it.
    setClock(1000);
    g_gameSounds.playProtocolSound(3, Creature, east(1));
    EXPECT_EQ(sourcesOf(path("growl.ogg")).size(), 2u);
}

TEST_F(ProtocolSoundsTest, SettingsFilterAndWeighTheSounds)
{
    g_configs.getSettings()->setValue("battleSoundCreature", "50");
    g_configs.getSettings()->setValue("battleSoundOwnBattleSoundSubChannelsHealing", "false");
    // Changed texts have no effect on playing until this call reads them again.
    g_gameSounds.refreshProtocolSoundSettings();
    g_gameSounds.playProtocolSound(3, Creature, east(0));
    // The player's own healing is switched off. It must not hold back the next call either, which
    // plays the same effect at the same clock time.
    g_gameSounds.playProtocolSound(1, Healing, east(0));
    g_gameSounds.playProtocolSound(2, Healing, east(0)); // another player's healing is still heard
    ASSERT_EQ(sourcesOf(path("growl.ogg")).size(), 1u);
    EXPECT_FLOAT_EQ(sourcesOf(path("growl.ogg"))[0]->getGain(), 0.5f);
    EXPECT_EQ(sourcesOf(path("heal.ogg")).size(), 1u);

    // A volume of 1 % mutes; a channel's gain weighs in.
    g_configs.getSettings()->setValue("battleSoundCreature", "1");
    g_gameSounds.refreshProtocolSoundSettings();
    // Well past the throttle, so only the muting can keep the count at 1.
    setClock(2000);
    g_gameSounds.playProtocolSound(3, Creature, east(0));
    EXPECT_EQ(sourcesOf(path("growl.ogg")).size(), 1u);
    g_sounds.getChannel(GameSounds::SecondaryChannel)->setGain(0.5f);
    g_gameSounds.playProtocolSecondarySound(9, 2, Healing, east(0));
    const auto secondary = sourcesOf(path("heal.ogg"));
    // The other player's healing from the start of the test is still there; the newest source
    // comes last, at index 1. At distance 0 and full volume its gain is the channel's 0.5 alone.
    ASSERT_EQ(secondary.size(), 2u);
    EXPECT_EQ(secondary[1]->getChannel(), GameSounds::SecondaryChannel);
    EXPECT_FLOAT_EQ(secondary[1]->getGain(), 0.5f);
}

// A script that the listener runs while a creature's noise starts changes the settings: the
// noise under way plays, the next one follows the new settings.
TEST_F(ProtocolSoundsTest, SettingsAScriptChangesWhileAnEffectStartsRuleTheNextOne)
{
    // The script run by the listener uses g_configs, its settings and g_sounds, so the bindings
    // must be registered before the first evalLua.
    registerConfigManagerLuaFunctions();
    registerConfigLuaFunctions();
    registerSoundLuaFunctions();
    registerGameSoundLuaInterface();
    struct Case
    {
        const char* key;
        const char* value;
        // Sources after both noises. The first one always counts, so 1 means the second was silent
        // and 2 that it played.
        std::size_t heard;
    };
    for(const Case& c : std::vector<Case>{{"battleSoundCreatureSubChannelsNoises", "false", 1},
                                          {"battleSoundCreature", "1", 1},
                                          {"battleSoundCreature", "2", 2},
                                          {"battleSoundOwnBattleSoundSubChannelsHealing", "false", 2}}) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        g_sounds.stopAll();
        // An empty text reads as the default, so each case starts from full volume and open
        // switches.
        g_configs.getSettings()->setValue(c.key, "");
        g_gameSounds.refreshProtocolSoundSettings();
        bool pending = true;
        g_gameSounds.setListener([&] {
            // Only the first call runs the script, however often the listener is asked; pending
            // then shows that it ran at all.
            if(std::exchange(pending, false))
                evalLua<bool>(std::string("g_configs.getSettings():setValue('") + c.key + "', '" + c.value +
                              "') g_sounds.refreshProtocolSoundSettings() return true");
            return listener;
        });
        g_gameSounds.playProtocolSound(3, Creature, east(1));
        // The scripted listener refers to locals of this loop pass and must be replaced before
        // they go.
        g_gameSounds.setListener([this] { return listener; });
        EXPECT_FALSE(pending);
        EXPECT_EQ(sourcesOf(path("growl.ogg")).size(), 1u);
        setClock(clock() + GameSounds::ThrottleMillis);
        g_gameSounds.playProtocolSound(3, Creature, east(1));
        EXPECT_EQ(sourcesOf(path("growl.ogg")).size(), c.heard);
        g_configs.getSettings()->setValue(c.key, "");
    }
}

TEST_F(ProtocolSoundsTest, NothingPlaysWithoutAListenerAudioOrAKnownEffect)
{
    g_gameSounds.playProtocolSound(1, 99, east(0));
    listener = Position();
    g_gameSounds.playProtocolSound(1, Healing, east(0));
    // Looks at all sources, not one file, so a wrong sound would show up too.
    EXPECT_TRUE(g_sounds.getSources().empty());
    listener = {100, 100, 7};
    g_sounds.setAudioEnabled(false);
    g_gameSounds.playProtocolSound(1, Healing, east(0));
    g_sounds.setAudioEnabled(true);
    EXPECT_TRUE(g_sounds.getSources().empty());
    // Floors are not compared.
    g_gameSounds.playProtocolSound(1, Healing, Position(100, 100, 6));
    // Also shows that the refused calls left no throttle behind, as the clock has not moved.
    EXPECT_EQ(sourcesOf(path("heal.ogg")).size(), 1u);
}

TEST_F(ProtocolSoundsTest, ThePlaybackLogKeepsTheLastMomentsAndTheDebugModeTellsOfEach)
{
    g_sounds.toggleDebugMode();
    g_gameSounds.playProtocolSecondarySound(0, 2, Healing, east(3));
    EXPECT_EQ(log.count("=== Debug Sound Playback ==="), 1);
    EXPECT_EQ(log.count("soundSource=2, soundEffectId=10, audioFileId=1, channelId=12"), 1);
    EXPECT_EQ(log.count("soundPos=(103, 100, 7), playerPos=(100, 100, 7)"), 1);
    EXPECT_EQ(log.count("distance=3, gain=0.625"), 1);
    g_sounds.toggleDebugMode();

    // A reference, so the later checks see the log as it changes.
    const auto& records = g_gameSounds.playbackLog().records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].soundEffectId, Healing);
    EXPECT_EQ(records[0].audioFileId, 1u);
    EXPECT_EQ(records[0].soundSource, 2u);
    EXPECT_EQ(records[0].channelId, 12u);
    EXPECT_TRUE(records[0].secondary);
    EXPECT_EQ(records[0].fileName, "heal.ogg");
    EXPECT_FLOAT_EQ(records[0].distance, 3.0f);

    // Steps of one second match the throttle, so each call plays and is logged. At 40 s the record
    // of 37 s is 3 s old and gone, while that of 38 s is 2 s old and kept.
    for(int i = 1; i <= 40; ++i) {
        setClock(i * 1000);
        g_gameSounds.playProtocolSound(3, Creature, east(1));
    }
    EXPECT_EQ(records.size(), 3u); // 38, 39 and 40 s; older than 2.5 s are gone
    g_sounds.clearSoundEffects(1);
    EXPECT_TRUE(records.empty());
}

TEST_F(ProtocolSoundsTest, WidgetsPlayASoundOrAnEffectOnTheirChannel)
{
    g_game.setProtocolVersion(1320);
    struct Case
    {
        int id;
        std::string file;
    };
    // 2 is a sound id and plays directly; 12 is no sound id, so the effect's random sound 3 plays.
    // The other ids match neither and stay silent. The protocol version picks the directory.
    for(const Case& c : std::vector<Case>{{2, "/sounds/1320/growl.ogg"}, {Widget, "/sounds/1320/click.ogg"}, {0, ""}, {-3, ""}, {77, ""}}) {
        g_sounds.stopAll();
        SCOPED_TRACE(c.id);
        g_gameSounds.playEffectById(c.id);
        std::vector<SoundSourcePtr> playing;
        for(const SoundSourcePtr& source : g_sounds.getSources())
            if(source->isPlaying())
                playing.push_back(source);
        ASSERT_EQ(playing.size(), c.file.empty() ? 0u : 1u);
        if(!c.file.empty()) {
            EXPECT_EQ(playing[0]->getName(), path(c.file));
            EXPECT_EQ(playing[0]->getChannel(), GameSounds::WidgetChannel);
        }
    }

    // A widget's click reaches the same player.
    g_sounds.stopAll();
    const auto widget = std::make_shared<UIWidget>();
    widget->setClickSound(Widget);
    widget->playSound(UIWidget::ClickSound);
    ASSERT_EQ(sourcesOf(path("/sounds/1320/click.ogg")).size(), 1u);
    g_game.setProtocolVersion(0);
}

} // namespace
