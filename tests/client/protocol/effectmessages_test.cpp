/*
 * Sends hand-built server messages through a test session and checks what they leave behind:
 * effects on tiles, missiles on the floor, records in the sound playback log and log lines. The
 * fixture loads a small set of thing types and sounds, so ids just past their ends are known to be
 * invalid. A batch often ends with something visible, such as a sound or a logged error; once
 * pumping brings that up, the entries before it have been read and can be counted. Timed checks
 * hold the clock instead of waiting.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "client/game/creature/localplayer.h"
#include "client/game/effect.h"
#include "client/game/missile.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/protocol/protocolgame.h"
#include "client/schemas/sounds.pb.h"
#include "client/sound/gamesounds.h"
#include "client/things/support/datwriter.h"
#include "client/things/thingtypemanager.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/clock.h"
#include "foundation/zrml/configmanager.h"
#include "net/inputmessage.h"
#include "sound/soundmanager.h"
#include "support/logsince.h"
#include "support/testworld/sessiontest.h"
#include "support/testworld/worldmessages.h"

using namespace testworld;

namespace {

namespace proto = korvo::protobuf::sounds;
using messages::Writer;

// A session whose server sends magic-effect lists and missiles, over thing types of four effects
// (the first of ten phases) and two missiles, with the game's sounds on OpenAL's null device and
// a catalogue of two sound effects: 10 plays sound 1, 11 plays sound 2.
class EffectMessagesTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        g_things.init();
        assetgen::DatGroup tenPhases;
        tenPhases.phases = 10;
        const std::vector<assetgen::DatThing> plain(2, assetgen::DatThing{});
        std::vector<assetgen::DatThing> effects(3, assetgen::DatThing{});
        // The animated effect goes in front of the three plain ones and gets id 1, so effect ids
        // run from 1 to 4 and missile ids from 1 to 2. The tests use 5 as an invalid effect; one
        // more effect here would make it valid.
        effects.insert(effects.begin(), assetgen::DatThing{{}, {tenPhases}});
        userDir.write("things.dat", assetgen::writeDat(0x4a10c0de, {{plain, plain, effects, plain}}, {1100}));
        AssetVersion assets;
        assets.clientVersion = 1100;
        ASSERT_TRUE(g_things.loadDat("/things", assets));
        g_minimap.init();
        g_map.init();

        // The last argument, 0, keeps a driver already chosen in the environment. This must come
        // before g_sounds.init(), since OpenAL reads the variable when it picks its driver.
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
        // The catalogue names the file with the serialized sounds, so both must be written before
        // loadClientFiles() runs.
        userDir.write("catalog-sound.json", R"([{"type": "sounds", "file": "sounds.dat"}])");
        userDir.write("sounds.dat", sounds.SerializeAsString());
        ASSERT_TRUE(g_gameSounds.loadClientFiles("/"));

        useVersion(1100);
        loginAndTakeLoginMessage();
        // The effect list came with protocol 1203; the frames stay those of 1100.
        g_game.setProtocolVersion(1310);
        g_map.setCentralPosition({100, 100, 7});
        // The sounds are heard from the player's place.
        g_game.getLocalPlayer()->setPosition({100, 100, 7});
        log.mark();
    }
    void TearDown() override
    {
        // The game disconnects first, while map, things and sounds are still up. Then each chain
        // comes down in the reverse of its start: map, minimap, things, and after them game
        // sounds, sounds, configs.
        g_game.processDisconnect();
        g_map.terminate();
        g_minimap.terminate();
        g_things.unload();
        g_gameSounds.terminate();
        g_sounds.terminate();
        g_configs.terminate();
        SessionTest::TearDown();
    }

    const std::deque<SoundPlayback>& played() const { return g_gameSounds.playbackLog().records(); }
    bool waitForPlayed(std::size_t count)
    {
        // More records than asked for also end the wait, so a test that needs an exact number has
        // to check the size afterwards.
        return pumpUntil([&] { return played().size() >= count; });
    }

    // The clock held at millis after the last message arrived; what is due by then runs.
    void after(int64_t millis)
    {
        // The start is taken on the first call and kept for the test, so the times do not add up:
        // after(223) and then after(224) moves the clock by 1 ms. The messages to be timed must
        // have been read before that first call.
        if(m_arrival < 0)
            m_arrival = g_clock.millis();
        g_clock.setCachedMicros((m_arrival + millis) * 1000);
        g_dispatcher.poll();
    }
    static std::vector<EffectPtr> effectsAt(const Position& pos)
    {
        // A tile that does not exist counts as one without effects, so a test can poll a place
        // before anything has created it. The list is a copy and stays as it is when effects end.
        const TilePtr& tile = g_map.getTile(pos);
        return tile ? tile->getEffects() : std::vector<EffectPtr>();
    }
    static std::vector<MissilePtr> missiles()
    {
        // Looks at floor 7 alone, the floor the messages here use. The cast is unchecked and
        // relies on the list holding nothing but missiles.
        std::vector<MissilePtr> list;
        for(const ThingPtr& thing : g_map.getFloorMissiles(7))
            list.push_back(std::static_pointer_cast<Missile>(thing));
        return list;
    }

    LogSince log;

private:
    int64_t m_arrival{-1};
};

using messages::missile;

TEST_F(EffectMessagesTest, SoundEntriesPlayAtTheMessagesPositionAmongTheOtherEntries)
{
    // Kinds 1 and 2 carry one byte each, kind 3 an effect id, and the 9 stands without data. An
    // entry read too long or too short would shift the two sounds behind it, so their playing
    // proves the lengths.
    const std::string entries = Writer{}.u8(1).u8(0x55).u8(2).u8(0x66).u8(3).u8(5).u8(9).bytes +
                                messages::positionalSound(1, 10) + messages::secondarySound(0xAA, 2, 11);
    world.send(messages::effectList(101, 100, 7, entries));
    ASSERT_TRUE(waitForPlayed(2));
    EXPECT_EQ(played()[0].soundEffectId, 10u);
    EXPECT_EQ(played()[0].soundSource, 1u);
    EXPECT_EQ(played()[0].channelId, uint32_t(GameSounds::ProtocolChannel));
    EXPECT_EQ(played()[0].position, Position(101, 100, 7));
    // The player stands one tile from the sound. Gain drops by an eighth per tile: 1 - 1/8 =
    // 0.875.
    EXPECT_FLOAT_EQ(played()[0].gain, 0.875f);
    EXPECT_EQ(played()[1].soundEffectId, 11u);
    EXPECT_EQ(played()[1].soundSource, 2u);
    EXPECT_TRUE(played()[1].secondary);
    // An effect the thing types do not have is logged; the list goes on.
    EXPECT_EQ(log.count("invalid effect id 5"), 1);
}

TEST_F(EffectMessagesTest, EffectsStackOnTheTileAndMissilesFlyFromOrToIt)
{
    // After kind and id come the offsets in tiles. The first missile's other end is 2 east and 1
    // north of the position, the second's is at 98,103.
    const std::string entries = Writer{}.u8(3).u8(1).bytes + missile(4, 1, 2, -1) + missile(5, 2, -2, 3)
                                + messages::positionalSound(1, 10);
    world.send(messages::effectList(100, 100, 7, entries));
    ASSERT_TRUE(waitForPlayed(1));
    ASSERT_EQ(effectsAt({100, 100, 7}).size(), 1u);
    EXPECT_EQ(effectsAt({100, 100, 7})[0]->getId(), 1u);
    const auto flying = missiles();
    ASSERT_EQ(flying.size(), 2u);
    // kind 4 flies from the position, kind 5 to it; both are kept at the message's position
    EXPECT_EQ(flying[0]->getDelta(), Point(64, -32));
    EXPECT_EQ(flying[0]->getDirection(), Krv::NorthEast);
    EXPECT_EQ(flying[1]->getId(), 2u);
    // Deltas are in pixels, 32 to a tile. From 98,103 to 100,100 is 2 tiles east and 3 north: 2 *
    // 32 = 64 and -3 * 32 = -96.
    EXPECT_EQ(flying[1]->getDelta(), Point(64, -96));
    for(const MissilePtr& m : flying)
        EXPECT_EQ(m->getPosition(), Position(100, 100, 7));

    // ten phases of 75 ms; flights of 150 ms times the root of their distances (224 ms, 284 ms)
    after(223);
    // The first flight is the root of 2*2 + 1*1 long, about 2.236 tiles. The root of that is
    // 1.495, and times 150 it gives 224 ms. The second is about 3.606 tiles long, which gives 284
    // ms.
    EXPECT_EQ(missiles().size(), 2u);
    after(224);
    EXPECT_EQ(missiles().size(), 1u);
    after(284);
    EXPECT_TRUE(missiles().empty());
    after(749);
    EXPECT_EQ(effectsAt({100, 100, 7}).size(), 1u);
    after(750);
    EXPECT_TRUE(effectsAt({100, 100, 7}).empty());
}

TEST_F(EffectMessagesTest, TheSameEffectAgainAtOnceIsDropped)
{
    const std::string effect = Writer{}.u8(3).u8(1).bytes;
    // Both copies travel in one message, so when the first is seen on the tile, the second has
    // been read as well.
    world.send(messages::effectList(100, 100, 7, effect + effect));
    ASSERT_TRUE(pumpUntil([&] { return !effectsAt({100, 100, 7}).empty(); }));
    EXPECT_EQ(effectsAt({100, 100, 7}).size(), 1u);
}

TEST_F(EffectMessagesTest, WideIdsAndSourceKindsWithTheirFeatures)
{
    g_game.enableFeature(Krv::GameFeature(105));
    g_game.enableFeature(Krv::GameFeature(132));
    // With both features on, ids take two bytes and each entry ends with a source kind: effect 3
    // from source 2, then a missile of entry kind 4 with id 1, offset 1,0 and source 4.
    const std::string entries = Writer{}.u8(3).u16(3).u8(2).u8(4).u16(1).u8(1).u8(0).u8(4).bytes;
    world.send(messages::effectList(100, 100, 7, entries) + messages::effectList(100, 100, 7, messages::positionalSound(1, 10)));
    ASSERT_TRUE(waitForPlayed(1));
    ASSERT_EQ(effectsAt({100, 100, 7}).size(), 1u);
    EXPECT_EQ(effectsAt({100, 100, 7})[0]->getId(), 3u);
    EXPECT_EQ(effectsAt({100, 100, 7})[0]->getSourceKind(), 2);
    ASSERT_EQ(missiles().size(), 1u);
    EXPECT_EQ(missiles()[0]->getSourceKind(), 4);
    EXPECT_EQ(missiles()[0]->getDirection(), Krv::East);
}

TEST_F(EffectMessagesTest, UnknownIdsAreLoggedAndTheListGoesOn)
{
    // an unknown missile's entry is as long as a known one's: skipping it keeps the rest readable
    const std::string entries = missile(4, 7, 2, 0) + missile(5, 0, 1, 1) + Writer{}.u8(3).u8(0).u8(3).u8(5).u8(3).u8(1).bytes
                                + messages::positionalSound(1, 10);
    world.send(messages::effectList(100, 100, 7, entries) + messages::effectList(100, 100, 7, messages::positionalSound(1, 11)));
    // One sound sits behind the bad entries in the same list, the other in the next message. Both
    // play only if the bad entries were passed over at full length and the end of the list was
    // found.
    ASSERT_TRUE(waitForPlayed(2));
    EXPECT_EQ(log.count("invalid missile id 7"), 1);
    EXPECT_EQ(log.count("invalid missile id 0"), 1);
    EXPECT_EQ(log.count("invalid effect id 0"), 1);
    EXPECT_EQ(log.count("invalid effect id 5"), 1);
    EXPECT_EQ(log.count("Unhandled"), 0);
    EXPECT_EQ(played()[0].soundEffectId, 10u);
    EXPECT_EQ(played()[1].soundEffectId, 11u);
    EXPECT_TRUE(missiles().empty());
    EXPECT_EQ(effectsAt({100, 100, 7}).size(), 1u);
}

// The other end of a missile lies within the map: an offset past its edge ends the message
// instead of wrapping to the far side.
TEST_F(EffectMessagesTest, AMissileOffTheMapsEdgeEndsItsMessage)
{
    struct Case
    {
        const char* name;
        Position pos;
        int8_t dx, dy;
        const char* logged;
    };
    const std::vector<Case> cases{
        {"west of x 0", {0, 100, 7}, -1, 0, "a step of -1,0 from 0,100,7 leaves the map"},
        {"north of y 0", {100, 0, 7}, 0, -1, "a step of 0,-1 from 100,0,7 leaves the map"},
        {"east of x 65535", {65535, 100, 7}, 1, 0, "a step of 1,0 from 65535,100,7 leaves the map"},
        {"south of y 65535", {100, 65535, 7}, 0, 1, "a step of 0,1 from 100,65535,7 leaves the map"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.send(messages::effectList(c.pos.x, c.pos.y, c.pos.z, missile(4, 1, c.dx, c.dy)));
        // The cases log different texts, so a count of 1 belongs to the current case without
        // marking the log again.
        EXPECT_TRUE(pumpUntil([&] { return log.count(c.logged) == 1; }));
        EXPECT_TRUE(missiles().empty());
    }
}

TEST_F(EffectMessagesTest, TheMissileMessageFliesBetweenItsTwoPositions)
{
    // The target is one tile north of the start, so the flight lasts exactly 150 ms. Only the
    // width of the id at the end varies.
    const auto distance = [](uint16_t id, bool wide) {
        Writer writer;
        writer.u8(0x85).u16(100).u16(100).u8(7).u16(100).u16(99).u8(7);
        return wide ? writer.u16(id).bytes : writer.u8(uint8_t(id)).bytes;
    };
    // with feature 95 the opcode carries another message, which places nothing
    g_game.enableFeature(Krv::GameDistanceEffectKinds);
    world.send(Writer{}.u8(0x85).u8(3).bytes + messages::effectList(100, 100, 7, messages::positionalSound(1, 10)));
    ASSERT_TRUE(waitForPlayed(1));
    EXPECT_TRUE(missiles().empty());
    g_game.disableFeature(Krv::GameDistanceEffectKinds);

    world.send(distance(1, false) + distance(9, false));
    // The bad missile comes after the good one, so its log line shows that both have been read.
    ASSERT_TRUE(pumpUntil([&] { return log.count("invalid missile id 9") == 1; }));
    ASSERT_EQ(missiles().size(), 1u);
    EXPECT_EQ(missiles()[0]->getDirection(), Krv::North);
    EXPECT_EQ(missiles()[0]->getPosition(), Position(100, 100, 7));
    after(150);
    EXPECT_TRUE(missiles().empty());

    g_game.enableFeature(Krv::GameFeature(77));
    world.send(distance(2, true));
    ASSERT_TRUE(pumpUntil([&] { return !missiles().empty(); }));
    EXPECT_EQ(missiles()[0]->getId(), 2u);
    EXPECT_EQ(log.count("Unhandled"), 0);
}

TEST_F(EffectMessagesTest, APredictedStepMovesTheListenerBeforeTheServerConfirmsIt)
{
    g_game.getLocalPlayer()->preWalk(Krv::East);
    ASSERT_TRUE(g_game.getLocalPlayer()->isPreWalking());
    // The step puts the predicted tile at x 101, three tiles from the sound: 1 - 3/8 = 0.625. From
    // the confirmed tile it would be four tiles and a gain of 0.5.
    world.send(messages::effectList(104, 100, 7, messages::positionalSound(1, 10)));
    ASSERT_TRUE(waitForPlayed(1));
    EXPECT_FLOAT_EQ(played()[0].distance, 3.0f) << "heard from the predicted tile, not the confirmed one";
    EXPECT_FLOAT_EQ(played()[0].gain, 0.625f);
}

TEST_F(EffectMessagesTest, SoundsTooFarOrOfUnknownEffectsPlayNothing)
{
    // Eight tiles along one axis can still be heard, with the gain held at 0.001 where 1 - 8/8
    // would give 0; one tile more on the other axis is too far. The audible sound goes last, so
    // its record shows that the two silent ones were already handled.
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
    world.send(Writer{}.u8(0x83).u16(100).u16(100).u8(7).u8(5).bytes + messages::effectList(100, 100, 7, "")
               + Writer{}.u8(0x83).u16(101).u16(100).u8(7).u8(2).bytes);
    ASSERT_TRUE(pumpUntil([&] { return !effectsAt({101, 100, 7}).empty(); }));
    EXPECT_EQ(effectsAt({101, 100, 7})[0]->getId(), 2u);
    EXPECT_EQ(log.count("invalid effect id 5"), 1);
    // Read as the old form too, the second message's id is its first entry byte.
    EXPECT_EQ(log.count("invalid effect id 0"), 1);
    EXPECT_TRUE(played().empty());
}

TEST_F(EffectMessagesTest, FromVersion1320AnEffectCanBeRemovedEarly)
{
    // Only the client version moves. The protocol version stays at 1310, so effects still arrive
    // in lists.
    g_game.setClientVersion(1320);
    world.send(messages::effectList(100, 100, 7, Writer{}.u8(3).u8(1).bytes));
    ASSERT_TRUE(pumpUntil([&] { return effectsAt({100, 100, 7}).size() == 1; }));
    // Ids outside the effect types are refused; a tile without the effect is left alone.
    world.send(messages::removeMagicEffect(100, 100, 7, 0) + messages::removeMagicEffect(100, 100, 7, 5) +
               messages::removeMagicEffect(100, 100, 7, 2) + messages::removeMagicEffect(101, 100, 7, 1));
    ASSERT_TRUE(pumpUntil([&] { return log.count("Invalid effectId type 5") == 1; }));
    EXPECT_EQ(log.count("[ProtocolGame::parseRemoveMagicEffect] - Invalid effectId type 0"), 1);
    EXPECT_EQ(effectsAt({100, 100, 7}).size(), 1u);

    world.send(messages::removeMagicEffect(100, 100, 7, 1));
    ASSERT_TRUE(pumpUntil([&] { return effectsAt({100, 100, 7}).empty(); }));
    EXPECT_EQ(log.count("Unhandled"), 0);
    EXPECT_EQ(log.count("parse message exception"), 0);
}

TEST_F(EffectMessagesTest, UpToVersion750TheWireCountsEffectIdsFromZero)
{
    uint16_t x = 100;
    // Version 740 turns wire id 1 into 2, 750 turns 0 into 1, and 760 takes 1 as it is. The
    // message goes straight to a ProtocolGame, without the world's connection.
    for(const auto& [version, id] : {std::pair{740, 2u}, {750, 1u}, {760, 1u}}) {
        SCOPED_TRACE(version);
        g_game.processDisconnect(); // a parsed message starts the game
        useVersion(uint16_t(version));
        const auto msg = InputMessage::create();
        msg->setBuffer(Writer{}.u8(0x83).u16(x).u16(100).u8(7).u8(version == 750 ? 0 : 1).bytes);
        std::make_shared<ProtocolGame>()->parseMessage(msg);
        ASSERT_EQ(effectsAt({x, 100, 7}).size(), 1u);
        // x moves on after its last use, so the next version gets a tile of its own and does not
        // count this effect.
        EXPECT_EQ(effectsAt({x++, 100, 7})[0]->getId(), id);
    }
}

} // namespace
