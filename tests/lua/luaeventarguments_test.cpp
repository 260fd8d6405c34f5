#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "luatest.h"

namespace {

// Each case fires g_game.onArgs with some engine values; the handler keeps what it received
// ('n' values in 'args') and the check is a Lua expression over them.
struct ArgumentCase
{
    std::string name;
    std::function<void()> fire;
    std::string check;
};

void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << c.name; }

template<typename... T>
std::function<void()> fire(T... args)
{
    return [=] { g_lua.callGlobalField("g_game", "onArgs", args...); };
}

using WidgetPtr = std::shared_ptr<Widget>;

class EventArgumentsTest : public LuaTest, public ::testing::WithParamInterface<ArgumentCase>
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        registerTestClasses();
        run("g_game = { onArgs = function(...) n = select('#', ...) args = { ... } end }");
    }
};

TEST_P(EventArgumentsTest, EngineValuesArriveAsTheirLuaValues)
{
    const ArgumentCase& c = GetParam();
    c.fire();
    EXPECT_EQ(g_lua.stackSize(), 0);
    EXPECT_TRUE(eval<bool>("return " + c.check)) << c.check;
}

const auto widget = [] { return std::make_shared<Widget>(); };

INSTANTIATE_TEST_SUITE_P(
    Kinds, EventArgumentsTest,
    ::testing::Values(
        ArgumentCase{"NoArguments", fire(), "n == 0"},
        ArgumentCase{"SmallIntegers", fire(uint8_t(255), uint16_t(65535), int32_t(-7)),
                     "n == 3 and args[1] == 255 and args[2] == 65535 and args[3] == -7"},
        // Unsigned 32-bit values never turn negative.
        ArgumentCase{"Unsigned32", fire(std::numeric_limits<uint32_t>::max()), "args[1] == 4294967295"},
        ArgumentCase{"Unsigned64HighBit", fire(uint64_t(1) << 63), "args[1] == 2^63"},
        ArgumentCase{"Signed64", fire(int64_t(-5000000000)), "args[1] == -5000000000"},
        // Beyond 2^53 a 64-bit value is the nearest double.
        ArgumentCase{"Unsigned64Rounded", fire((uint64_t(1) << 53) + 1), "args[1] == 2^53"},
        ArgumentCase{"DoubleAndBool", fire(0.25, false), "n == 2 and args[1] == 0.25 and args[2] == false"},
        ArgumentCase{"StringWithZeroBytes", fire(std::string("a\0b", 3)), "args[1] == 'a\\0b'"},
        ArgumentCase{"NullText", fire(static_cast<const char*>(nullptr), 1), "n == 2 and args[1] == nil and args[2] == 1"},
        ArgumentCase{"EmptyObject", fire(WidgetPtr(), 2), "n == 2 and args[1] == nil and args[2] == 2"},
        ArgumentCase{"Object", fire(widget()), "args[1]:kind() == 'widget'"},
        ArgumentCase{"EmptyVector", fire(std::vector<uint16_t>{}), "type(args[1]) == 'table' and next(args[1]) == nil"},
        ArgumentCase{"Vector", fire(std::vector<uint16_t>{3, 4}), "#args[1] == 2 and args[1][1] == 3 and args[1][2] == 4"},
        // An empty reference leaves a hole; the elements after it keep their indices.
        ArgumentCase{"VectorWithAHole", fire(std::vector<WidgetPtr>{widget(), nullptr, widget()}),
                     "args[1][1] ~= nil and args[1][2] == nil and args[1][3]:kind() == 'widget'"},
        ArgumentCase{"Map", fire(std::map<uint8_t, double>{{1, 0.5}, {200, 2.0}}),
                     "args[1][1] == 0.5 and args[1][200] == 2 and args[1][2] == nil"},
        // A pair shifts the arguments after it.
        ArgumentCase{"Pair", fire(std::pair<int, std::string>{1, "x"}, 9),
                     "n == 3 and args[1] == 1 and args[2] == 'x' and args[3] == 9"},
        ArgumentCase{"RecordsInAVector",
                     fire(std::vector<std::tuple<int, std::string>>{{1, "a"}, {2, "b"}}),
                     "#args[1] == 2 and args[1][1][1] == 1 and args[1][1][2] == 'a' and args[1][2][2] == 'b'"},
        ArgumentCase{"PairsInAVector", fire(std::vector<std::pair<uint8_t, uint32_t>>{{7, 4294967295u}}),
                     "#args[1] == 1 and args[1][1][1] == 7 and args[1][1][2] == 4294967295"},
        ArgumentCase{"VectorsInAVector", fire(std::vector<std::vector<int>>{{1}, {}, {2, 3}}),
                     "#args[1] == 3 and args[1][1][1] == 1 and next(args[1][2]) == nil and args[1][3][2] == 3"},
        ArgumentCase{"Geometry", fire(TPoint<int>(1, 2), TRect<int>(3, 4, 5, 6)),
                     "args[1].x == 1 and args[1].y == 2 and args[2].x == 3 and args[2].width == 5"}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return info.param.name; });

TEST_F(EventArgumentsTest, ObjectEventsPassTheSameValuesAfterTheObject)
{
    const auto target = std::make_shared<Widget>();
    g_lua.pushObject(target);
    g_lua.setGlobal("w");
    run("function w:onArgs(...) n = select('#', ...) args = { ... } first = self end");
    target->callLuaField("onArgs", std::pair<int, int>{1, 2}, std::numeric_limits<uint32_t>::max(), std::vector<uint16_t>{});
    EXPECT_TRUE(eval<bool>("return first == w and n == 4 and args[2] == 2 and args[3] == 4294967295 and next(args[4]) == nil"));
    EXPECT_EQ(g_lua.stackSize(), 0);
}

} // namespace
