/*
 * Drives the game's container handling, by direct process calls and inside a session with the test
 * world, and checks what Lua scripts hear of it and in which order. SetUp() installs handlers that
 * append to eventLog; events() returns the entries gathered since its last call, so a bare
 * events() drops what the preparation caused. Containers are keyed by id, and their items carry id
 * and slot in their position. Several cases let a closing handler look at the game or log in again
 * while the session is ending.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/game/game.h"
#include "support/logsince.h"
#include "support/testworld/playersessiontest.h"

using namespace testworld;

namespace {

// The game's open containers, with the scripts' onOpen and onClose written into the event line.
class GameContainersTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        // runLua() returns the error text, so an empty string means that the handlers were
        // defined.
        ASSERT_EQ(runLua(R"(
            function Container:onOpen(previous)
                eventLog[#eventLog + 1] = "open " .. self:getName() .. " " .. (previous and previous:getName() or "nil")
            end
            function Container:onClose() eventLog[#eventLog + 1] = "close " .. self:getName() end
            function Container:onAddItem(slot, item) eventLog[#eventLog + 1] = "add " .. slot .. " " .. item:getId() end
        )"),
                  "");
    }

    void enterGame()
    {
        // The version comes before the login because it cannot be changed while online.
        useVersion(1100);
        loginAndTakeLoginMessage();
        world.send(messages::enterGame());
        ASSERT_TRUE(pumpUntil([] { return g_game.isOnline(); }));
    }

    // Opens a container with room for four items on a single page: the total size equals the
    // number of items given and the first index is 0.
    static void open(uint8_t id, const std::string& name, int items = 1)
    {
        std::vector<ItemPtr> list;
        for(int i = 0; i < items; ++i)
            list.push_back(Item::create(Apple));
        g_game.processOpenContainer(id, Item::create(Coins), name, 4, false, list, true, false, uint16_t(items), 0);
    }
};

} // namespace

TEST_F(GameContainersTest, ReopeningAnIdOpensTheNewWindowBeforeTheOldOneCloses)
{
    // Two items, so that slot 1 exists. Its position is 65535, then 0x40 plus the id 2, which is
    // 0x42, then the slot.
    open(2, "bag", 2);
    const ContainerPtr bag = g_game.getContainer(2);
    ASSERT_TRUE(bag);
    // Items sit at their container slot.
    EXPECT_EQ(bag->getItem(1)->getPosition(), Position(65535, 0x42, 1));
    open(2, "backpack");
    EXPECT_EQ(events(), "open bag nil; open backpack bag; close bag");
    EXPECT_TRUE(bag->isClosed());
    EXPECT_EQ(g_game.getContainer(2)->getName(), "backpack");
    EXPECT_EQ(runLua("assert(g_game.getContainer(2):getName() == 'backpack' and g_game.getContainers()[2] ~= nil and "
                     "g_game.getContainer(1) == nil)"),
              "");
}

TEST_F(GameContainersTest, ItemEventsAndClosesOfIdsWithoutAContainerDoNothing)
{
    open(0, "bag");
    g_game.processContainerAddItem(0, Item::create(Coins), 0);
    // Id 5 is never opened: the four calls for it must leave no event and create no container.
    g_game.processContainerAddItem(5, Item::create(Coins), 0);
    g_game.processContainerUpdateItem(5, 0, Item::create(Coins));
    g_game.processContainerRemoveItem(5, 0, nullptr);
    g_game.processCloseContainer(5);
    EXPECT_EQ(events(), "open bag nil; add 0 100");
    EXPECT_EQ(g_game.getContainers().size(), 1u);
    g_game.processCloseContainer(0);
    EXPECT_EQ(events(), "close bag");
    EXPECT_TRUE(g_game.getContainers().empty());
}

TEST_F(GameContainersTest, TheSessionsEndClosesEveryContainer)
{
    enterGame();
    open(1, "bag");
    open(7, "quiver");
    events();
    g_game.processDisconnect();
    EXPECT_EQ(events(), "onGameEnd; close bag; close quiver");
    EXPECT_TRUE(g_game.getContainers().empty());
}

TEST_F(GameContainersTest, AnInventoryChangeMovesTheItemIntoItsSlot)
{
    const ItemPtr helmet = Item::create(Helmet);
    // Without a local player only the item's position changes.
    g_game.processInventoryChange(1, helmet);
    EXPECT_EQ(helmet->getPosition(), Position(65535, 1, 0));
}

TEST_F(GameContainersTest, ItemsFindTheOpenContainerThatHoldsThem)
{
    open(3, "bag", 2);
    // Three lookups: the item in slot 1 of container 3 finds it; y 0x40 + 7 names container 7,
    // which is not open; y 0x43 would name container 3, but x 100 is not the 65535 that container
    // positions have.
    EXPECT_EQ(runLua(R"(
        local bag = g_game.getContainer(3)
        assert(bag:getItem(1):getParentContainer() == bag)
        local loose = Item.create(0)
        loose:setPosition({x = 65535, y = 0x40 + 7, z = 0}, 0)
        assert(loose:getParentContainer() == nil)
        loose:setPosition({x = 100, y = 0x43, z = 7}, 0)
        assert(loose:getParentContainer() == nil)
        local ids = {}
        for id in pairs(g_game.getContainers()) do ids[#ids + 1] = id end
        assert(#ids == 1 and ids[1] == 3, #ids)
    )"),
              "");
}

TEST_F(GameContainersTest, ALoginThatAClosingContainerStartsAtTheSessionsEndIsKept)
{
    enterGame();
    open(1, "bag");
    // The handler puts the recorded one back before anything else, so a close during the inner
    // login would only be logged and not log in again. cancelLogin() clears the way for
    // loginWorld(), which refuses while a login or a game is active.
    ASSERT_EQ(runLua(fmt::format(R"(
        local record = Container.onClose
        function Container:onClose()
            Container.onClose = record
            g_game.cancelLogin()
            g_game.loginWorld("account", "secret", "Inner", "127.0.0.1", {}, "Squire", "", "", "")
        end)",
                                 world.port())),
              "");
    g_game.processDisconnect();
    // Drops the world's end of the old connection, so that what is accepted next belongs to the
    // login made in the handler.
    world.close();
    ASSERT_TRUE(world.accept());
    const auto loginMessage = world.receive();
    ASSERT_TRUE(loginMessage.has_value());
    EXPECT_NE(loginMessage->find("Squire"), std::string::npos);
    EXPECT_TRUE(g_game.isLogging());
    EXPECT_EQ(g_game.getCharacterName(), "Squire");
    EXPECT_EQ(g_game.getWorldName(), "Inner");
    ASSERT_TRUE(g_game.getLocalPlayer());
    EXPECT_EQ(g_game.getLocalPlayer()->getName(), "Squire");
}

TEST_F(GameContainersTest, TheContainersThatTheSessionsEndClosesStillSeeItsLists)
{
    enterGame();
    open(1, "bag");
    // Two GM actions and one vip, which the handler counts while closing; the lists are empty only
    // afterwards.
    g_game.processGMActions({1, 2});
    g_game.processVipAdd(7, "Friend", 1, "", 0, false, {});
    ASSERT_EQ(runLua(R"(
        function Container:onClose()
            local vips = 0
            for _ in pairs(g_game.getVips()) do vips = vips + 1 end
            eventLog[#eventLog + 1] = "close " .. self:getName() .. " gm " .. #g_game.getGMActions() .. " vips " .. vips
        end)"),
              "");
    events();
    g_game.processDisconnect();
    EXPECT_EQ(events(), "onGameEnd; close bag gm 2 vips 1");
    EXPECT_TRUE(g_game.getGMActions().empty());
    EXPECT_TRUE(g_game.getVips().empty());
}

// Each container the session's end closes sees every container still listed, and is told once,
// also when a handler starts a new session (whose reset closes the others) meanwhile.
TEST_F(GameContainersTest, EachContainerTheSessionsEndClosesSeesThemAllListedAndIsToldOnce)
{
    // The expected event line is the same in both rounds: the login made by bag's handler must
    // neither close quiver and pouch early nor have them told twice.
    for(const bool relogin : {false, true}) {
        SCOPED_TRACE(relogin ? "a handler logs in again" : "plain");
        enterGame();
        open(1, "bag");
        open(7, "quiver");
        open(9, "pouch");
        // fmt writes a bool as true or false, which is also its Lua spelling. The handler clears
        // relogin before it logs in, so the other two closes start no further logins.
        ASSERT_EQ(runLua(fmt::format(R"(
            relogin = {}
            function Container:onClose()
                local listed = 0
                for _ in pairs(g_game.getContainers()) do listed = listed + 1 end
                eventLog[#eventLog + 1] = "close " .. self:getName() .. " sees " .. listed
                if relogin then
                    relogin = false
                    g_game.cancelLogin()
                    g_game.loginWorld("account", "secret", "Inner", "127.0.0.1", {}, "Squire", "", "", "")
                end
            end)",
                                     relogin, world.port())),
                  "");
        events();
        g_game.processDisconnect();
        EXPECT_EQ(events(), "onGameEnd; close bag sees 3; close quiver sees 3; close pouch sees 3");
        EXPECT_TRUE(g_game.getContainers().empty());
        // Ends the login that the second round leaves pending; in the plain round there is none to
        // end.
        g_game.cancelLogin();
        world.close();
    }
}

// The total size counts the items of the other pages: an item pushed off a full page, or one that
// moves up into it, is still in the container.
TEST_F(GameContainersTest, ThePushedAndTheMovedUpItemStayCountedInTheTotalSize)
{
    ASSERT_EQ(runLua(R"(
        function Container:onAddItem(slot, item) eventLog[#eventLog + 1] = "add " .. slot .. " " .. item:getId() end
        function Container:onRemoveItem(slot, item) eventLog[#eventLog + 1] = "remove " .. slot .. " " .. item:getId() end
        function Container:onSizeChange(size) eventLog[#eventLog + 1] = "size " .. size end
    )"),
              "");
    // A full page of four apples from index 8 of twenty items.
    std::vector<ItemPtr> apples;
    for(int i = 0; i < 4; ++i)
        apples.push_back(Item::create(Apple));
    // Capacity 4, total size 20 and first index 8: the page shows indexes 8 to 11 as slots 0 to 3.
    g_game.processOpenContainer(3, Item::create(Coins), "box", 4, false, apples, true, true, 20, 8);
    events();
    // Index 9 is slot 9 - 8 = 1. The page is full, so the apple in slot 3 goes first, which takes
    // the size to 19; the final 21 counts both that apple, now on the next page, and the new item.
    g_game.processContainerAddItem(3, Item::create(Coins), 9);
    EXPECT_EQ(events(), "size 19; remove 3 105; size 21; add 1 100");
    g_game.processContainerAddItem(3, Item::create(Coins), 12);
    EXPECT_EQ(events(), "size 22") << "slot 4 of a page of four is on the next page";
    // The last argument is the item that moves up from the next page. It enters slot 3 with a
    // passing size of 23; then 21 follows, which is 22 less the one item removed from slot 1.
    g_game.processContainerRemoveItem(3, 9, Item::create(Coins));
    EXPECT_EQ(events(), "size 23; add 3 100; size 21; remove 1 100");
    EXPECT_EQ(g_game.getContainer(3)->getSize(), 21);

    LogSince log;
    log.mark();
    // Index 7 lies before the page that starts at 8. Container 4 below holds one item, so index 2
    // would leave a gap at slot 1. Both are logged and not added.
    g_game.processContainerAddItem(3, Item::create(Coins), 7);
    g_game.processOpenContainer(4, Item::create(Coins), "bag", 4, false, {Item::create(Apple)}, true, false, 1, 0);
    events();
    g_game.processContainerAddItem(4, Item::create(Coins), 2);
    EXPECT_EQ(events(), "") << "before the page and past its last item";
    EXPECT_EQ(log.count("slot not found"), 2);
}
