#include <gtest/gtest.h>

#include <string>

#include "client/game/support/creaturetest.h"
#include "support/logsince.h"

using namespace creaturetest;

namespace {

class CreatureBindingsTest : public CreatureTest
{};

} // namespace

// A creature of speed 220 standing on a ground of speed 150 with a ground of speed 300 north of
// it and nothing east: a step takes 700 ms on the first, 1400 ms on the second and 700 ms where
// no tile is (the default ground speed). The direction only chooses the target tile.
TEST_F(CreatureBindingsTest, StepDurationsFollowTheCallRules)
{
    g_map.addThing(assetgen::makeItem(Ground), Position(100, 100, 7), -1);
    g_map.addThing(assetgen::makeItem(SlowGround), Position(100, 99, 7), -1);
    auto c = creature(7);
    place(c, Position(100, 100, 7));
    c->setSpeed(220);
    ASSERT_EQ(c->getStepDuration(false, Krv::InvalidDirection), 700);
    ASSERT_EQ(c->getStepDuration(false, Krv::North), 1400);

    const struct
    {
        const char* call;
        const char* result;
        int warnings;
    } cases[] = {
        // A missing or nil direction reads as North, as every missing number does.
        {"c:getStepDuration()", "1400", 0},
        {"c:getStepDuration(false)", "1400", 0},
        {"c:getStepDuration(false, nil)", "1400", 0},
        {"c:getStepDuration(false, 0)", "1400", 0},
        {"c:getStepDuration(true, 1)", "700", 0},
        {"c:getStepDuration(false, 8)", "700", 0},   // the last step's destination: the creature's tile
        {"c:getStepDuration(false, 256)", "1400", 0}, // a direction keeps its low 8 bits
        {"c:getStepDuration(false, 44)", "700", 0},  // no direction at all: the creature's own tile
        {"Creature.getStepDuration(nil)", "0", 1},
        {"Creature.getStepDuration(Item.create(0), false, 0)", "0", 1},
        {"select(2, pcall(Creature.getStepDuration, 5)):match(\"attempt to cast a 'number' lua value to '\") ~= nil", "true", 0},
        {"select(2, pcall(Creature.getStepDuration, c, false, 'north')):match(\"attempt to cast a 'string' lua value\") ~= nil",
         "true", 0},
    };
    ASSERT_EQ(push_luavalue(c), 1);
    g_lua.setGlobal("c");
    for(const auto& one : cases) {
        LogSince log;
        log.mark();
        EXPECT_EQ(evalLua<std::string>(std::string("return tostring(") + one.call + ")"), one.result) << one.call;
        EXPECT_EQ(log.count("member function call skipped because the passed object is nil"), one.warnings) << one.call;
    }
}
