#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "client/game/attachedeffectmanager.h"
#include "client/game/creature/paperdollmanager.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "lua/bindings/uimanagerbindings.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"
#include "support/mapsessiontest.h"
#include "support/residentmemory.h"
#include "support/sanitizermargin.h"

using namespace testworld;
using namespace maptest;

namespace {

using messages::Writer;

const Position Here(100, 100, 7);

class CreatureMessagesTest : public MapSessionTest
{
protected:
    void SetUp() override
    {
        MapSessionTest::SetUp();
        g_map.setCentralPosition(Here);
        for(int dx = -2; dx <= 2; ++dx)
            g_map.addThing(Item::create(Ground), Position(uint16_t(Here.x + dx), Here.y, Here.z));
    }
    void TearDown() override
    {
        g_paperdolls.clear();
        g_attachedEffects.clear();
        MapSessionTest::TearDown();
    }

    // A monster named "Rat" put on a tile by the server.
    CreaturePtr placeMonster(uint32_t id, const Position& pos, uint32_t removeId = 0)
    {
        deliver(messages::tileAddThing(pos.x, pos.y, pos.z, messages::newCreature(removeId, id, 1, "rat")));
        return g_map.getCreatureById(id);
    }
    void watch(uint32_t id, const std::string& quotedNames) { ASSERT_EQ(runLua(fmt::format("creatureEvents({}, {{{}}})", id, quotedNames)), ""); }
};

TEST_F(CreatureMessagesTest, ANewCreatureRecordMakesAKnownCreatureOnTheTile)
{
    const std::string record = messages::newCreature(0, 5, 1, "rat", 80, 3, 2, 300);
    deliver(messages::tileAddThing(100, 100, 7, record));
    const CreaturePtr rat = g_map.getCreatureById(5);
    ASSERT_TRUE(rat);
    EXPECT_TRUE(rat->isMonster());
    EXPECT_EQ(rat->getName(), "rat");
    EXPECT_EQ(rat->getHealthPercent(), 80);
    EXPECT_EQ(rat->getDirection(), Krv::West);
    EXPECT_EQ(rat->getOutfit().getId(), 2);
    EXPECT_EQ(rat->getOutfit().getLegs(), 3);
    EXPECT_EQ(rat->getSpeed(), 300);
    EXPECT_FALSE(rat->isPassable());
    EXPECT_EQ(things(Here), "100 5");
}

TEST_F(CreatureMessagesTest, TheIdToRemoveDecidesBetweenTheKnownObjectAndANewOne)
{
    const CreaturePtr first = placeMonster(5, Here);
    ASSERT_TRUE(first);
    // The same id to remove: the known object stays and takes the new name.
    deliver(messages::tileAddThing(101, 100, 7, messages::newCreature(5, 5, 1, "big rat")));
    EXPECT_EQ(g_map.getCreatureById(5), first);
    EXPECT_EQ(first->getName(), "big rat");

    const CreaturePtr other = placeMonster(6, {102, 100, 7});
    // Another id to remove: that one is forgotten and a new object is made for the id, known or not.
    deliver(messages::tileAddThing(99, 100, 7, messages::newCreature(6, 5, 1, "rat")));
    EXPECT_EQ(g_map.getCreatureById(6), nullptr);
    ASSERT_TRUE(g_map.getCreatureById(5));
    EXPECT_NE(g_map.getCreatureById(5), first);
    (void)other;
}

TEST_F(CreatureMessagesTest, APlayerNamedLikeTheLocalPlayerBeforeItHasAnIdBecomesIt)
{
    ASSERT_EQ(g_game.getLocalPlayer()->getId(), 0u);
    deliver(messages::tileAddThing(100, 100, 7, messages::newCreature(0, 0x10000001, 0, "Knight")));
    EXPECT_EQ(g_map.getCreatureById(0x10000001), g_game.getLocalPlayer());
    EXPECT_EQ(g_game.getLocalPlayer()->getId(), 0x10000001u);

    // Another player of the same name once the id is known is somebody else.
    deliver(messages::tileAddThing(101, 100, 7, messages::newCreature(0, 0x10000002, 0, "Knight")));
    EXPECT_NE(g_map.getCreatureById(0x10000002), g_game.getLocalPlayer());
    EXPECT_TRUE(g_map.getCreatureById(0x10000002)->isPlayer());
}

TEST_F(CreatureMessagesTest, TheLocalPlayerIsKnownOnceItsOwnRecordHasBeenRead)
{
    placeMonster(5, Here);
    EXPECT_FALSE(g_game.getLocalPlayer()->isKnown());
    deliver(messages::tileAddThing(101, 100, 7, messages::newCreature(0, 0x10000001, 0, "Knight")));
    EXPECT_TRUE(g_game.getLocalPlayer()->isKnown());
    EXPECT_EQ(runLua("assert(g_game.getLocalPlayer():isKnown())"), "");
}

TEST_F(CreatureMessagesTest, RecordsOfUnknownCreaturesAreReadToTheirEnd)
{
    // Known-creature and turn records for an id the map does not know, and an invalid type: each
    // logs, and the things after them still arrive.
    deliver(messages::tileAddThing(100, 100, 7, messages::knownCreature(77)) +
            messages::tileAddThing(100, 100, 7, messages::creatureTurn(77, 1, 0)) +
            messages::tileAddThing(100, 100, 7, messages::newCreature(0, 78, 9, "ghost")) +
            messages::tileAddThing(100, 100, 7, messages::item(Plain)));
    EXPECT_EQ(log.count("ProtocolGame::getCreature: server said that a creature is known, but it's not"), 1);
    EXPECT_EQ(log.count("ProtocolGame::getCreature: invalid creature"), 1);
    EXPECT_EQ(log.count("ProtocolGame::getCreature: creature type is invalid"), 1);
    EXPECT_EQ(g_map.getCreatureById(78), nullptr);
    EXPECT_EQ(things(Here), "100 102");
}

TEST_F(CreatureMessagesTest, AnOutfitWithoutLookTypeOrItemIsInvisible)
{
    deliver(messages::tileAddThing(100, 100, 7, messages::newCreature(0, 5, 1, "rat", 100, 2, 0)));
    const CreaturePtr rat = g_map.getCreatureById(5);
    ASSERT_TRUE(rat);
    EXPECT_EQ(rat->getOutfit().getCategory(), Krv::ThingCategoryEffect);
    EXPECT_EQ(rat->getOutfit().getAuxId(), 13);
    EXPECT_TRUE(rat->isInvisible());
}

TEST_F(CreatureMessagesTest, AOneTileMoveIsAWalkAndALongerOneAReappearance)
{
    const CreaturePtr rat = placeMonster(5, Here);
    ASSERT_TRUE(rat);
    watch(5, R"("onWalk", "onAppear", "onDisappear")");
    EXPECT_EQ(deliver(messages::creatureMove(messages::mappedCreature(5), 101, 100, 7)), "onWalk 5");
    EXPECT_EQ(rat->getPosition(), Position(101, 100, 7));
    EXPECT_EQ(deliver(messages::creatureMove(messages::mappedThing(101, 100, 7, 1), 99, 100, 7)),
              "onDisappear 5; onAppear 5");
    EXPECT_EQ(things({99, 100, 7}), "100 5");
    EXPECT_EQ(things({101, 100, 7}), "100");

    deliver(messages::creatureMove(messages::mappedThing(100, 100, 7, 0), 101, 100, 7));
    EXPECT_EQ(log.count("ProtocolGame::parseCreatureMove: no creature found to move"), 1);
    EXPECT_EQ(things(Here), "100");
}

TEST_F(CreatureMessagesTest, TheLocalPlayerMovesLikeAnyCreature)
{
    deliver(messages::tileAddThing(100, 100, 7, messages::newCreature(0, 0x10000001, 0, "Knight")));
    const LocalPlayerPtr player = g_game.getLocalPlayer();
    ASSERT_EQ(g_map.getCreatureById(0x10000001), player);
    deliver(messages::creatureMove(messages::mappedCreature(0x10000001), 101, 100, 7));
    EXPECT_EQ(player->getPosition(), Position(101, 100, 7));
    EXPECT_TRUE(player->isWalking());
    EXPECT_EQ(things({101, 100, 7}), "100 268435457");
}

// A server that introduces fresh creatures without end, on one tile: the client forgets the ones
// known longest that stand nowhere, with one warning, and its memory stays bounded. Those on a
// tile, the local player and the creatures attacked or followed stay known.
TEST_F(CreatureMessagesTest, FreshCreaturesWithoutEndForgetTheLongestKnownLooseOnes)
{
    constexpr uint32_t Creatures = 50'000, PerPacket = 1000, FirstId = 0x40000000;
    constexpr std::size_t ResidentBound = 48 << 20;
    const CreaturePtr attacked = placeMonster(7, Here);
    const CreaturePtr followed = placeMonster(8, Here);
    deliver(messages::tileAddThing(101, 100, 7, messages::newCreature(0, 0x10000001, 0, "Knight")));
    const LocalPlayerPtr player = g_game.getLocalPlayer();
    ASSERT_TRUE(attacked && followed && player->isKnown());
    g_map.removeThing(player);
    g_game.setAttackingCreature(attacked);
    g_game.setFollowingCreature(followed);
    residentmemory::resetPeak();
    const std::size_t before = residentmemory::currentBytes();
    for(uint32_t first = 0; first < Creatures; first += PerPacket) {
        std::string packet;
        for(uint32_t id = FirstId + first; id < FirstId + first + PerPacket; ++id)
            packet += messages::tileAddThing(Here.x, Here.y, Here.z, messages::newCreature(0, id, 1, "rat"));
        deliver(packet);
    }
    const std::size_t grown = residentmemory::peakBytes() - std::min(before, residentmemory::peakBytes());
    if(residentmemory::ShowsHeldMemory) {
        EXPECT_LT(grown, ResidentBound);
    }
    EXPECT_LE(g_map.knownCreatureCount(), Map::MaxKnownCreatures);
    EXPECT_EQ(log.count("creatures; the ones known longest that stand nowhere are forgotten"), 1);
    // Of the first fresh ones, those still known stand on the tile.
    int forgotten = 0;
    for(uint32_t id = FirstId; id < FirstId + PerPacket; ++id) {
        if(const CreaturePtr early = g_map.getCreatureById(id))
            EXPECT_TRUE(early->getTile()) << id;
        else
            ++forgotten;
    }
    EXPECT_GT(forgotten, 0);
    EXPECT_TRUE(g_map.getCreatureById(FirstId + Creatures - 1));
    for(const CreaturePtr& kept : {attacked, followed, CreaturePtr(player)})
        EXPECT_EQ(g_map.getCreatureById(kept->getId()), kept) << kept->getId();
    const TilePtr& tile = g_map.getTile(Here);
    ASSERT_TRUE(tile);
    for(const CreaturePtr& standing : tile->getCreatures())
        EXPECT_EQ(g_map.getCreatureById(standing->getId()), standing) << standing->getId();
    EXPECT_EQ(log.count("parse message exception"), 0);
}

// A burst of fresh creatures, each put on a tile and taken off it again at once: one taken off
// stands nowhere from then on, so the bound holds through the burst and after it, every add costs
// a few steps (the dispatcher's timer goes on), and a forgotten creature lets go of the
// information widget a script gave it, which would keep it and the widget alive.
TEST_F(CreatureMessagesTest, ABurstOfCreaturesAddedAndRemovedKeepsTheBoundTheTimerAndTheMemory)
{
    struct Case
    {
        const char* name;
        uint32_t creatures;
        const char* onAppear;
    };
    const Case cases[] = {
        {"plain", 50'000, "function Creature.onAppear(creature) end"},
        {"information widgets", 8'000,
         "function Creature.onAppear(creature) local w = g_ui.createWidget('UIWidget', g_ui.getRootWidget())"
         " w:resize(4, 4) creature:setWidgetInformation(w) end"},
    };
    constexpr uint32_t PerPacket = 1000, PacketsPerDelivery = 5;
    constexpr std::size_t ResidentBound = 64 << 20;
    registerUIWidgetLuaFunctions();
    registerUIManagerLuaFunctions();
    g_ui.init();
    const auto liveWidgets = [] { return std::size_t(g_ui.getRootWidget()->getChildCount()); };
    // A timer of the processing thread: the longest it waited between two runs.
    int64_t lastTick = g_clock.millis(), longestGap = 0;
    const ScheduledEventPtr timer = g_dispatcher.cycleEvent(
        [&] {
            g_clock.update();
            longestGap = std::max(longestGap, g_clock.millis() - lastTick);
            lastTick = g_clock.millis();
        },
        100);
    // Whatever the checks find, the next tests start without the timer, the handler and the interface.
    struct Restore
    {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[&] {
        timer->cancel();
        runLua("Creature.onAppear = nil");
        g_game.processDisconnect();
        g_ui.terminate();
    }};
    uint32_t firstId = 0x40000000;
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(runLua(c.onAppear), "");
        residentmemory::resetPeak();
        const std::size_t before = residentmemory::currentBytes();
        g_clock.update();
        lastTick = g_clock.millis();
        longestGap = 0;
        const auto started = std::chrono::steady_clock::now();
        for(uint32_t first = 0; first < c.creatures; first += PerPacket * PacketsPerDelivery) {
            for(uint32_t packet = 0; packet < PacketsPerDelivery; ++packet) {
                std::string bytes;
                for(uint32_t id = firstId + first + packet * PerPacket; id < firstId + first + (packet + 1) * PerPacket; ++id)
                    bytes += messages::tileAddThing(Here.x, Here.y, Here.z, messages::newCreature(0, id, 1, "rat")) +
                             Writer{}.u8(0x6C).bytes + messages::mappedCreature(id);
                world.send(bytes);
            }
            deliver("");
            EXPECT_LE(g_map.knownCreatureCount(), Map::MaxKnownCreatures);
        }
        const auto took = std::chrono::steady_clock::now() - started;
        // Far above a few steps an add (a sanitizer's several times more); a look at every known
        // creature at each add takes far longer.
        EXPECT_LT(took, withSanitizerMargin(std::chrono::seconds(20)));
        EXPECT_LT(longestGap, withSanitizerMargin(std::chrono::milliseconds(5000)).count());
        EXPECT_LE(g_map.knownCreatureCount(), Map::MaxKnownCreatures);
        EXPECT_FALSE(g_map.getCreatureById(firstId));
        ASSERT_TRUE(g_map.getCreatureById(firstId + c.creatures - 1));
        EXPECT_FALSE(g_map.getCreatureById(firstId + c.creatures - 1)->getTile());
        EXPECT_LE(liveWidgets(), Map::MaxKnownCreatures);
        const std::size_t grown = residentmemory::peakBytes() - std::min(before, residentmemory::peakBytes());
        if(residentmemory::ShowsHeldMemory) {
            EXPECT_LT(grown, ResidentBound);
        }
        EXPECT_EQ(things(Here), "100");
        firstId += c.creatures;
    }
    EXPECT_EQ(log.count("parse message exception"), 0);
    ASSERT_EQ(runLua("Creature.onAppear = nil"), "");
    g_game.processDisconnect();
    // The session's end takes the information widgets of the creatures still known along.
    EXPECT_EQ(liveWidgets(), std::size_t(0));
}

// A creature the map knows no more while it stands on its tile (another of its id replaced it, or
// the server removed its id) is still drawn there and keeps its widgets; once it leaves the tile it
// is drawn nowhere and lets go of them, whichever way it leaves, or every round of such messages
// would keep one more creature and widget alive until the session ends.
TEST_F(CreatureMessagesTest, ACreatureNoLongerKnownLetsGoOfItsWidgetsWhenItLeavesItsTile)
{
    const auto add = [](uint32_t removeId, uint32_t id) {
        return messages::tileAddThing(Here.x, Here.y, Here.z, messages::newCreature(removeId, id, 1, "rat"));
    };
    // The older of the two creatures on the tile stands at 1, above the ground.
    const std::string removeOlder = Writer{}.u8(0x6C).bytes + messages::mappedThing(Here.x, Here.y, Here.z, 1);
    const std::string groundOnly = messages::updateTile(Here.x, Here.y, Here.z, messages::item(Ground) + Writer{}.u16(0xFF00).bytes);
    const struct
    {
        const char* name;
        std::string first, round; // a round leaves the tile as it found it
    } cases[] = {
        {"replaced, then removed by its place", add(0, 7), add(0, 7) + removeOlder},
        {"replaced, then its tile described anew", "", add(0, 7) + add(0, 7) + groundOnly},
        {"its id removed, then removed by its place", "", add(0, 8) + add(8, 9) + removeOlder + removeOlder},
    };
    constexpr int Rounds = 30;
    registerUIWidgetLuaFunctions();
    registerUIManagerLuaFunctions();
    g_ui.init();
    struct Restore
    {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[&] {
        runLua("Creature.onAppear = nil");
        g_game.processDisconnect();
        g_ui.terminate();
    }};
    ASSERT_EQ(runLua("made = 0 function Creature.onAppear(creature) local w = g_ui.createWidget('UIWidget', g_ui.getRootWidget())"
                     " w:resize(4, 4) creature:setWidgetInformation(w) made = made + 1 end"),
              "");
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(runLua("made = 0"), "");
        deliver(c.first);
        for(int round = 0; round < Rounds; ++round)
            deliver(c.round);
        g_lua.getGlobal("made");
        ASSERT_GE(g_lua.popInteger(), Rounds);
        // Only the creatures still known keep theirs, and those the map knows by id all do (the
        // last case's one of id 7 as well, standing nowhere). The local player keeps its widget for
        // the session: it has one when the map put it at its new centre in this test (a centre
        // already set by an earlier test of the program places nobody).
        std::vector<UIWidgetPtr> kept;
        for(const uint32_t id : {7u, 8u, 9u}) {
            const CreaturePtr known = g_map.getCreatureById(id);
            if(!known)
                continue;
            EXPECT_TRUE(known->getWidgetInformation()) << id;
            if(known->getWidgetInformation())
                kept.push_back(known->getWidgetInformation());
        }
        if(const LocalPlayerPtr player = g_game.getLocalPlayer(); player && player->getWidgetInformation())
            kept.push_back(player->getWidgetInformation());
        const auto& children = g_ui.getRootWidget()->getChildren();
        EXPECT_EQ(std::count_if(children.begin(), children.end(),
                                [&](const UIWidgetPtr& widget) { return std::find(kept.begin(), kept.end(), widget) == kept.end(); }),
                  0);
        EXPECT_EQ(children.size(), kept.size());
        deliver(groundOnly);
    }
    EXPECT_EQ(log.count("parse message exception"), 0);
}

TEST_F(CreatureMessagesTest, CreatureDataReadsItsKindsAlsoForUnknownCreatures)
{
    const CreaturePtr rat = placeMonster(5, Here);
    const std::string icons = Writer{}.u8(2).u8(1).u8(0).u16(3).u8(4).u8(1).u16(0).bytes;
    deliver(Writer{}.u8(0x8B).u32(5).u8(12).u8(4).bytes + Writer{}.u8(0x8B).u32(66).u8(11).u8(3).bytes +
            Writer{}.u8(0x8B).u32(5).u8(0).bytes + messages::knownCreature(5, 40) + Writer{}.u8(0x8B).u32(5).u8(20).bytes +
            Writer{}.u8(0x8B).u32(5).u8(14).bytes + icons + Writer{}.u8(0x8B).u32(66).u8(14).bytes + icons +
            messages::tileAddThing(101, 100, 7, messages::item(Plain)));
    EXPECT_EQ(rat->getVocation(), 4);
    EXPECT_EQ(rat->getHealthPercent(), 40);
    ASSERT_EQ(rat->getIcons().size(), 2u);
    EXPECT_EQ(rat->getIcons()[0].count, 3);
    EXPECT_EQ(rat->getIcons()[1].icon, 4);
    EXPECT_EQ(things({101, 100, 7}), "100 102");
}

TEST_F(CreatureMessagesTest, PaperdollsAttachOnceAndDetachByIdOrPriority)
{
    ASSERT_TRUE(g_paperdolls.registerPaperdoll(3, 1));
    ASSERT_TRUE(g_paperdolls.registerPaperdoll(4, 2));
    const CreaturePtr rat = placeMonster(5, Here);
    const auto paperdoll = [](uint16_t id, uint8_t priority, uint8_t color) {
        return Writer{}.u16(id).u8(priority).u8(color).u8(0).u8(9).u8(0).u8(0).str("").bytes;
    };
    deliver(Writer{}.u8(0x3C).u32(5).bytes + paperdoll(3, 2, 7) + Writer{}.u8(0x3C).u32(5).bytes + paperdoll(3, 6, 0) +
            Writer{}.u8(0x3C).u32(5).bytes + paperdoll(4, 6, 0) + Writer{}.u8(0x3C).u32(5).bytes + paperdoll(99, 1, 0) +
            Writer{}.u8(0x3C).u32(66).bytes + paperdoll(4, 1, 0));
    ASSERT_EQ(rat->getPaperdolls().size(), 2u);
    const PaperdollPtr three = rat->getPaperdollById(3);
    EXPECT_EQ(three->getPriority(), 2);
    EXPECT_EQ(three->getHeadColor(), 7);
    EXPECT_EQ(three->getBodyColor(), 9);
    EXPECT_EQ(log.count("could not get creature with id 66"), 1);

    deliver(Writer{}.u8(0x3D).u32(5).u8(1).u16(0x0106).bytes);
    EXPECT_FALSE(rat->hasPaperdoll(4));
    deliver(Writer{}.u8(0x3D).u32(5).u8(0).u16(3).bytes);
    EXPECT_TRUE(rat->getPaperdolls().empty());
}

TEST_F(CreatureMessagesTest, ARecordSentAgainDoesNotPileUpItsPaperdolls)
{
    ASSERT_TRUE(g_paperdolls.registerPaperdoll(3, 1));
    ASSERT_TRUE(g_paperdolls.registerPaperdoll(4, 2));
    g_game.setFeature(Krv::GameFeature(128), true);
    const auto withPaperdolls = [](const std::string& record, std::initializer_list<uint16_t> ids) {
        Writer writer;
        writer.u8(uint8_t(ids.size()));
        for(const uint16_t id : ids)
            writer.u16(id).u8(1).u8(0).u8(0).u8(0).u8(0).u8(0).str("");
        return record + writer.bytes;
    };
    const auto ids = [](const CreaturePtr& creature) {
        std::string text;
        for(const PaperdollPtr& paperdoll : creature->getPaperdolls())
            text += std::to_string(paperdoll->getId()) + " ";
        return text;
    };
    // A record naming one id twice attaches it once.
    deliver(messages::tileAddThing(100, 100, 7, withPaperdolls(messages::newCreature(0, 5, 1, "rat"), {3, 3, 4})));
    const CreaturePtr rat = g_map.getCreatureById(5);
    ASSERT_TRUE(rat);
    EXPECT_EQ(ids(rat), "3 4 ");
    // The creature leaves sight and comes back, described as known, many times over.
    for(int round = 0; round < 50; ++round) {
        deliver(Writer{}.u8(0x6C).bytes + messages::mappedCreature(5));
        deliver(messages::tileAddThing(100, 100, 7, withPaperdolls(messages::knownCreature(5), {4, 3})));
    }
    EXPECT_EQ(ids(rat), "3 4 ");
    EXPECT_EQ(g_map.getCreatureById(5), rat);
}

TEST_F(CreatureMessagesTest, AServerAttachesAtMostTheBoundOfEffectsToOneCreature)
{
    const AttachedEffectPtr veil = g_attachedEffects.registerByThing(1, "veil", 1, Krv::ThingCategoryEffect);
    ASSERT_TRUE(veil);
    veil->setHideOwner(true);
    const CreaturePtr rat = placeMonster(5, Here);
    ASSERT_TRUE(rat);
    std::string attaches;
    for(int i = 0; i < 300; ++i)
        attaches += messages::creatureUpdate(0x34, 5, Writer{}.u16(1).bytes);
    deliver(attaches);
    EXPECT_EQ(rat->getAttachedEffects().size(), AttachableObject::MaxAttachedEffects);
    EXPECT_GE(log.count("Failed to attach effect 1: the object already carries 255 attached effects"), 1);
    // The count of effects hiding the creature never wraps: it stays hidden until the last goes.
    EXPECT_TRUE(rat->isOwnerHidden());
    std::string detaches;
    for(std::size_t i = 0; i + 1 < AttachableObject::MaxAttachedEffects; ++i)
        detaches += messages::creatureUpdate(0x35, 5, Writer{}.u16(1).bytes);
    deliver(detaches);
    ASSERT_EQ(rat->getAttachedEffects().size(), 1u);
    EXPECT_TRUE(rat->isOwnerHidden());
    deliver(messages::creatureUpdate(0x35, 5, Writer{}.u16(1).bytes));
    EXPECT_FALSE(rat->isOwnerHidden());
    // Room again: the next attach is taken.
    deliver(messages::creatureUpdate(0x34, 5, Writer{}.u16(1).bytes));
    EXPECT_EQ(rat->getAttachedEffects().size(), 1u);
}

TEST_F(CreatureMessagesTest, AttachedEffectsOfTheRecordReplaceTheTemporaryOnes)
{
    ASSERT_TRUE(g_attachedEffects.registerByThing(1, "glow", 1, Krv::ThingCategoryEffect));
    ASSERT_TRUE(g_attachedEffects.registerByThing(2, "spark", 1, Krv::ThingCategoryEffect));
    g_game.setFeature(Krv::GameFeature(103), true);
    const auto withEffects = [](const std::string& record, std::initializer_list<uint16_t> ids) {
        Writer writer;
        writer.u8(uint8_t(ids.size()));
        for(const uint16_t id : ids)
            writer.u16(id);
        return record + writer.bytes;
    };
    deliver(messages::tileAddThing(100, 100, 7, withEffects(messages::newCreature(0, 5, 1, "rat"), {1, 2})));
    const CreaturePtr rat = g_map.getCreatureById(5);
    ASSERT_TRUE(rat);
    ASSERT_EQ(rat->getAttachedEffects().size(), 2u);
    rat->getAttachedEffectById(1)->setPermanent(true);

    deliver(Writer{}.u8(0x8B).u32(5).u8(0).bytes + withEffects(messages::knownCreature(5), {1}));
    ASSERT_EQ(rat->getAttachedEffects().size(), 1u);
    EXPECT_TRUE(rat->getAttachedEffectById(1)->isPermanent());

    deliver(messages::creatureUpdate(0x34, 5, Writer{}.u16(2).bytes));
    EXPECT_TRUE(rat->getAttachedEffectById(2));
    deliver(messages::creatureUpdate(0x35, 5, Writer{}.u16(2).bytes));
    EXPECT_FALSE(rat->getAttachedEffectById(2));
}

struct UpdateCase
{
    const char* name;
    uint8_t opcode;
    std::string fields;
    std::function<void(const Creature&)> check;
};

TEST_F(CreatureMessagesTest, UpdatesChangeOnePropertyOfAKnownCreature)
{
    const CreaturePtr rat = placeMonster(5, Here);
    ASSERT_TRUE(rat);
    const std::vector<UpdateCase> cases{
        {"health", 0x8C, Writer{}.u8(30).bytes, [](const Creature& c) { EXPECT_EQ(c.getHealthPercent(), 30); }},
        {"speed and base speed", 0x8F, Writer{}.u16(150).u16(410).bytes,
         [](const Creature& c) {
             EXPECT_EQ(c.getSpeed(), 410);
             EXPECT_EQ(c.getBaseSpeed(), 150);
         }},
        {"a base speed of 0 changes only the speed", 0x8F, Writer{}.u16(0).u16(90).bytes,
         [](const Creature& c) {
             EXPECT_EQ(c.getSpeed(), 90);
             EXPECT_EQ(c.getBaseSpeed(), 150);
         }},
        {"skull", 0x90, Writer{}.u8(3).bytes, [](const Creature& c) { EXPECT_EQ(c.getSkull(), 3); }},
        {"shield", 0x91, Writer{}.u8(2).bytes, [](const Creature& c) { EXPECT_EQ(c.getShield(), 2); }},
        {"passable", 0x92, Writer{}.u8(0).bytes, [](const Creature& c) { EXPECT_TRUE(c.isPassable()); }},
        {"type", 0x95, Writer{}.u8(2).bytes, [](const Creature& c) { EXPECT_EQ(c.getType(), 2); }},
        {"typing", 0x38, Writer{}.u8(1).bytes, [](const Creature& c) { EXPECT_TRUE(c.getTyping()); }},
        {"outfit", 0x8E, messages::creatureOutfit(2), [](const Creature& c) { EXPECT_EQ(c.getOutfit().getId(), 2); }},
        {"a static square of colour 0 shows colour 1", 0x93, Writer{}.u8(2).u8(0).bytes,
         [](const Creature& c) {
             EXPECT_TRUE(c.isStaticSquareVisible());
             EXPECT_EQ(c.getStaticSquareColor(), Color::from8bit(1));
         }},
        {"a timed square", 0x93, Writer{}.u8(1).u8(5).bytes, [](const Creature& c) { EXPECT_TRUE(c.isTimedSquareVisible()); }},
        {"no marks hide both squares", 0x93, Writer{}.u8(0).u8(5).bytes,
         [](const Creature& c) {
             EXPECT_FALSE(c.isStaticSquareVisible());
             EXPECT_FALSE(c.isTimedSquareVisible());
         }},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same message for an unknown creature first: read to its end, logged and dropped.
        deliver(messages::creatureUpdate(c.opcode, 66, c.fields) + messages::creatureUpdate(c.opcode, 5, c.fields));
        c.check(*rat);
    }
    EXPECT_EQ(deliver(messages::creatureUpdate(0x94, 5, Writer{}.u16(4).bytes)), "onPlayerHelpersUpdate 4");
}

// Records of the newer versions, read without a session.
class CreatureRecordVersionsTest : public MapSessionTest
{
protected:
    bool logsIn() const override { return false; }
    void SetUp() override
    {
        MapSessionTest::SetUp();
        useVersionWith(1281, {12, 14, 41, 54, 102});
        g_map.setCentralPosition(Here);
    }
};

TEST_F(CreatureRecordVersionsTest, EveryVersionFieldIsReadAndASummonOfAnotherPlayerIsTypeFour)
{
    const std::string icons = Writer{}.u8(1).u8(3).u8(1).u16(20).bytes;
    // Type 3 with a master that is not the local player, in the head and in the body.
    const std::string summon = Writer{}.u16(0x61).u32(0).u32(5).u8(3).u32(999).str("rat").bytes +
                               Writer{}.u8(90).u8(1).u8(1).u8(1).u8(2).u8(3).u8(4).u16(7).u8(9).u8(9).u8(9).u8(9).bytes +
                               Writer{}.u8(0).u8(215).u16(220).bytes + icons +
                               Writer{}.u8(0).u8(0).u8(2).u8(3).u32(999).u8(5).u8(255).u8(0).u8(1).str("").bytes;
    // A player: no master, a vocation.
    const std::string player = Writer{}.u16(0x61).u32(0).u32(6).u8(0).str("knight").bytes +
                               Writer{}.u8(100).u8(2).u8(1).u8(0).u8(0).u8(0).u8(0).u16(0).bytes +
                               Writer{}.u8(0).u8(215).u16(220).u8(0).bytes +
                               Writer{}.u8(0).u8(0).u8(0).u8(0).u8(7).u8(0).u8(4).u8(0).u8(0).str("").bytes;
    EXPECT_EQ(parse(messages::tileAddThing(100, 100, 7, summon) + messages::tileAddThing(101, 100, 7, player) +
                    messages::tileAddThing(101, 100, 7, messages::item(Plain))),
              0);
    const CreaturePtr rat = g_map.getCreatureById(5);
    ASSERT_TRUE(rat);
    EXPECT_EQ(rat->getType(), 4);
    EXPECT_EQ(rat->getMasterId(), 999u);
    EXPECT_EQ(rat->getEmblem(), 2);
    EXPECT_EQ(rat->getIcon(), 5);
    EXPECT_EQ(rat->getOutfit().getMount(), 7);
    ASSERT_EQ(rat->getIcons().size(), 1u);
    EXPECT_EQ(rat->getIcons()[0].count, 20);
    EXPECT_FALSE(rat->isStaticSquareVisible());
    EXPECT_FALSE(rat->isPassable());
    const CreaturePtr knight = g_map.getCreatureById(6);
    ASSERT_TRUE(knight);
    EXPECT_EQ(knight->getVocation(), 7);
    EXPECT_TRUE(knight->isStaticSquareVisible());
    EXPECT_EQ(knight->getStaticSquareColor(), Color::from8bit(4));
    EXPECT_TRUE(knight->isPassable());
    EXPECT_EQ(things({101, 100, 7}), "6 102");
}

TEST_F(CreatureRecordVersionsTest, ARecordOfAnInvalidTypeDropsItsIconsEvenForAKnownId)
{
    const auto record = [](uint32_t removeId, uint8_t type, uint16_t iconCount) {
        return Writer{}.u16(0x61).u32(removeId).u32(5).u8(type).str("rat").bytes +
               Writer{}.u8(90).u8(1).u8(1).u8(1).u8(2).u8(3).u8(4).u16(7).u8(9).u8(9).u8(9).u8(9).bytes +
               Writer{}.u8(0).u8(215).u16(220).bytes + Writer{}.u8(1).u8(3).u8(1).u16(iconCount).bytes +
               Writer{}.u8(0).u8(0).u8(2).u8(1).u8(5).u8(255).u8(0).u8(1).str("").bytes;
    };
    EXPECT_EQ(parse(messages::tileAddThing(100, 100, 7, record(0, 1, 20))), 0);
    const CreaturePtr rat = g_map.getCreatureById(5);
    ASSERT_TRUE(rat);
    ASSERT_EQ(rat->getIcons().size(), 1u);
    // Another id to remove and type 9: the record names no creature, so the known one keeps its
    // icons; the message reads on.
    EXPECT_EQ(parse(messages::tileAddThing(101, 100, 7, record(9, 9, 30)) +
                    messages::tileAddThing(101, 100, 7, messages::item(Plain))),
              0);
    EXPECT_EQ(log.count("ProtocolGame::getCreature: creature type is invalid"), 1);
    EXPECT_EQ(g_map.getCreatureById(5), rat);
    ASSERT_EQ(rat->getIcons().size(), 1u);
    EXPECT_EQ(rat->getIcons()[0].count, 20);
    EXPECT_EQ(things({101, 100, 7}), "102");
}

} // namespace
