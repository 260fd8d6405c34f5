/*
 * Checks the table that g_sounds.getDebugSnapshot() hands to Lua, along with the other catalogue
 * functions scripts can call. Each test sets up sounds from C++, then eval() runs a chunk that
 * flattens the chosen fields into one line, and that text is compared as a whole. The expected
 * strings therefore fix the order of the lists as well as their values. The snapshot is a picture
 * of one moment, so each eval() takes a new one.
 */
#include <gtest/gtest.h>

#include "client/lua/gamesoundbindings.h"
#include "client/sound/support/gamesoundsfixture.h"
#include "lua/bindings/soundbindings.h"
#include "sound/soundchannel.h"
#include "support/luaeval.h"

using namespace soundtest;

namespace {

// The snapshot as scripts see it.
class DebugSnapshotTest : public GameSoundsTest
{
protected:
    // The functions are added to g_sounds after the base fixture is up, first the general ones and
    // then those of the game sounds.
    void SetUp() override
    {
        GameSoundsTest::SetUp();
        registerSoundLuaFunctions();
        registerGameSoundLuaInterface();
    }
    // A line of the snapshot's fields that the chunk picks: `return line(s.audioEnabled, ...)`.
    static std::string eval(const std::string& body)
    {
        // The snapshot s is taken before the body runs, so a body that changes something has to
        // ask for another. line() counts its arguments with select("#"), which keeps nil values in
        // place, and the extra parentheses cut select's result to a single value.
        return evalLua<std::string>(R"(
            local s = g_sounds.getDebugSnapshot()
            local function line(...)
                local parts = {}
                for i = 1, select("#", ...) do parts[#parts + 1] = tostring((select(i, ...))) end
                return table.concat(parts, " ")
            end
            )" + body);
    }
};

TEST_F(DebugSnapshotTest, ScriptsLoadAndAskTheCatalogue)
{
    proto::Sounds sounds;
    addSound(sounds, 3, "c.ogg");
    // The effect has the simple sound 3 and a random list with 98765; scripts must see only the
    // list. No audio file has that id.
    addEffect(sounds, 10, proto::NUMERIC_SOUND_TYPE_PARTY, 3)->mutable_random_sound_effect()->add_random_sound_id(98765);
    writeCatalogue(sounds);
    // Debug mode is read from a second snapshot because s dates from before the toggle. The
    // brackets make the empty file name visible in the result. Effect 11 does not exist and gives
    // type 0.
    EXPECT_EQ(eval(R"(
        local loaded = g_sounds.loadClientFiles("/")
        local ids = g_sounds.getRandomSoundIds(10)
        local before = g_sounds.isDebugMode()
        g_sounds.toggleDebugMode()
        return line(loaded, #ids, ids[1], g_sounds.getSoundEffectType(10), g_sounds.getSoundEffectType(11),
            g_sounds.getAudioFileNameById(3), "[" .. g_sounds.getAudioFileNameById(98765) .. "]", before, g_sounds.isDebugMode(),
            g_sounds.getDebugSnapshot().debugMode))"),
              "true 1 98765 15 0 c.ogg [] false true true");
}

TEST_F(DebugSnapshotTest, WithoutADeviceTheTwelveChannelsAreStillListed)
{
    // With the sound system shut down the snapshot must still work: audioEnabled is false and the
    // lists of sources, items and events are empty, but each channel reports gain 1 and enabled.
    g_sounds.terminate();
    EXPECT_EQ(eval(R"(
        local parts = {line(s.audioEnabled, s.debugMode, s.masterVolume, s.masterActivity, s.totalSources, #s.channels,
            #s.sources, #s.items, #s.events)}
        for _, c in ipairs(s.channels) do parts[#parts + 1] = line(c.id, c.name, c.gain, c.enabled, c.activeSources, c.activity) end
        return table.concat(parts, "; "))"),
              "false false 100 0 0 12 0 0 0; 1 Music 1 true 0 0; 2 Ambient 1 true 0 0; 3 Effect 1 true 0 0; "
              "4 Spells 1 true 0 0; 5 Item 1 true 0 0; 6 Event 1 true 0 0; 7 Own 1 true 0 0; 8 Others 1 true 0 0; "
              "9 Creature 1 true 0 0; 10 UI 1 true 0 0; 11 Bot 1 true 0 0; 12 Secondary 1 true 0 0");
}

// The sources are started out of order on purpose. The two with gain 0.9 tie, so channel 1 comes
// before channel 10; the rest follow as 0.4, 0.25 and 0.1.
TEST_F(DebugSnapshotTest, SourcesAreSortedByGainThenChannelAndFillTheirChannels)
{
    g_sounds.playOnChannel(3, "c", 0.0f, 0.4f, 1.0f);
    g_sounds.playOnChannel(10, "b", 0.0f, 0.9f, 1.0f);
    g_sounds.playOnChannel(1, "a", 0.0f, 0.9f, 1.0f);
    // Channel 20 is not one of the twelve, so its source is listed under the name Direct but still
    // counts in totalSources.
    g_sounds.playOnChannel(20, "d", 0.0f, 0.25f, 1.0f);
    // Channel 4 has a lower gain and channel 5 is off, both without sources, so their settings
    // must show up even though their activity is 0.
    g_sounds.getChannel(4)->setGain(0.5f);
    g_sounds.getChannel(5)->disable();
    // Moving the source to channel 0 makes its kind direct, where the one on channel 20 is shown
    // as channel.
    g_sounds.play("e", 0.0f, 0.1f, 1.0f)->setChannel(0);
    // The channels can be picked with s.channels[id] because their place in the list equals their
    // id.
    EXPECT_EQ(eval(R"(
        local parts = {line(s.audioEnabled, s.totalSources, s.masterActivity)}
        for _, e in ipairs(s.sources) do
            parts[#parts + 1] = line(e.channelId, e.channelName, e.kind, string.format("%.2f", e.gain), e.position.x,
                e.position.y, e.relative, e.looping, e.streaming, e.combined)
        end
        for _, id in ipairs({1, 3, 4, 5, 10}) do
            local c = s.channels[id]
            parts[#parts + 1] = line(c.id, c.gain, c.enabled, c.activeSources, string.format("%.2f", c.activity))
        end
        return table.concat(parts, "; "))"),
              "true 5 1; 1 Music music 0.90 0 0 true false true false; 10 UI ui 0.90 0 0 true false true false; "
              "3 Effect protocol-main 0.40 0 0 true false true false; 20 Direct channel 0.25 0 0 true false true false; "
              "0 Direct direct 0.10 0 0 true false true false; "
              "1 1 true 1 0.90; 3 1 true 1 0.40; 4 0.5 true 0 0.00; 5 1 false 0 0.00; 10 1 true 1 0.90");
}

TEST_F(DebugSnapshotTest, TheMasterVolumeComesFromTheSettingsWithinItsRange)
{
    // The setting is text and is cut to the range 0 to 100: 150 gives 100 and -5 gives 0.
    for(const auto& [text, volume] : std::vector<std::pair<std::string, std::string>>{{"150", "100"}, {"-5", "0"}, {"40", "40"}, {"", "100"}}) {
        g_configs.getSettings()->setValue("soundMaster", text);
        EXPECT_EQ(eval("return line(s.masterVolume)"), volume) << text;
    }
}

TEST_F(DebugSnapshotTest, ItemStreamsAndRecentProtocolSoundsAreListed)
{
    proto::Sounds sounds;
    addSound(sounds, 5, "fire.ogg");
    addSound(sounds, 6, "hit.ogg");
    addEffect(sounds, 30, proto::NUMERIC_SOUND_TYPE_WEAPON_ATTACK, 6);
    addEffect(sounds, 31, proto::NUMERIC_SOUND_TYPE_WEAPON_ATTACK, 6);
    // Both streams loop the same audio file from one item on. They set no hearing distance, so the
    // default of 8 tiles applies.
    for(const uint32_t id : {1, 2}) {
        proto::AmbienceObjectStream* stream = sounds.add_ambience_object_stream();
        stream->set_id(id);
        stream->add_counted_appearance_types(id == 1 ? maptest::Plain : maptest::Wall);
        proto::AppearanceTypesCountSoundEffect* effect = stream->add_sound_effects();
        effect->set_count(1);
        effect->set_looping_sound_id(5);
    }
    writeCatalogue(sounds);
    writeTone("fire.ogg");
    ASSERT_TRUE(g_gameSounds.loadClientFiles("/"));
    // The ground under the plain item belongs to no stream and must not appear among the items.
    g_map.addThing(assetgen::makeItem(maptest::Ground), Position(102, 100, 7), -1);
    g_map.addThing(assetgen::makeItem(maptest::Plain), Position(102, 100, 7), -1);
    // Two walls on one tile give an itemCount of 2, at distance 1 from the listener at (100, 100,
    // 7).
    g_map.addThing(assetgen::makeItem(maptest::Wall), Position(101, 100, 7), -1);
    g_map.addThing(assetgen::makeItem(maptest::Wall), Position(101, 100, 7), -1);
    poll();

    // One tile from the listener, so its source plays at 0.875, an eighth less than full.
    g_gameSounds.playProtocolSound(3, 30, Position(99, 100, 7));
    setClock(clock() + 500);
    // The secondary sound reports channel 12 and secondary true. It is 2300 ms old when the
    // snapshot is taken and still listed.
    g_gameSounds.playProtocolSecondarySound(0, 1, 31, Position(100, 101, 7));
    setClock(clock() + 2200); // the first is 2.7 s old
    g_gameSounds.playProtocolSound(3, 30, Position(100, 100, 7));
    setClock(clock() + 100);
    // Events come newest first, with ages of 100 and 2300 ms; the first sound, by now 2800 ms old,
    // is no longer among them. Its source is still in the list of sources, though, which is why
    // two protocol-main entries appear. The plain item is 2 tiles away and gives the 0.75 at the
    // end.
    EXPECT_EQ(eval(R"(
        local parts = {}
        for _, i in ipairs(s.items) do
            parts[#parts + 1] = line(i.itemId, i.effectId, i.audioFileId, i.itemCount, i.distance, i.position.x,
                i.position.y, i.position.z, i.fileName)
        end
        for _, e in ipairs(s.events) do
            parts[#parts + 1] = line(e.soundEffectId, e.audioFileId, e.soundSource, e.channelId, e.gain, e.distance,
                e.ageMs, e.secondary, e.position.x, e.position.y, e.fileName)
        end
        local kinds = {}
        for _, e in ipairs(s.sources) do kinds[#kinds + 1] = e.kind end
        parts[#parts + 1] = table.concat(kinds, ",")
        return table.concat(parts, "; "))"),
              "101 2 5 2 1 101 100 7 fire.ogg; 102 1 5 1 2 102 100 7 fire.ogg; "
              "30 6 3 3 1 0 100 false 100 100 hit.ogg; 31 6 1 12 0.875 1 2300 true 100 101 hit.ogg; "
              // gains 1, 0.875 on channels 2, 3 and 12, then 0.75
              "protocol-main,item-ambient,protocol-main,protocol-secondary,item-ambient");
}

} // namespace
