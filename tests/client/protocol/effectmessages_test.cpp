#include <gtest/gtest.h>

#include <cstdlib>

#include "client/schemas/sounds.pb.h"
#include "client/map/map.h"
#include "client/sound/gamesounds.h"
#include "foundation/zrml/configmanager.h"
#include "sound/soundmanager.h"
#include "support/logsince.h"
#include "support/testworld/sessiontest.h"
#include "support/testworld/worldmessages.h"

using namespace testworld;

namespace {

namespace proto = korvo::protobuf::sounds;
using messages::Writer;

// A session whose server sends magic-effect lists, with the game's sounds on OpenAL's null
// device and a catalogue of two effects: 10 plays sound 1, 11 plays sound 2.
class EffectMessagesTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        setenv("ALSOFT_DRIVERS", "null", 0);
        g_configs.init();
        g_sounds.init();
        ASSERT_TRUE(g_sounds.hasDeviceAndContext());
        g_sounds.setAudioEnabled(true);
        g_gameSounds.setListener(localPlayerListener);
        g_gameSounds.init();

        proto::Sounds sounds;
        for(const uint32_t id : {1, 2}) {
            proto::Sound* sound = sounds.add_sound();
            sound->set_id(id);
            sound->set_filename(id == 1 ? "heal.ogg" : "hit.ogg");
            proto::NumericSoundEffect* effect = sounds.add_numeric_sound_effect();
            effect->set_id(9 + id);
            effect->set_numeric_sound_type(proto::NUMERIC_SOUND_TYPE_SPELL_HEALING);
            effect->mutable_simple_sound_effect()->set_sound_id(id);
        }
        userDir.write("catalog-sound.json", R"([{"type": "sounds", "file": "sounds.dat"}])");
        userDir.write("sounds.dat", sounds.SerializeAsString());
        ASSERT_TRUE(g_gameSounds.loadClientFiles("/"));

        useVersion(1100);
        loginAndTakeLoginMessage();
        // The effect list came with protocol 1203; the frames stay those of 1100.
        g_game.setProtocolVersion(1310);
        g_map.setCentralPosition({100, 100, 7});
        log.mark();
    }
    void TearDown() override
    {
        g_game.processDisconnect();
        g_gameSounds.terminate();
        g_sounds.terminate();
        g_configs.terminate();
        SessionTest::TearDown();
    }

    const std::deque<SoundPlayback>& played() const { return g_gameSounds.playbackLog().records(); }
    bool waitForPlayed(std::size_t count)
    {
        return pumpUntil([&] { return played().size() >= count; });
    }

    LogSince log;
};

TEST_F(EffectMessagesTest, SoundEntriesPlayAtTheMessagesPositionAmongTheOtherEntries)
{
    const std::string entries = Writer{}.u8(1).u8(0x55).u8(2).u8(0x66).u8(3).u8(5).u8(9).bytes +
                                messages::positionalSound(1, 10) + messages::secondarySound(0xAA, 2, 11);
    world.send(messages::effectList(101, 100, 7, entries));
    ASSERT_TRUE(waitForPlayed(2));
    EXPECT_EQ(played()[0].soundEffectId, 10u);
    EXPECT_EQ(played()[0].soundSource, 1u);
    EXPECT_EQ(played()[0].channelId, uint32_t(GameSounds::ProtocolChannel));
    EXPECT_EQ(played()[0].position, Position(101, 100, 7));
    EXPECT_FLOAT_EQ(played()[0].gain, 0.875f);
    EXPECT_EQ(played()[1].soundEffectId, 11u);
    EXPECT_EQ(played()[1].soundSource, 2u);
    EXPECT_TRUE(played()[1].secondary);
    // An effect the thing types do not have is logged; the list goes on.
    EXPECT_EQ(log.count("invalid effect id 5"), 1);
}

TEST_F(EffectMessagesTest, AnInvalidMissileEndsTheList)
{
    const std::string missile = Writer{}.u8(4).u8(7).u8(0xFE).u8(3).bytes;
    world.send(messages::effectList(100, 100, 7, missile + messages::positionalSound(1, 10)));
    world.send(messages::effectList(100, 100, 7, messages::positionalSound(1, 11)));
    ASSERT_TRUE(waitForPlayed(1));
    EXPECT_EQ(log.count("invalid missile id 7"), 1);
    EXPECT_EQ(played()[0].soundEffectId, 11u);
    EXPECT_EQ(played().size(), 1u);
}

TEST_F(EffectMessagesTest, SoundsTooFarOrOfUnknownEffectsPlayNothing)
{
    world.send(messages::effectList(108, 101, 7, messages::positionalSound(1, 10)) +
               messages::effectList(100, 100, 7, messages::positionalSound(1, 99)) +
               messages::effectList(108, 100, 7, messages::positionalSound(3, 11)));
    ASSERT_TRUE(waitForPlayed(1));
    EXPECT_EQ(played()[0].soundEffectId, 11u);
    EXPECT_FLOAT_EQ(played()[0].gain, 0.001f);
    EXPECT_EQ(played().size(), 1u);
}

TEST_F(EffectMessagesTest, BeforeTheListAMessageHoldsOneEffect)
{
    g_game.setProtocolVersion(1100);
    world.send(Writer{}.u8(0x83).u16(100).u16(100).u8(7).u8(4).bytes + messages::effectList(100, 100, 7, ""));
    ASSERT_TRUE(pumpUntil([&] { return log.count("invalid effect id") >= 2; }));
    EXPECT_EQ(log.count("invalid effect id 4"), 1);
    // Read as the old form too, the second message's id is its first entry byte.
    EXPECT_EQ(log.count("invalid effect id 0"), 1);
    EXPECT_TRUE(played().empty());
}

} // namespace
