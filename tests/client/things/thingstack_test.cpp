#include <gtest/gtest.h>

#include <vector>

#include "client/things/thing.h"
#include "client/things/tile/thingstack.h"

namespace {

bool inRoom(const ThingStack& stack, const ThingStackRoom& room)
{
    return reinterpret_cast<const std::byte*>(stack.data()) == room.bytes;
}

std::vector<ThingPtr> makeThings(int count)
{
    std::vector<ThingPtr> things;
    for(int i = 0; i < count; ++i)
        things.push_back(std::make_shared<Thing>());
    return things;
}

// A stack starts in its room, leaves it (keeping its things in order) when it outgrows it, and
// takes it again when it shrinks to fit.
TEST(ThingStackTest, OutgrowsItsRoomAndTakesItBack)
{
    const std::vector<ThingPtr> things = makeThings(9);
    ThingStackRoom room;
    {
        ThingStack stack{ThingStackAllocator<ThingPtr>(&room)};
        stack.reserve(ThingStackRoom::Things);
        for(std::size_t i = 0; i < ThingStackRoom::Things; ++i)
            stack.insert(stack.begin(), things[i]);
        EXPECT_TRUE(inRoom(stack, room));
        EXPECT_TRUE(room.used);

        for(std::size_t i = ThingStackRoom::Things; i < things.size(); ++i)
            stack.insert(stack.begin() + 2, things[i]);
        EXPECT_FALSE(inRoom(stack, room));
        EXPECT_FALSE(room.used);
        const std::vector<ThingPtr> expected{things[3], things[2], things[8], things[7], things[6],
                                             things[5], things[4], things[1], things[0]};
        EXPECT_EQ(std::vector<ThingPtr>(stack.begin(), stack.end()), expected);

        stack.erase(stack.begin() + 2, stack.end() - 1);
        stack.shrink_to_fit();
        EXPECT_TRUE(inRoom(stack, room));
        EXPECT_EQ(std::vector<ThingPtr>(stack.begin(), stack.end()), (std::vector<ThingPtr>{things[3], things[2], things[0]}));
    }
    EXPECT_FALSE(room.used);
    for(const ThingPtr& thing : things)
        EXPECT_EQ(thing.use_count(), 1);
}

// A copy of a stack (as the script bindings make) lives on the heap and leaves the room to the
// original.
TEST(ThingStackTest, CopyTakesNoRoom)
{
    const std::vector<ThingPtr> things = makeThings(3);
    ThingStackRoom room;
    ThingStack stack{ThingStackAllocator<ThingPtr>(&room)};
    stack.reserve(ThingStackRoom::Things);
    stack.assign(things.begin(), things.end());

    const ThingStack copy = stack;
    EXPECT_FALSE(inRoom(copy, room));
    EXPECT_TRUE(inRoom(stack, room));
    stack.clear();
    stack.push_back(things[2]);
    EXPECT_EQ(std::vector<ThingPtr>(copy.begin(), copy.end()), things);

    ThingStack assigned;
    assigned = copy;
    EXPECT_EQ(std::vector<ThingPtr>(assigned.begin(), assigned.end()), things);
    EXPECT_TRUE(inRoom(stack, room));
}

} // namespace
