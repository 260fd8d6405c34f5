/*
 * Checks how items lying on the map turn into looping sounds around the listener. The fixture
 * loads a small catalogue of object streams; a test then puts items on g_map, moves the listener
 * or changes the audio channel, and calls poll() so that changed tiles are counted per stream and
 * a source is chosen by the count. Results are read back from the aggregates (count, nearest item)
 * and the ambient sources of g_gameSounds. Single steps take effect without a poll, while jumps
 * only leave a refresh pending. The last test builds its own AmbientSounds objects, one on each of
 * two threads.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>

#include "client/game/creature/localplayer.h"
#include "client/lua/gamebindings.h"
#include "client/lua/thingsbindings.h"
#include "client/sound/support/gamesoundsfixture.h"
#include "sound/soundchannel.h"

using namespace soundtest;
using maptest::Plain;
using maptest::Wall;

namespace {

// Stream ids, the keys of both the source table and the aggregate table.
constexpr uint32_t Fire = 1, Stones = 2;
// Audio file ids. None of them is 0, because soundOf returns 0 for a stream without a source.
constexpr uint32_t Crackle = 21, Roar = 25, Rumble = 22;

// Fire: plain items within 3 tiles, a crackle from one item and a roar from five. Stones: walls
// within 8 tiles, a rumble from two.
class AmbientSoundsTest : public GameSoundsTest
{
protected:
    // The catalogue and its audio files have to be on disk before loadClientFiles reads them, and
    // the base fixture has to be up before anything is written.
    void SetUp() override
    {
        GameSoundsTest::SetUp();
        proto::Sounds sounds;
        addSound(sounds, Crackle, "crackle.ogg");
        addSound(sounds, Roar, "roar.ogg");
        addSound(sounds, Rumble, "rumble.ogg");
        addStream(sounds, Fire, Plain, 3, {{1, Crackle}, {5, Roar}});
        // A distance of 0 in the file stands for the default of 8 tiles, so walls are heard from
        // farther away than the plain items of Fire.
        addStream(sounds, Stones, Wall, 0, {{2, Rumble}});
        writeCatalogue(sounds);
        for(const char* file : {"crackle.ogg", "roar.ogg", "rumble.ogg"})
            writeTone(file);
        ASSERT_TRUE(g_gameSounds.loadClientFiles("/"));
    }

    // Each pair in counts is a threshold and the looping sound that plays from that many items on;
    // {5, Roar} needs five items in reach.
    static void addStream(proto::Sounds& sounds, uint32_t id, uint16_t appearance, uint32_t distance,
                          const std::vector<std::pair<uint32_t, uint32_t>>& counts)
    {
        proto::AmbienceObjectStream* stream = sounds.add_ambience_object_stream();
        stream->set_id(id);
        stream->add_counted_appearance_types(appearance);
        stream->set_max_sound_distance(distance);
        for(const auto& [count, sound] : counts) {
            proto::AppearanceTypesCountSoundEffect* effect = stream->add_sound_effects();
            effect->set_count(count);
            effect->set_looping_sound_id(sound);
        }
    }

    // Offsets are taken from the listener as it stands now, so after step() the same dx and dy
    // name a different tile. The casts are needed because the sums are ints and the braces allow
    // no narrowing.
    Position at(int dx, int dy) const { return {uint16_t(listener.x + dx), uint16_t(listener.y + dy), listener.z}; }
    ItemPtr place(uint16_t id, int dx, int dy)
    {
        ItemPtr item = assetgen::makeItem(id);
        g_map.addThing(item, at(dx, dy), -1);
        return item;
    }
    // The looping sound of the stream, or 0.
    static uint32_t soundOf(uint32_t stream)
    {
        // A stream can have items in its aggregate and still no source, when the count is below
        // its lowest threshold; that also gives 0.
        const auto& sources = g_gameSounds.ambient().getAmbientSources();
        const auto it = sources.find(stream);
        return it == sources.end() ? 0 : it->second.soundId;
    }
    // at() throws when the stream has no source, so call this only where a sound is expected. The
    // pointer a test keeps lets it ask the old source after the stream has moved on to another.
    static SoundSourcePtr sourceOf(uint32_t stream) { return g_gameSounds.ambient().getAmbientSources().at(stream).source; }
    static int countOf(uint32_t stream)
    {
        // A stream without an aggregate counts as 0 items, so tests need not tell a missing entry
        // from an empty one.
        const auto& aggregates = g_gameSounds.ambient().getStreamAggregates();
        const auto it = aggregates.find(stream);
        return it == aggregates.end() ? 0 : it->second.total;
    }
    // Moves the listener as the local player's step reports it.
    void step(int dx, int dy)
    {
        // The old position is saved first because at() and updatePosition both depend on it: the
        // distance between old and new decides whether the move applies at once or waits for a
        // poll.
        const Position old = listener;
        listener = at(dx, dy);
        g_gameSounds.updatePosition(listener, old);
    }
};

TEST_F(AmbientSoundsTest, TheCountOfItemsChoosesTheLoopingSound)
{
    place(Plain, 0, 0);
    place(Wall, 1, 1);
    poll();
    EXPECT_EQ(soundOf(Fire), Crackle);
    EXPECT_EQ(soundOf(Stones), 0u); // one wall is below the lowest threshold of two
    const SoundSourcePtr crackle = sourceOf(Fire);
    EXPECT_TRUE(crackle->isLooping());
    EXPECT_TRUE(crackle->isRelative());
    EXPECT_EQ(crackle->getChannel(), AmbientSounds::AmbientChannel);
    EXPECT_EQ(crackle->getName(), g_sounds.resolveSoundFile("crackle.ogg"));

    // Gives dx of -1, 0 and 1 in the row above the listener. With the item already under the
    // listener and the one added next, that makes five, exactly the threshold of Roar.
    for(int i = 1; i <= 3; ++i)
        place(Plain, i - 2, -1);
    place(Plain, 0, 0); // a second item on one tile counts too
    // About 7.07 tiles away, within the 8 of Stones, so the second wall reaches the threshold of
    // two.
    place(Wall, -5, 5);
    poll();
    EXPECT_EQ(countOf(Fire), 5);
    EXPECT_EQ(soundOf(Fire), Roar);
    EXPECT_EQ(soundOf(Stones), Rumble);
    // Changing the sound of a stream must stop the earlier source, or both loops would be heard
    // together.
    EXPECT_FALSE(crackle->isPlaying());
}

// Whatever thing comes onto a tile marks it: a creature that pushes an item off a full tile takes
// that item out of its stream's count.
TEST_F(AmbientSoundsTest, AThingThatPushesAnItemOffAFullTileTakesItOutOfTheCount)
{
    for(int i = 0; i < 11; ++i)
        place(Plain, 0, 0);
    poll();
    ASSERT_EQ(countOf(Fire), 11);
    const auto creature = std::make_shared<Creature>();
    creature->setId(0x10000001);
    g_map.addThing(creature, at(0, 0), -1);
    // The tile still holds 11 things after the creature came, which shows that one item had to go;
    // without this the count below would prove nothing.
    ASSERT_EQ(g_map.getTile(at(0, 0))->getThings().size(), 11u);
    poll();
    EXPECT_EQ(countOf(Fire), 10);
}

TEST_F(AmbientSoundsTest, AnItemCountsWithinItsStreamsHearingDistance)
{
    // Exactly 3 tiles away: the hearing distance itself is still in reach.
    place(Plain, 3, 0);
    place(Plain, 3, 1); // about 3.16 tiles away
    place(Plain, 0, 2);
    listener.z = 7;
    // This item shares the listener's x and y, so if floors were ignored it would be the nearest
    // at distance 0 and the count would be 3.
    g_map.addThing(assetgen::makeItem(Plain), Position(listener.x, listener.y, 6), -1); // another floor
    poll();
    EXPECT_EQ(countOf(Fire), 2);
    const auto& fire = g_gameSounds.ambient().getStreamAggregates().at(Fire);
    EXPECT_EQ(fire.nearestPosition, at(0, 2));
    EXPECT_DOUBLE_EQ(fire.nearestDistance, 2.0);
}

// The gain is the channel's gain times a factor for the nearest item: 0.5 * 0.1 = 0.05 at the full
// 3 tiles, and 0.5 * 1 = 0.5 when an item lies under the listener.
TEST_F(AmbientSoundsTest, TheGainFallsWithTheNearestItemAndThePanPointsToIt)
{
    g_sounds.getChannel(AmbientSounds::AmbientChannel)->setGain(0.5f);
    place(Plain, 3, 0);
    poll();
    EXPECT_FLOAT_EQ(sourceOf(Fire)->getGain(), 0.05f); // 0.1 of the channel's gain at the hearing distance
    // The pan carries the direction only: an item 3 tiles to the east gives (1, 0), not (3, 0).
    EXPECT_EQ(sourceOf(Fire)->getPosition(), Point(1, 0));

    place(Plain, 0, 0);
    poll();
    EXPECT_FLOAT_EQ(sourceOf(Fire)->getGain(), 0.5f);
    EXPECT_EQ(sourceOf(Fire)->getPosition(), Point(0, 0));

    // A channel at gain 0 keeps the items silent: a new source starts at 0, not at full volume.
    g_sounds.getChannel(AmbientSounds::AmbientChannel)->setGain(0.0f);
    // Stopping the source and then changing a tile makes the next poll start a new one, which is
    // where the starting gain matters. Three items are in reach by then, so the sound is still
    // Crackle.
    sourceOf(Fire)->stop();
    place(Plain, 0, 0);
    poll();
    EXPECT_FLOAT_EQ(sourceOf(Fire)->getGain(), 0.0f);
}

// Follows one listener through a straight step, a diagonal step and a jump, with items 3 tiles
// east and 4 tiles west of the start.
TEST_F(AmbientSoundsTest, SingleStepsApplyAtOnceAndJumpsWaitForThePoll)
{
    place(Plain, 3, 0);
    const ItemPtr far = place(Plain, -4, 0);
    poll();
    EXPECT_EQ(countOf(Fire), 1);

    // The items are now 4 tiles east and 3 tiles west. The count stays 1, so the nearest position
    // is what shows that the items changed places.
    step(-1, 0); // the far item comes within 3 tiles, the near one leaves them
    EXPECT_EQ(countOf(Fire), 1);
    EXPECT_EQ(g_gameSounds.ambient().getStreamAggregates().at(Fire).nearestPosition, far->getPosition());
    // From here the items are about 3.16 and 4.12 tiles away. Both the count and the sound must be
    // gone without a poll.
    step(1, 1); // diagonal: both items are out of reach
    EXPECT_EQ(g_gameSounds.ambient().getListenerPosition(), listener);
    EXPECT_FALSE(g_gameSounds.ambient().isRefreshPending());
    EXPECT_EQ(countOf(Fire), 0);
    EXPECT_EQ(soundOf(Fire), 0u);

    // Two tiles in one move is more than a step, so the count stays at its old 0 until the poll
    // has done the refresh.
    step(2, 0); // a teleport, which brings the first item near again at the next poll
    EXPECT_TRUE(g_gameSounds.ambient().isRefreshPending());
    EXPECT_EQ(countOf(Fire), 0);
    poll();
    EXPECT_EQ(g_gameSounds.ambient().getListenerPosition(), listener);
    EXPECT_EQ(soundOf(Fire), Crackle);
    // The listener is now 2 east and 1 south of the start, which puts the item that was at (3, 0)
    // at (1, -1).
    EXPECT_EQ(g_gameSounds.ambient().getStreamAggregates().at(Fire).nearestPosition, at(1, -1));
}

// The player's own walk code moves the ambient listener here, without step() or a poll. The
// fixture's listener variable stays where it was, so at(-1, 0) names the predicted tile.
TEST_F(AmbientSoundsTest, TheLocalPlayersPredictedStepIsHeardFromAtOnce)
{
    registerThingsLuaInterface();
    registerGameLuaInterface();
    const ItemPtr far = place(Plain, -4, 0);
    const auto player = std::make_shared<LocalPlayer>();
    player->setId(1);
    g_map.addThing(player, listener, -1);
    poll();
    ASSERT_EQ(g_gameSounds.ambient().getListenerPosition(), listener);
    EXPECT_EQ(countOf(Fire), 0);

    player->preWalk(Krv::West);
    ASSERT_TRUE(player->isPreWalking()) << "the server has not confirmed the step";
    EXPECT_EQ(g_gameSounds.ambient().getListenerPosition(), at(-1, 0));
    // The item 4 tiles west of the start is 3 tiles from the predicted tile, just in reach.
    EXPECT_EQ(countOf(Fire), 1) << "the item three tiles from the predicted place is heard";
    EXPECT_EQ(g_gameSounds.ambient().getStreamAggregates().at(Fire).nearestPosition, far->getPosition());
    EXPECT_FALSE(g_gameSounds.ambient().isRefreshPending());
    g_map.removeThing(player);
}

TEST_F(AmbientSoundsTest, ASwitchedOffAmbientChannelSilencesTheItems)
{
    place(Plain, 0, 0);
    poll();
    const SoundSourcePtr crackle = sourceOf(Fire);
    g_sounds.getChannel(AmbientSounds::AmbientChannel)->disable();
    EXPECT_FALSE(crackle->isPlaying());
    // Taking the item away and putting one back changes the tile, so the poll has reason to look
    // at the stream again; it must still start no source while the channel is off.
    g_map.removeThing(g_map.getThing(at(0, 0), 0));
    place(Plain, 0, 0);
    poll();
    EXPECT_EQ(soundOf(Fire), 0u);

    g_sounds.getChannel(AmbientSounds::AmbientChannel)->enable();
    // Changes the tile once more after the channel is back on. Two items are below the five of
    // Roar, so Crackle returns.
    place(Plain, 0, 0);
    poll();
    EXPECT_EQ(soundOf(Fire), Crackle);
}

TEST_F(AmbientSoundsTest, CleaningTheMapOrStoppingAllForgetsEverything)
{
    place(Plain, 0, 0);
    poll();
    ASSERT_EQ(soundOf(Fire), Crackle);
    // No poll follows: cleaning the map has to end the sound and forget the listener by itself.
    g_map.clean();
    EXPECT_EQ(soundOf(Fire), 0u);
    EXPECT_FALSE(g_gameSounds.ambient().isListenerKnown());

    // The listener is unknown at this point, so the item can only be heard once the step has given
    // a position again.
    place(Plain, 0, 0);
    step(1, 0); // the next move brings them back
    poll();
    EXPECT_EQ(soundOf(Fire), Crackle);
    g_sounds.stopAll();
    EXPECT_EQ(g_gameSounds.ambient().tileCount(), 0u);
}

TEST_F(AmbientSoundsTest, TheMapsCentreRequestsARefreshWhenItJumps)
{
    struct Case
    {
        Position from, to;
        bool refresh;
    };
    // One tile in both directions is still a step. Two tiles, a change of floor, or coming from a
    // default-constructed position needs a refresh.
    for(const Case& c : std::vector<Case>{{{100, 100, 7}, {101, 101, 7}, false},
                                          {{100, 100, 7}, {102, 100, 7}, true},
                                          {{100, 100, 7}, {100, 100, 6}, true},
                                          {{}, {100, 100, 7}, true}}) {
        g_map.setCentralPosition(c.from);
        // Settles whatever the first position requested, so the flag checked below comes from the
        // second position alone.
        poll();
        g_map.setCentralPosition(c.to);
        EXPECT_EQ(g_gameSounds.ambient().isRefreshPending(), c.refresh);
    }
}

// Runs an action from inside the listener callback, in the middle of a refresh, when the tables
// are half built. The result has to match the map as the action left it, with nothing lost or
// counted twice.
TEST_F(AmbientSoundsTest, WhatTheListenerDoesWhileAskedDuringARefreshIsCounted)
{
    struct Case
    {
        const char* what;
        std::function<void()> action;
        int count;
    };
    const std::vector<Case> cases{
        {"takes the item under the player away", [] { g_map.removeThing(g_map.getThing(Position(100, 100, 7), 0)); }, 0},
        {"puts another item beside the player", [this] { place(Plain, 1, 0); }, 2},
        {"cleans the map", [] { g_map.clean(); }, 0},
        {"refreshes the ambient sounds itself", [] {
             g_gameSounds.requestAmbientRefresh();
             g_gameSounds.onPoll();
         }, 1},
        {"refreshes the ambient sounds itself, then takes the item away", [] {
             g_gameSounds.requestAmbientRefresh();
             g_gameSounds.onPoll();
             g_map.removeThing(g_map.getThing(Position(100, 100, 7), 0));
         }, 0}};
    for(const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty map with a single item under the listener; the assertion
        // below confirms that count before the action runs.
        g_map.clean();
        place(Plain, 0, 0);
        g_gameSounds.requestAmbientRefresh();
        poll();
        ASSERT_EQ(countOf(Fire), 1);

        bool pending = true;
        g_gameSounds.setListener([&] {
            // The flag is cleared before the action runs. Some actions poll again and so ask for
            // the listener a second time; with the flag still set they would call themselves
            // without end.
            if(std::exchange(pending, false))
                c.action();
            return listener;
        });
        g_gameSounds.requestAmbientRefresh();
        poll();
        // The callback above refers to locals of this loop round, so it has to be replaced before
        // they go out of scope.
        g_gameSounds.setListener([this] { return listener; });
        EXPECT_FALSE(pending);
        EXPECT_EQ(countOf(Fire), c.count);
        EXPECT_EQ(g_gameSounds.ambient().tileCount(), std::size_t(c.count)); // one item a tile
        EXPECT_EQ(soundOf(Fire), c.count == 0 ? 0u : Crackle);
    }
}

// Two listeners' ambient sounds refreshed on two threads at once over the same map: each keeps
// its own tables, and nothing it walks is shared but the map it only reads.
TEST_F(AmbientSoundsTest, TwoRefreshesOnTwoThreadsCountTheirOwnItems)
{
    proto::Sounds silent; // streams without audio files, so that nothing starts playing
    addStream(silent, Fire, Plain, 3, {{1, Crackle}});
    write("silent.dat", silent.SerializeAsString());
    // From (0, 0) the items at 0, 1 and -3 are within 3 tiles. From (5, 0) only those at (5, 0)
    // and (6, 1) are, since (1, 0) is 4 tiles away. The last item is out of reach of both.
    for(const auto& [dx, dy] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {-3, 0}, {5, 0}, {6, 1}, {9, 9}})
        place(Plain, dx, dy);

    struct Side
    {
        Position at;
        int expected;
        SoundCatalogue catalogue;
        SoundListener listener;
        int wrong{0};
    };
    Side sides[2]{{at(0, 0), 3, {}, {}}, {at(5, 0), 2, {}, {}}};
    std::vector<std::thread> threads;
    // Loading and setting the listeners is finished for both sides before the first thread starts.
    // The callbacks refer to the elements of sides, which stay in place until the threads are
    // joined.
    for(Side& side : sides) {
        ASSERT_TRUE(side.catalogue.loadSoundsFile("/", "silent.dat"));
        side.listener = [&side] { return side.at; };
    }
    for(Side& side : sides)
        threads.emplace_back([&side] {
            AmbientSounds ambient(side.catalogue, side.listener);
            for(int i = 0; i < 200; ++i) {
                // Requests a refresh in each round, so that the 200 polls keep walking the map
                // while the other thread does the same.
                ambient.requestRefresh();
                ambient.poll();
                const auto& aggregates = ambient.getStreamAggregates();
                const auto it = aggregates.find(Fire);
                // Adds 1 for a round with a missing or different count. Each thread writes only to
                // its own side, and the totals are read after the join, so no lock is needed.
                side.wrong += it == aggregates.end() || it->second.total != side.expected;
            }
        });
    for(std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(sides[0].wrong, 0);
    EXPECT_EQ(sides[1].wrong, 0);
}

} // namespace
