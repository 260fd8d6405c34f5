/*
 * Sends the client hand-built server messages about the player and compares the script events they
 * raise with an expected line. The same opcode is tried under several client versions and feature
 * numbers, since these decide how wide a field is and whether it is there at all. A case starts a
 * session, sends bytes, and then checks the events, the state left in g_game's player and the log.
 * The log matters because a reader that takes too few or too many bytes may still raise the right
 * event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/game.h"
#include "support/testworld/playersessiontest.h"

using namespace testworld;

namespace {

using messages::Writer;

// The server's messages of the player's state, read by a client of each case's version.
class PlayerMessagesTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        // The names go into a script as one string, so each keeps its own quotes and the commas
        // between them belong to the text.
        recordEvents("'onSpellCooldown', 'onSpellGroupCooldown', 'onMultiUseCooldown', 'onFightModeChange', "
                     "'onChaseModeChange', 'onSafeFightChange', 'onPVPModeChange', 'onInspectionState', 'onCloseNpcTrade', "
                     "'onCloseTrade', 'onUnjustifiedPointsChange', 'onOpenPvpSituationsChange', 'onResourcesBalanceChange'");
    }
};

} // namespace

TEST_F(PlayerMessagesTest, BasicDataBlessingsAndStatesReadTheWidthsOfTheirVersion)
{
    // Feature 91 widens spell ids to two bytes, which is why 300 fits in the second case. A
    // premium byte of 0 raises no onPremiumChange there, as the new player is not premium anyway.
    // The state masks are shown in decimal: 0x21 is 33 and 0x1234 is 4660.
    expectAll({
        {"basic data with one-byte spells", 1100, {}, Writer{}.u8(0x9F).u8(1).u8(4).u16(2).u8(5).u8(6).bytes,
         "onPremiumChange true; onVocationChange 4 0; onSpellsChange {5, 6} {}"},
        {"basic data of newer servers", 1281, {57, 82, 91},
         Writer{}.u8(0x9F).u8(0).u32(1700000000).u8(3).u8(9).u16(1).u16(300).u8(0).bytes,
         "onVocationChange 3 0; onSpellsChange {300} {}"},
        {"blessings", 1100, {}, Writer{}.u8(0x9C).u16(0x1F).bytes, "onBlessingsChange 31 0 0"},
        {"blessings with their value", 1200, {}, Writer{}.u8(0x9C).u16(3).u8(1).bytes, "onBlessingsChange 3 0 1"},
        {"states in a byte", 1100, {}, Writer{}.u8(0xA2).u8(0x21).bytes, "onStatesChange 33 0"},
        {"states in two bytes", 1100, {48}, Writer{}.u8(0xA2).u16(0x1234).bytes, "onStatesChange 4660 0"},
        {"states in four bytes and a dropped one", 1281, {108}, Writer{}.u8(0xA2).u32(0x80000000u).u8(7).bytes,
         "onStatesChange 2147483648 0"},
    });
    // The player of the last case is still in place. Its mask has the top bit set, which a signed
    // 32-bit value would turn negative, and the 7 sent after it must not show up in it.
    EXPECT_EQ(g_game.getLocalPlayer()->getStates(), 0x80000000u);
}

TEST_F(PlayerMessagesTest, From1405TheStatesTakeEightBytes)
{
    startBlockFrameSession(1405);
    // Bit 40 plus bit 0 makes 1099511627777. A reader that kept four bytes would lose the high bit
    // and report 1.
    EXPECT_EQ(send(Writer{}.u8(0xA2).u64(uint64_t(1) << 40 | 1).bytes), "onStatesChange 1099511627777 0");
    EXPECT_EQ(g_game.getLocalPlayer()->getStates(), uint64_t(1) << 40 | 1);
    EXPECT_EQ(log.count("parse message exception"), 0);
}

TEST_F(PlayerMessagesTest, TheVocationOfTheBasicDataReachesThePlayerAndItsCreature)
{
    exchange(1100, {}, Writer{}.u8(0x9F).u8(0).u8(5).u16(0).bytes);
    EXPECT_EQ(g_game.getLocalPlayer()->getVocation(), 5);
    // The qualified call skips any override and asks the Creature part itself, so the two getters
    // must agree on the 5 that was sent.
    EXPECT_EQ(g_game.getLocalPlayer()->Creature::getVocation(), 5);
    EXPECT_EQ(runLua("assert(g_game.getLocalPlayer():getVocation() == 5)"), "");
}

TEST_F(PlayerMessagesTest, CooldownsModesAndInspectionsReachTheGame)
{
    // The modes come in the order fight, chase, safe fight, PvP. Without feature 50 there is no
    // PvP byte and 0 is reported. With feature 136 the fight byte is missing as well, so the first
    // byte sent is already the chase mode. The dropped lists start with their length, and at 1096
    // one more byte follows the entries.
    expectAll({
        {"spell cooldown", 1100, {}, Writer{}.u8(0xA4).u8(7).u32(1500).bytes, "onSpellCooldown 7 1500"},
        {"spell cooldown with a wide id", 1100, {91}, Writer{}.u8(0xA4).u16(300).u32(2000).bytes, "onSpellCooldown 300 2000"},
        {"group cooldown", 1100, {}, Writer{}.u8(0xA5).u8(2).u32(1000).bytes, "onSpellGroupCooldown 2 1000"},
        {"multi-use cooldown", 1100, {}, Writer{}.u8(0xA6).u32(900).bytes, "onMultiUseCooldown 900"},
        {"modes", 1100, {}, Writer{}.u8(0xA7).u8(1).u8(1).u8(0).bytes,
         "onFightModeChange 1; onChaseModeChange 1; onSafeFightChange false; onPVPModeChange 0"},
        {"modes with PvP", 1100, {50}, Writer{}.u8(0xA7).u8(3).u8(0).u8(1).u8(2).bytes,
         "onFightModeChange 3; onChaseModeChange 0; onSafeFightChange true; onPVPModeChange 2"},
        // The server keeps the fight mode to itself: the game's own one is passed on.
        {"modes without the fight mode", 1100, {50, 136}, Writer{}.u8(0xA7).u8(1).u8(1).u8(3).bytes,
         "onFightModeChange 2; onChaseModeChange 1; onSafeFightChange true; onPVPModeChange 3"},
        {"inspection", 1100, {}, Writer{}.u8(0x77).u32(7).u8(2).bytes, "onInspectionState 7 2"},
        {"trades closed", 1100, {}, Writer{}.u8(0x7C).u8(0x7F).bytes, "onCloseNpcTrade; onCloseTrade"},
        {"dropped byte list", 1100, {}, Writer{}.u8(0x9E).u8(3).u8(1).u8(2).u8(3).bytes, ""},
        {"dropped byte list with its trailer", 1096, {}, Writer{}.u8(0x9E).u8(1).u8(9).u8(0).bytes, ""},
    });
}

TEST_F(PlayerMessagesTest, HarmonyBalancesAndTheSupplyStash)
{
    // The byte after 0xC1 picks the kind, and with it how much is read. For 0xEE the kind of
    // balance decides the width: 31 comes with four bytes, 34 with eight, and 1 shifted by 33 is
    // 8589934592.
    expectAll({
        {"harmony", 1100, {}, Writer{}.u8(0xC1).u8(0).u8(4).bytes, "onHarmonyChange 4 0"},
        {"serenity", 1100, {}, Writer{}.u8(0xC1).u8(1).u8(1).bytes, "onSereneChange true false"},
        {"virtues", 1100, {}, Writer{}.u8(0xC1).u8(2).u8(2).u16(7).u16(8).bytes, ""},
        {"another kind reads nothing more", 1100, {}, Writer{}.u8(0xC1).u8(9).bytes, ""},
        {"a four-byte balance", 1100, {}, Writer{}.u8(0xEE).u8(31).u32(500).bytes, "onResourcesBalanceChange 500 0 31"},
        {"an eight-byte balance", 1100, {}, Writer{}.u8(0xEE).u8(34).u64(uint64_t(1) << 33).bytes,
         "onResourcesBalanceChange 8589934592 0 34"},
        {"supply stash", 1100, {}, Writer{}.u8(0x2A).u8(1).bytes, ""},
    });
    EXPECT_TRUE(g_game.getLocalPlayer()->isSupplyStashAvailable());
    // At 1220 the message has a second byte. Both messages travel together, so leaving that byte
    // unread would shift the second one. The last message says 0 and then 1, and the stash ends
    // unavailable: the first byte decides.
    EXPECT_EQ(exchange(1220, {}, Writer{}.u8(0x2A).u8(1).u8(0).bytes + Writer{}.u8(0x2A).u8(0).u8(1).bytes), "");
    EXPECT_FALSE(g_game.getLocalPlayer()->isSupplyStashAvailable());
    EXPECT_EQ(log.count("parse message exception"), 0);
}

TEST_F(PlayerMessagesTest, UnjustifiedPointsAndPvpSituationsReachTheGame)
{
    // The values 1 to 7 stand in message order: day, week and month, each followed by its
    // remaining count, then the skull time. The event line sorts its keys, so the month's 5 and 6
    // are printed before the week's 3 and 4.
    const std::string points = Writer{}.u8(0xB7).u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u8(7).bytes;
    // Without their feature the points are read and dropped.
    EXPECT_EQ(exchange(1100, {}, points + Writer{}.u8(0xB8).u8(3).bytes), "onOpenPvpSituationsChange 3");
    EXPECT_EQ(exchange(1100, {68}, points),
              "onUnjustifiedPointsChange {killsDay=1, killsDayRemaining=2, killsMonth=5, killsMonthRemaining=6, "
              "killsWeek=3, killsWeekRemaining=4, skullTime=7}");
    EXPECT_EQ(g_game.getUnjustifiedPoints().skullTime, 7);
    EXPECT_EQ(log.count("parse message exception"), 0);
}

TEST_F(PlayerMessagesTest, ClosedContainersAndEmptiedSlotsReachTheirScripts)
{
    startSession(1100, {});
    ASSERT_EQ(runLua("function Container:onClose() eventLog[#eventLog + 1] = 'close ' .. self:getName() end"), "");
    // The container and the helmet are put in place through the game directly, so that the
    // messages below have something to close and to empty.
    g_game.processOpenContainer(2, Item::create(Coins), "bag", 8, false, {}, true, false, 0, 0);
    g_game.processInventoryChange(1, Item::create(Helmet));
    // The result is dropped on purpose: it takes away the lines that the preparation logged, which
    // would otherwise stand in front of those of the messages.
    events();
    // Container 9 is not open and slot 4 is already empty, so these two records are read without
    // an event. Only container 2 and slot 1, which held the helmet with id 101, leave a line.
    EXPECT_EQ(send(Writer{}.u8(0x6F).u8(2).u8(0x6F).u8(9).u8(0x79).u8(1).u8(0x79).u8(4).bytes),
              "close bag; onInventoryChange 1 nil 101");
    EXPECT_FALSE(g_game.getContainer(2));
    EXPECT_FALSE(g_game.getLocalPlayer()->getInventoryItem(1));
}

TEST_F(PlayerMessagesTest, ASpellListLongerThanTheMessageChangesNothing)
{
    startSession(1100, {91});
    // The list claims 60000 spells but holds one id, so reading runs off the end of the message.
    // The premium byte 1 was read before that point, and the checks below show that it was not
    // applied: the fields must be complete before the player changes.
    world.send(Writer{}.u8(0x9F).u8(1).u8(4).u16(60000).u16(1).bytes);
    // The session reads on with the next message.
    EXPECT_EQ(send(Writer{}.u8(0x9C).u16(1).bytes), "onBlessingsChange 1 0 0");
    EXPECT_EQ(log.count("parse message exception"), 1);
    EXPECT_FALSE(g_game.getLocalPlayer()->isPremium());
}

TEST_F(PlayerMessagesTest, ItemsAddedAndUpdatedInContainersReadTheSlotOfTheirVersion)
{
    struct Case
    {
        const char* name;
        std::vector<int> features;
        std::string bytes;
        std::string events;
        std::vector<uint16_t> items; // the container's items afterwards, by id
    };
    // The count byte belongs to the item record of the coins. The helmet is sent without one, as
    // in the cases below.
    const std::string coins = messages::item(Coins) + Writer{}.u8(5).bytes;
    // The container starts with one apple. In the first case the coins go in front of it, and the
    // update of slot 1 then replaces the apple, leaving coins and helmet. In the second the coins
    // go to slot 1 and the update of slot 0 replaces the apple, leaving helmet and coins.
    const Case cases[]{
        // Without pages a new item goes to the front and an updated slot takes one byte.
        {"front and byte slot", {}, Writer{}.u8(0x70).u8(2).bytes + coins + Writer{}.u8(0x71).u8(2).u8(1).bytes +
             messages::item(Helmet),
         "add 0 100x5; update 1 101 105", {Coins, Helmet}},
        {"wide slots with pages", {40}, Writer{}.u8(0x70).u8(2).u16(1).bytes + coins +
             Writer{}.u8(0x71).u8(2).u16(0).bytes + messages::item(Helmet),
         "add 1 100x5; update 0 101 105", {Helmet, Coins}},
        // A container the client does not have open: the records are read past.
        {"closed container", {}, Writer{}.u8(0x70).u8(7).bytes + coins + Writer{}.u8(0x71).u8(7).u8(0).bytes +
             messages::item(Helmet),
         "", {Apple}},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startSession(1100, c.features);
        // The handlers are set after the session has started and before the container opens. The
        // update handler also logs the id of the item replaced, 105 for the apple.
        ASSERT_EQ(runLua(R"(
            function Container:onAddItem(slot, item) eventLog[#eventLog + 1] = 'add ' .. slot .. ' ' .. item:getId() .. 'x' .. item:getCount() end
            function Container:onUpdateItem(slot, item, old)
                eventLog[#eventLog + 1] = 'update ' .. slot .. ' ' .. item:getId() .. ' ' .. old:getId()
            end
        )"),
                  "");
        g_game.processOpenContainer(2, Item::create(Coins), "bag", 8, false, {Item::create(Apple)}, true, false, 1, 0);
        EXPECT_EQ(send(c.bytes), c.events);
        // The order of the ids counts here, since a wrong slot would leave the same items in
        // another order.
        std::vector<uint16_t> ids;
        for(const ItemPtr& item : g_game.getContainer(2)->getItems())
            ids.push_back(item->getId());
        EXPECT_EQ(ids, c.items);
        EXPECT_EQ(log.count("parse message exception"), 0);
    }
}

TEST_F(PlayerMessagesTest, AnItemPutInAnInventorySlotReachesThePlayerAtThatSlot)
{
    startSession(1100, {});
    // Two records share one message. The helmet has no count byte, so the next 0x78 must follow
    // its id directly; the coins end with their count, 3.
    EXPECT_EQ(send(Writer{}.u8(0x78).u8(1).bytes + messages::item(Helmet) + Writer{}.u8(0x78).u8(10).bytes +
                   messages::item(Coins) + Writer{}.u8(3).bytes),
              "onInventoryChange 1 101 nil; onInventoryChange 10 100 nil");
    const ItemPtr coins = g_game.getLocalPlayer()->getInventoryItem(10);
    ASSERT_TRUE(coins);
    EXPECT_EQ(coins->getCountOrSubType(), 3);
    // An x of 65535 marks a place that is not on the map, and y then holds the inventory slot.
    EXPECT_EQ(coins->getPosition(), Position(65535, 10, 0));
    // An item of no known type ends that message only; the session reads on with the next one.
    world.send(Writer{}.u8(0x78).u8(2).u16(999).bytes);
    // The old item 101 in this line shows that the helmet outlived the failed message, and that
    // slot 2 raised no event.
    EXPECT_EQ(send(Writer{}.u8(0x79).u8(1).bytes), "onInventoryChange 1 nil 101");
    EXPECT_EQ(log.count("unable to create item with invalid id 999"), 1);
    EXPECT_FALSE(g_game.getLocalPlayer()->getInventoryItem(2));
}

TEST_F(PlayerMessagesTest, WalkCancelsAndWaitsStopThePlayersSteps)
{
    exchange(1100, {}, Writer{}.u8(0xB6).u16(700).bytes);
    EXPECT_TRUE(g_game.getLocalPlayer()->isWalkLocked()) << "the server asked for a pause";

    runLua("function LocalPlayer:onCancelWalk(direction) eventLog[#eventLog + 1] = 'onCancelWalk ' .. direction end");
    // Direction 2 reaches the script as a number and turns the player south as well.
    EXPECT_EQ(exchange(1100, {}, Writer{}.u8(0xB5).u8(2).bytes), "onCancelWalk 2");
    EXPECT_EQ(g_game.getLocalPlayer()->getDirection(), Krv::South);
    EXPECT_EQ(log.count("Unhandled"), 0);
}

TEST_F(PlayerMessagesTest, AnAttackCancelCarriesItsSequenceWithTheFeature)
{
    // The two passes guard both mistakes. Reading a sequence that was not sent runs past the end
    // of the message, and leaving a sent one unread makes its zero bytes look like further
    // messages.
    for(const bool withSequence : {false, true}) {
        const std::vector<int> features = withSequence ? std::vector<int>{32} : std::vector<int>{};
        Writer bytes;
        bytes.u8(0xA3);
        if(withSequence)
            bytes.u32(0);
        exchange(1100, features, bytes.bytes);
        EXPECT_EQ(log.count("Unhandled"), 0) << withSequence;
        EXPECT_EQ(log.count("parse message exception"), 0) << withSequence;
    }
}
