/*
 * Drives a Container through the calls that add, remove and update items, and checks which events
 * reach Lua, in what order, and what size, item count and slot positions remain. Each test gets
 * its container from make, which also publishes it as the Lua global c and starts an empty event
 * list. The size counts the whole container while the item count covers the held page, so the two
 * can differ.
 */
#include <gtest/gtest.h>

#include "client/game/container.h"
#include "client/lua/tilebindings.h"
#include "client/things/support/thingtexturetest.h"
#include "support/luaeval.h"

using namespace assetgen;

namespace {

constexpr uint16_t Apple = 100;
constexpr uint16_t Pear = 101;

class ContainerTest : public ThingTextureTest
{
protected:
    void SetUp() override
    {
        ThingTextureTest::SetUp();
        load({{{DatThing{}, DatThing{}}}}, {patterned(1)});
        registerTileLuaInterface();
    }

    // A container of `held` apples, which logs its events to the Lua list `events`.
    ContainerPtr make(uint8_t id, uint8_t capacity, int held, bool paged = false, uint16_t size = 0,
                      uint16_t firstIndex = 0)
    {
        auto container = std::make_shared<Container>(id, capacity, "bag", Item::create(Apple), false, true, paged,
                                                     size ? size : uint16_t(held), firstIndex);
        for(int i = 0; i < held; ++i)
            container->appendItem(Item::create(Apple));
        container->updateItemsPositions();
        g_lua.pushObject(container);
        g_lua.setGlobal("c");
        // The handlers are set after the apples went in, so the list holds only what the test
        // itself causes.
        evalLua<bool>(R"(
            events = {}
            local function log(text) events[#events + 1] = text end
            c.onSizeChange = function(self, size) log('size ' .. size) end
            c.onAddItem = function(self, slot, item) log('add ' .. slot .. ' ' .. item:getId()) end
            c.onRemoveItem = function(self, slot, item) log('remove ' .. slot .. ' ' .. item:getId()) end
            c.onUpdateItem = function(self, slot, item, old) log('update ' .. slot .. ' ' .. item:getId() .. ' ' .. old:getId()) end
            return true
        )");
        return container;
    }

    static std::string events() { return evalLua<std::string>("return table.concat(events, ', ')"); }

    // Every held item sits at its own slot of this container.
    static void expectPositions(const Container& container)
    {
        // Comparing z with the slot works only for slots below 256, as z is a single byte.
        const auto items = container.getItems();
        for(std::size_t slot = 0; slot < items.size(); ++slot) {
            EXPECT_EQ(items[slot]->getPosition(), container.getSlotPosition(int(slot))) << "slot " << slot;
            EXPECT_EQ(items[slot]->getPosition().z, slot);
        }
    }
};

} // namespace

TEST_F(ContainerTest, AddingToAFullPageDropsItsLastItemFirst)
{
    const ContainerPtr bag = make(3, 20, 20);
    bag->onAddItem(Item::create(Pear), 0);
    // The 19 is a passing value: the page gives up slot 19, but the container still has that item,
    // so the size ends at 20 + 1 = 21 with 20 items held.
    EXPECT_EQ(events(), "size 19, remove 19 100, size 21, add 0 101");
    EXPECT_EQ(bag->getSize(), 21);
    EXPECT_EQ(bag->getItemsCount(), 20);
    EXPECT_EQ(bag->getItem(0)->getId(), Pear);
    EXPECT_EQ(bag->getItem(0)->getPosition().y, 67);
    expectPositions(*bag);
}

TEST_F(ContainerTest, RemovingWithALastItemMovesItIntoTheLastSlot)
{
    const ContainerPtr bag = make(64, 5, 5, true, 9);
    bag->onRemoveItem(3, Item::create(Pear));
    // The new item is added before the old one goes, hence 9, 10, 8. Its event already names slot
    // 4, where it rests once the removal has shifted the rest.
    EXPECT_EQ(events(), "size 10, add 4 101, size 8, remove 3 100");
    EXPECT_EQ(bag->getSize(), 8);
    EXPECT_EQ(bag->getItem(4)->getId(), Pear);
    // The container id is combined with 64 by a bitwise or: id 3 gives 67 above, while id 64 stays
    // 64 and does not become 128.
    EXPECT_EQ(bag->getItem(4)->getPosition().y, 64);
    expectPositions(*bag);
}

TEST_F(ContainerTest, PagesBeyondTheHeldOneOnlyChangeTheSize)
{
    // The page holds slots 8 to 15 of 30 items, so the three calls below, at 18, 16 and 28, all
    // lie past it.
    const ContainerPtr bag = make(1, 8, 8, true, 30, 8);
    bag->onRemoveItem(8 + 10, nullptr);
    bag->onAddItem(Item::create(Pear), 8 + 8); // the slot just past the page
    bag->onAddItem(Item::create(Pear), 8 + 20);
    EXPECT_EQ(events(), "size 29, size 30, size 31");
    EXPECT_EQ(bag->getItemsCount(), 8);
}

TEST_F(ContainerTest, SlotsOutsideThePageAreRefused)
{
    // The size of 0 becomes 4 here, which is the size expected at the end.
    const ContainerPtr bag = make(2, 20, 4, false, 0, 0);
    const ContainerPtr paged = make(3, 20, 4, true, 40, 20);
    bag->onAddItem(Item::create(Pear), 500);
    bag->onAddItem(Item::create(Pear), 5);
    bag->onRemoveItem(500, nullptr);
    bag->onRemoveItem(-1, nullptr);
    bag->onUpdateItem(4, Item::create(Pear));
    paged->onAddItem(Item::create(Pear), 19); // before the first index
    paged->onRemoveItem(19, nullptr);
    EXPECT_EQ(events(), "");
    // Five refused calls on the first container and two on the paged one, with one error each.
    EXPECT_EQ(errors().size(), 7u);
    for(const std::string& line : errors())
        EXPECT_NE(line.find("slot not found"), std::string::npos) << line;
    EXPECT_EQ(bag->getItemsCount(), 4);
    EXPECT_EQ(bag->getSize(), 4);
    EXPECT_EQ(paged->getSize(), 40);
}

TEST_F(ContainerTest, AContainerWithoutCapacityCountsEachAddOnce)
{
    // With a capacity of 0 no item is pushed out to make room, so size and item count grow
    // together.
    const ContainerPtr bag = make(4, 0, 0);
    bag->onAddItem(Item::create(Pear), 0);
    bag->onAddItem(Item::create(Apple), 0);
    EXPECT_EQ(bag->getSize(), 2);
    EXPECT_EQ(bag->getItemsCount(), 2);
}

TEST_F(ContainerTest, UpdatesReplaceTheItemInPlace)
{
    const ContainerPtr bag = make(5, 20, 3);
    bag->onUpdateItem(1, Item::create(Pear));
    EXPECT_EQ(events(), "update 1 101 100");
    EXPECT_EQ(bag->getItem(1)->getPosition(), bag->getSlotPosition(1));
}

TEST_F(ContainerTest, ScriptsReadThePage)
{
    make(6, 20, 3, false, 0, 0);
    // Slot 258 lies far beyond the three held items and still gets a position: y is 6 | 64 = 70
    // and z wraps to 258 - 256 = 2.
    EXPECT_EQ(evalLua<std::string>(R"(
        local pos = c:getSlotPosition(258)
        return string.format('%s %s %d %d %s %d %d %d %d %s', tostring(c:getItem(-1)), tostring(c:getItem(3)),
                             c:getItemsCount(), #c:getItems(), c:getName(), c:getId(), c:getCapacity(), pos.y, pos.z,
                             tostring(c:hasPages()))
    )"),
              "nil nil 3 3 bag 6 20 70 2 false");
}
