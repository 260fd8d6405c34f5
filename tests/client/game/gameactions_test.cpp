/*
 * Calls the player's actions in g_game, directly or through Lua, and compares the bytes the test
 * world receives with the expected hex text. A test starts a session for a protocol version and a
 * list of features, prepares containers, inventory or friends through the process functions, and
 * then runs its actions inside sent() or sentByLua(). Several messages are joined by " | " in the
 * order of the calls, so a call that must send nothing shows as a missing part. Numbers of more
 * than one byte go out low byte first, and a text follows its two-byte length.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/game/creature/creature.h"
#include "client/game/game.h"
#include "client/protocol/messagemodes.h"
#include "support/testworld/clientbodies.h"
#include "support/testworld/playersessiontest.h"

using namespace testworld;

namespace {

// The player's actions on things, containers, trades and chat, in a running session: what the
// world receives, and the events the scripts see.
class GameActionsTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        recordEvents(R"("onUse", "onUseWith")");
    }

    std::string sent(const std::function<void()>& action) { return clientBodiesOf(world, action); }
    // Returns the script's error in place of the bytes, so a failing script shows its message in
    // the comparison instead of looking like a call that sent nothing.
    std::string sentByLua(const std::string& code)
    {
        std::string error;
        std::string bodies = sent([&] { error = runLua(code); });
        return error.empty() ? bodies : error;
    }

    // The item is not put on the map. Its position and stack position are all that the actions
    // need to name it.
    static ItemPtr itemAt(uint16_t id, const Position& position, uint8_t stackPos)
    {
        ItemPtr item = Item::create(id);
        item->setPosition(position, stackPos);
        item->setStackPos(static_cast<int8_t>(stackPos));
        return item;
    }
    // The stack position is fixed at 1, which is the 01 after the creature's 63 00 in the expected
    // bytes.
    static CreaturePtr creatureAt(uint32_t id, const Position& position)
    {
        auto creature = std::make_shared<Creature>();
        creature->setId(id);
        creature->setPosition(position);
        creature->setStackPos(1);
        return creature;
    }
    // Opens the container as a message from the server would, without sending anything. The item
    // that stands for the container is an Apple whatever the id, and the size passed along matches
    // the given items.
    static void openContainer(uint8_t id, const std::vector<ItemPtr>& items)
    {
        g_game.processOpenContainer(id, Item::create(Apple), "bag", 8, false, items, true, false,
                                    static_cast<uint16_t>(items.size()), 0);
    }
};

} // namespace

TEST_F(GameActionsTest, UsingAnItemInAContainerNamesItsSlotAndTheNextFreeContainer)
{
    startSession(1100, {});
    openContainer(0, {});
    openContainer(3, {Item::create(Apple), Item::create(Coins)});
    // Taken back from the container because the item has to know its slot: it is the second one,
    // so z is 1 and the id 64 00 is 100.
    const ItemPtr coins = g_game.getContainer(3)->getItem(1);
    // Container 3 is 0x43 on the wire; id 1 is the first free container.
    EXPECT_EQ(sent([&] { g_game.use(coins); }), "82 FF FF 43 00 01 64 00 01 01");
    // The script sees the same place as the server, with 67 being 0x43.
    EXPECT_EQ(events(), "onUse {x=65535, y=67, z=1} 100 1 0");
    openContainer(64, {Item::create(Apple)});
    // Container 64 gives 0x40 again, as 64 | 0x40 does, where a sum would give 0x80.
    EXPECT_EQ(sent([] { g_game.use(g_game.getContainer(64)->getItem(0)); }), "82 FF FF 40 00 00 69 00 00 01");
    // An item nowhere is used from no slot.
    EXPECT_EQ(sent([] { g_game.use(Item::create(Apple)); }), "82 FF FF 00 00 00 69 00 FF 01");
    events();
}

TEST_F(GameActionsTest, OpeningTakesThePreviousContainersIdOrTheFirstFreeOne)
{
    startSession(1100, {});
    openContainer(0, {});
    openContainer(1, {});
    const ItemPtr bag = itemAt(Apple, {100, 200, 7}, 2);
    // Starts at a value that open() is not expected to return, so the -1 further down must come
    // from the call.
    int id = -2;
    // The last byte is the container id. 0 and 1 are taken, so the new one is 2; with container 1
    // as the previous one its id is used again.
    EXPECT_EQ(sent([&] { id = g_game.open(bag, nullptr); }), "82 64 00 C8 00 07 69 00 02 02");
    EXPECT_EQ(id, 2);
    EXPECT_EQ(sent([&] { id = g_game.open(bag, g_game.getContainer(1)); }), "82 64 00 C8 00 07 69 00 02 01");
    EXPECT_EQ(id, 1);
    EXPECT_EQ(sent([&] { id = g_game.open(nullptr, nullptr); }), "");
    EXPECT_EQ(id, -1);
    // Four calls but two messages: refreshing or closing a null container is skipped.
    EXPECT_EQ(sent([] {
                  g_game.openParent(g_game.getContainer(1));
                  g_game.close(g_game.getContainer(0));
                  g_game.refreshContainer(nullptr);
                  g_game.close(nullptr);
              }),
              "88 01 | 87 00");
}

TEST_F(GameActionsTest, MovesCountAtLeastOneAndSkipTheirOwnPlace)
{
    startSession(1100, {});
    const ItemPtr apple = itemAt(Apple, {100, 200, 7}, 2);
    // x 100, y 200, z 7, item id 105 and stack position 2, the part that the moves of this apple
    // have in common.
    const std::string from = "64 00 C8 00 07 69 00 02";
    // A count of 0 is raised to 1 here, whereas moveToParentContainer() below sends nothing for 0.
    EXPECT_EQ(sent([&] { g_game.move(apple, {101, 200, 7}, 0); }), "78 " + from + " 65 00 C8 00 07 01");
    EXPECT_EQ(sent([&] { g_game.move(apple, {100, 200, 7}, 3); }), "");
    EXPECT_EQ(sent([&] { g_game.moveToParentContainer(apple, 0); }), "");
    // The target keeps the item's own x and y and has 0xFE (254) as z, followed by the count.
    EXPECT_EQ(sent([&] { g_game.moveToParentContainer(apple, 2); }), "78 " + from + " 64 00 C8 00 FE 02");
    // A creature is named by 99.
    EXPECT_EQ(sent([&] { g_game.move(creatureAt(7, {100, 200, 7}), {101, 200, 7}, 1); }),
              "78 64 00 C8 00 07 63 00 01 65 00 C8 00 07 01");
}

TEST_F(GameActionsTest, LookingAtABattleListCreatureUsesItsIdAbove960)
{
    // Up to 960 the creature is named by its place even from the battle list. From 961 the battle
    // list sends another message with the four-byte id 7, while a look on the map still names the
    // place.
    for(const auto& [version, expected] :
        {std::pair<uint16_t, std::string>{960, "8C 64 00 C8 00 07 63 00 01"}, {961, "8D 07 00 00 00"}}) {
        startSession(version, {});
        const CreaturePtr creature = creatureAt(7, {100, 200, 7});
        EXPECT_EQ(sent([&] { g_game.look(creature, true); }), expected) << version;
        EXPECT_EQ(sent([&] { g_game.look(creature, false); }), "8C 64 00 C8 00 07 63 00 01") << version;
    }
}

TEST_F(GameActionsTest, InventoryItemsAreUsedByIdOrBelow780ByTheRealItem)
{
    startSession(1100, {});
    // Id 0 and id 5000 both send nothing, and neither may fail.
    EXPECT_EQ(sent([] {
                  g_game.useInventoryItem(0);
                  g_game.useInventoryItem(5000);
              }),
              "");
    // An item used by its id has x 65535 and y 0, as no slot is known; the event carries the same
    // place.
    EXPECT_EQ(sent([] { g_game.useInventoryItem(Apple); }), "82 FF FF 00 00 00 69 00 00 00");
    EXPECT_EQ(events(), "onUse {x=65535, y=0, z=0} 105 0 0");

    const ItemPtr target = itemAt(Coins, {100, 200, 7}, 3);
    for(const auto& [version, expected] :
        {std::pair<uint16_t, std::string>{779, "83 FF FF 03 00 00 65 00 00 64 00 C8 00 07 64 00 03"},
         {780, "83 FF FF 00 00 00 65 00 00 64 00 C8 00 07 64 00 03"}}) {
        startSession(version, {});
        // Done after startSession() in both rounds, so the running session has the helmet in slot
        // 3. At 779 that slot is the 03 in the message, at 780 the place is 0 and the id alone
        // counts.
        g_game.processInventoryChange(3, Item::create(Helmet));
        EXPECT_EQ(sent([&] { g_game.useInventoryItemWith(Helmet, target); }), expected) << version;
    }
    // Drops the events so far, as the check at the end expects exactly one.
    events();
    // On a creature by its id; below 780 an item in an open container stands in for the id.
    startSession(779, {});
    // Replaces the recorder from SetUp, because the target is an object and has to be logged by
    // its id. Writing to the same eventLog keeps events() working.
    ASSERT_EQ(runLua(R"(g_game.onUseWith = function(pos, id, target, stackPos)
        eventLog[#eventLog + 1] = table.concat({"onUseWith", pos.y, id, target:getId(), stackPos}, " ")
    end)"),
              "");
    openContainer(2, {Item::create(Apple)});
    // Container 2 makes y 0x42, which is the 66 in the event. The creature follows as its
    // four-byte id 7, without a place.
    EXPECT_EQ(sent([&] { g_game.useInventoryItemWith(Apple, creatureAt(7, {100, 200, 7})); }),
              "84 FF FF 42 00 00 69 00 00 07 00 00 00");
    EXPECT_EQ(events(), "onUseWith 66 105 7 0");
}

TEST_F(GameActionsTest, FindingAnItemComparesSubtypeUnlessMinusOneAndAlwaysTheTier)
{
    startSession(1100, {});
    const ItemPtr coins = Item::create(Coins);
    // The count of 5 must not matter for the search: it matches subtype 0, and subtype 1 finds
    // nothing.
    coins->setCount(5);
    const ItemPtr sword = Item::create(Sword);
    sword->setTier(2);
    // Container 4 opens first, but container 1 comes first.
    openContainer(4, {Item::create(Coins)});
    // Both containers hold coins, so the result tells which one was searched first.
    openContainer(1, {Item::create(Apple), coins, sword});
    EXPECT_EQ(g_game.findItemInContainers(Coins, -1, 0), coins);
    // Items that are no fluids have subtype 0 at this version.
    EXPECT_EQ(g_game.findItemInContainers(Coins, 0, 0), coins);
    EXPECT_EQ(g_game.findItemInContainers(Coins, 1, 0), nullptr);
    // A subtype of -1 leaves the tier in force: the sword of tier 2 is not found with tier 0.
    EXPECT_EQ(g_game.findItemInContainers(Sword, -1, 0), nullptr);
    EXPECT_EQ(g_game.findItemInContainers(Sword, -1, 2), sword);
    EXPECT_EQ(runLua("assert(g_game.findItemInContainers(105, -1, 0):getId() == 105)"
                     " assert(g_game.findItemInContainers(104, -1, 7) == nil)"),
              "");
}

TEST_F(GameActionsTest, EquippingNamesTheTierOfClassifiedItemsWithTheirFeature)
{
    startSession(1100, {86});
    const ItemPtr sword = Item::create(Sword);
    sword->setTier(3);
    const ItemPtr coins = Item::create(Coins);
    coins->setCount(7);
    // The last byte is the tier 3 for the sword but the count 7 for the coins. Equipping by id has
    // no item to ask and sends the given 4 for both ids.
    EXPECT_EQ(sent([&] {
                  g_game.equipItem(sword);
                  g_game.equipItem(coins);
                  g_game.equipItemId(Sword, 4);
                  g_game.equipItemId(Apple, 4);
              }),
              "77 68 00 03 | 77 64 00 07 | 77 68 00 04 | 77 69 00 04");
    // Coins send their count with or without the feature, so the message stays the same.
    g_game.disableFeature(static_cast<Krv::GameFeature>(86));
    EXPECT_EQ(sent([&] { g_game.equipItem(coins); }), "77 64 00 07");
}

TEST_F(GameActionsTest, TradesNameTheItemAndThePartner)
{
    startSession(1100, {});
    const ItemPtr coins = itemAt(Coins, {100, 200, 7}, 2);
    coins->setCount(30);
    const ItemPtr apple = itemAt(Apple, {100, 200, 7}, 1);
    // Seven calls give six messages, as a trade without a partner is skipped. The count 30 is the
    // 1E after the coins' id when inspecting and buying. Selling the apple has 00 in that place,
    // then the amount 3 and the flag.
    EXPECT_EQ(sent([&] {
                  g_game.requestTrade(coins, creatureAt(7, {101, 200, 7}));
                  g_game.requestTrade(coins, nullptr);
                  g_game.inspectNpcTrade(coins);
                  g_game.inspectNpcTrade(apple);
                  g_game.buyItem(coins, 2, true, false);
                  g_game.sellItem(apple, 3, true);
                  g_game.closeNpcTrade();
              }),
              "7D 64 00 C8 00 07 64 00 02 07 00 00 00 | 79 64 00 1E | 79 69 00 01 | 7A 64 00 1E 02 01 00 | "
              "7B 69 00 00 03 01 | 7C");
}

TEST_F(GameActionsTest, QuickLootWithoutAnItemNamesNothing)
{
    startSession(1332, {});
    // After 8F comes the variant, then five bytes of position. Variant 1 adds an id and a stack
    // position, zeros without an item and FF for an item that lies nowhere. Variant 2 ends after
    // the position.
    EXPECT_EQ(sent([] {
                  g_game.sendQuickLoot(1, nullptr);
                  g_game.sendQuickLoot(1, Item::create(Coins));
                  g_game.sendQuickLoot(2, Item::create(Coins));
              }),
              "8F 01 00 00 00 00 00 00 00 00 | 8F 01 00 00 00 00 00 64 00 FF | 8F 02 00 00 00 00 00");
    // Before 1332 no variant byte goes out, but the whole-tile variant still names no item.
    startSession(1331, {});
    // The first body is shorter though its first byte no longer tells the variant, so the length
    // alone shows which one was sent.
    EXPECT_EQ(sent([] {
                  g_game.sendQuickLoot(2, Item::create(Coins));
                  g_game.sendQuickLoot(1, Item::create(Coins));
              }),
              "8F 00 00 00 00 00 | 8F 00 00 00 00 00 64 00 FF");
}

TEST_F(GameActionsTest, TalkNeedsATextAndPrivateTalkAReceiver)
{
    startSession(1100, {});
    // The first four calls lack a text or a name and send nothing. Of the others, private talk
    // puts the receiver before the text and channel talk the channel id in two bytes.
    EXPECT_EQ(sentByLua(R"(
        g_game.talk("")
        g_game.talkPrivate(5, "", "hi")
        g_game.openPrivateChannel("")
        g_game.inviteToOwnChannel("")
        g_game.talk("hi")
        g_game.talkPrivate(5, "Bob", "hi")
        g_game.talkChannel(7, 3, "hi")
        g_game.joinChannel(3)
    )"),
              "96 01 02 00 68 69 | 96 05 03 00 42 6F 62 02 00 68 69 | 96 07 03 00 02 00 68 69 | 98 03 00");
}

TEST_F(GameActionsTest, TheLocalPlayerSendsItsTypingOnlyWhileTheGameCanAct)
{
    startSession(1100, {});
    // setTyping() sends nothing by itself; sendTyping() sends the state at that moment, so two
    // calls of each give two messages.
    EXPECT_EQ(sentByLua(R"(
        local player = g_game.getLocalPlayer()
        player:setTyping(true)
        player:sendTyping()
        player:setTyping(false)
        player:sendTyping()
    )"),
              "38 01 | 38 00");
    // After the death the session is still there but the player can no longer act, and the call is
    // dropped without an error.
    g_game.processDeath(0, 0);
    EXPECT_EQ(sentByLua("g_game.getLocalPlayer():sendTyping()"), "");
}

TEST_F(GameActionsTest, ScriptsReachTheActionsAndNothingIsSentOffline)
{
    startSession(1100, {});
    // Worn in slot 1, the helmet is named by x 65535, y 1 and z 0 in the rotate, wrap and look
    // messages.
    g_game.processInventoryChange(1, Item::create(Helmet));
    EXPECT_EQ(sentByLua(R"(
        local helmet = g_game.getLocalPlayer():getInventoryItem(1)
        g_game.rotate(helmet)
        g_game.wrap(helmet)
        g_game.look(helmet, false)
        g_game.requestItemInfo(helmet, 5)
        g_game.acceptTrade()
        g_game.rejectTrade()
        g_game.inspectTrade(true, 2)
        g_game.stashWithdraw(100, 4, 1)
    )"),
              "85 FF FF 01 00 00 65 00 00 | 8B FF FF 01 00 00 65 00 00 | 8C FF FF 01 00 00 65 00 00 | "
              "F3 00 65 00 05 | 7F | 80 | 7E 01 02 | 28 03 64 00 04 00 00 00 01");
    events();
    // From here on the same kind of calls, which sent messages above, must send nothing.
    g_game.processDeath(0, 0);
    EXPECT_EQ(sent([] {
                  g_game.talk("hi");
                  g_game.useInventoryItem(Apple);
                  g_game.acceptTrade();
              }),
              "");
}

TEST_F(GameActionsTest, PartiesReportsDialogsAndQuestsSendTheirValues)
{
    startSession(1100, {});
    // Nine calls give eight messages, as inspecting id 0 is skipped. Two messages turn the
    // arguments round: editList() sends the 5 before the four-byte id, and inspectCharacter()
    // sends the 1 before the 7. The bug report has a category byte 03 before its text.
    EXPECT_EQ(sentByLua(R"(
        g_game.partyInvite(7)
        g_game.partyShareExperience(true)
        g_game.sendPartyAnalyzerPriceValue()
        g_game.reportBug("bug")
        g_game.editList(0x01020304, 5, "a")
        g_game.answerModalDialog(9, 1, 2)
        g_game.reportRuleViolation("Bob", 1, 2, "c", "s", 0x0102, true)
        g_game.inspectCharacter(0, 1)
        g_game.inspectCharacter(7, 1)
    )"),
              "A3 07 00 00 00 | A8 01 | 2B 02 | E6 03 03 00 62 75 67 | 8A 05 04 03 02 01 01 00 61 | F9 09 00 00 00 01 02 | "
              "E7 03 00 42 6F 62 01 02 01 00 63 01 00 73 02 01 01 | CE 01 07 00 00 00");
    // Older servers: a trailing zero after sharing, no category in a bug report.
    startSession(860, {});
    EXPECT_EQ(sent([] {
                  g_game.partyShareExperience(false);
                  g_game.reportBug("bug");
              }),
              "A8 00 00 | E6 03 00 62 75 67");
}

TEST_F(GameActionsTest, TheVipListChangesOnlyForListedPlayers)
{
    startSession(1100, {52});
    // Puts Bob on the list as player 7. Calls for player 8, who is not listed, send nothing.
    g_game.processVipAdd(7, "Bob", 1, "", 0, false, {});
    events();
    EXPECT_EQ(sent([] {
                  g_game.addVip("");
                  g_game.addVip("Ann");
                  g_game.removeVip(8);
                  g_game.editVip(8, "x", 1, true, {1});
                  // Without the groups feature the groups stay in the client's copy only.
                  g_game.editVip(7, "friend", 2, true, {1, 4});
                  g_game.editVipGroups(9, 1, "x");
                  // Action 2 is sent, while the unknown action 9 above is dropped.
                  g_game.editVipGroups(2, 1, "x");
              }),
              "DC 03 00 41 6E 6E | DE 07 00 00 00 06 00 66 72 69 65 6E 64 02 00 00 00 01 | DF 02 01 01 00 78");
    // The message for Bob ends after the flag, so the groups can be seen in the client's list
    // alone.
    EXPECT_EQ(g_game.getVips().at(7).groups, (std::vector<uint8_t>{1, 4}));
    // Scripts get each entry as a list counted from 1: the name first, the description third and
    // the groups sixth.
    EXPECT_EQ(runLua("local vip = g_game.getVips()[7] assert(vip[1] == 'Bob' and vip[3] == 'friend' and vip[6][2] == 4)"), "");
    EXPECT_EQ(sent([] { g_game.removeVip(7); }), "DD 07 00 00 00");
    // The client removes the entry itself and does not wait for an answer.
    EXPECT_TRUE(g_game.getVips().empty());
}

TEST_F(GameActionsTest, TooLongTalkIsRefusedAndAModeWithoutACodeKeepsItsReceiverOrChannel)
{
    startSession(1100, {});
    // Mode 48 has no code from protocol 1055 on.
    EXPECT_EQ(sent([] {
                  // One character more than the 255 that still pass; the text is refused with a
                  // log message and not cut short.
                  g_game.talk(std::string(256, 'a'));
                  // The mode goes out as FF, and the name still stands before the text. Without it
                  // the receiver would be lost.
                  g_game.talkPrivate(48, "Bob", "hi");
              }),
              "96 FF 03 00 42 6F 62 02 00 68 69");
    EXPECT_EQ(log.count("message too large"), 1);
    // Nor has channel mode 6 in the codes of protocols 740 to 839.
    buildMessageModesMap(740);
    // The channel id 0x0102 must follow the FF as 02 01, or the text would be read from the wrong
    // place.
    EXPECT_EQ(sent([] { g_game.talkChannel(6, 0x0102, "hi"); }), "96 FF 02 01 02 00 68 69");
    // The table of codes is shared and not part of the session, so it is set back to the running
    // version.
    buildMessageModesMap(g_game.getProtocolVersion());
}

TEST_F(GameActionsTest, ADebugReportNeedsOnlyAProtocol)
{
    // Without a protocol there is nothing to send it with.
    ASSERT_FALSE(g_game.getProtocolGame());
    // Nothing to compare here; the call just has to return without a protocol.
    g_game.debugReport("a", "b", "c", "d");
    useVersion(1100);
    loginAndTakeLoginMessage();
    // The login has begun but the game is not running yet. In this state the debug report goes out
    // and the bug report does not.
    ASSERT_TRUE(g_game.isLogging());
    EXPECT_EQ(sent([] {
                  g_game.debugReport("a", "b", "c", "d");
                  g_game.reportBug("bug");
              }),
              "E8 01 00 61 01 00 62 01 00 63 01 00 64");
}

TEST_F(GameActionsTest, CharacterPagesTrackedQuestsAndExivaOptions)
{
    startBlockFrameSession(1410);
    // More quests than the one-byte count can hold. The first 255 are sent with the count FF, the
    // rest are left out.
    std::vector<uint16_t> quests(300, 0x0102);
    std::string trackedIds;
    for(int i = 0; i < 255; ++i)
        trackedIds += " 02 01";
    EXPECT_EQ(sent([&] {
                  // Type 3 carries the two further values, 02 01 and 04 03. Type 1 ends after the
                  // type, even though the same values are passed.
                  g_game.requestCharacterInfo(7, 3, 0x0102, 0x0304);
                  g_game.requestCharacterInfo(7, 1, 0x0102, 0x0304);
                  g_game.sendRequestTrackerQuestLog(quests, true, false, 3);
                  // The server has not offered exiva options.
                  g_game.sendExivaOptions(1, 0, 1, 0, 1, 0, {"a"}, {}, {}, {});
              }),
              "E5 07 00 00 00 03 02 01 04 03 | E5 07 00 00 00 01 | D0 FF" + trackedIds + " 01 00 03");
    g_game.setCanUseExivaOptions(true);
    // Scripts pass the flags as booleans (any value but a number, by its truth).
    EXPECT_EQ(sentByLua(R"(g_game.sendExivaOptions(true, false, 1, nil, 'yes', false, {"a"}, {}, {"b", "c"}, {}))"),
              "CA 01 00 01 00 01 00 01 00 01 00 61 00 00 02 00 01 00 62 01 00 63 00 00");
    // A number goes out as it is.
    EXPECT_EQ(sentByLua(R"(g_game.sendExivaOptions(0, 2, 1, 0, 0, 0, {}, {}, {}, {}))"),
              "CA 00 02 01 00 00 00 00 00 00 00 00 00 00 00");
}

TEST_F(GameActionsTest, AnOutfitChangeCarriesTheFieldsOfItsVersionAndFeatures)
{
    const std::string outfit = "g_game.changeOutfit({type = 0x0182, head = 1, body = 2, legs = 3, feet = 4, addons = 3, mount = 5})";
    startSession(1280, {42, 44, 12});
    // Type 0x0182 in two bytes, the four colours, the addons 03 and the mount 05 00.
    EXPECT_EQ(sentByLua(outfit), "D3 82 01 01 02 03 04 03 05 00");
    startSession(1100, {});
    // Without the features the type shrinks to its low byte 82, so the 01 after it is already the
    // head colour. Addons and mount are left out.
    EXPECT_EQ(sentByLua(outfit), "D3 82 01 02 03 04");
    // From 1334 the mounted flag comes even without mounts.
    startSession(1334, {42});
    // Feature 42 brings back the two-byte type, but neither the addons 3 nor the mount 5 is sent.
    EXPECT_EQ(sentByLua(outfit), "D3 00 82 01 01 02 03 04 00 00");
}
