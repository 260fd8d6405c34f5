/*
 * Checks the conversions between C++ values and Lua values in both directions: numbers, strings,
 * geometry, colours, containers, object references and callbacks. Reading goes through
 * luavalue_cast, which either accepts a value, sometimes with a default in place of what it cannot
 * use, or refuses it. The read helper turns a refusal into nullopt, so the expectations can tell
 * the two apart. Pushing goes through push_luavalue, and describe lets a Lua function list the
 * fields of the table that arrived.
 */
#include <cmath>
#include <deque>
#include <map>
#include <set>

#include "lua/textcasts.h"
#include "luatest.h"

namespace {

class LuaValueCastsTest : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        registerTestClasses();
    }

    // Converts the value of a Lua expression; nullopt when the cast refuses it.
    template<typename T>
    std::optional<T> read(const std::string& expression)
    {
        run("return " + expression);
        T value{};
        const bool accepted = luavalue_cast(-1, value);
        // Clearing comes after the cast and drops the Lua value, so T has to own its data. A
        // string_view would be left pointing at a string that Lua may collect.
        g_lua.clearStack();
        return accepted ? std::optional<T>(value) : std::nullopt;
    }

    // Pushes a value and returns how Lua describes it.
    template<typename T>
    std::string describe(const T& value)
    {
        // The function stays on the stack and the pushed value lands above it as its one argument.
        // Keys are sorted because pairs visits them in no fixed order.
        run("return function(v) local keys = {} for k, x in pairs(v) do keys[#keys + 1] = tostring(k) .. '=' .. tostring(x) end"
            " table.sort(keys) return table.concat(keys, ',') end");
        EXPECT_EQ(push_luavalue(value), 1);
        g_lua.protectedCall(1, 1);
        return g_lua.popString();
    }
};

TEST_F(LuaValueCastsTest, Scalars)
{
    EXPECT_EQ(read<int>("'12'"), 12);
    EXPECT_EQ(read<int>("' 0x10 '"), 16);
    EXPECT_EQ(read<int>("'12a'"), std::nullopt);
    EXPECT_EQ(read<int>("true"), std::nullopt);
    EXPECT_EQ(read<int>("{}"), std::nullopt);
    // For an int nil is accepted as 0, whereas a boolean or a table is refused.
    EXPECT_EQ(read<int>("nil"), 0);
    EXPECT_EQ(read<int>("3.9"), 3);
    EXPECT_EQ(read<int>("-3.9"), -3);
    // Integers wrap to the width of the target: 4294967296 is 2^32 and leaves 0, and further down
    // 300 - 256 gives 44 for uint8_t.
    EXPECT_EQ(read<int>("4294967296"), 0);
    EXPECT_EQ(read<int>("0/0"), 0); // undefined in C++: defined as 0 here
    EXPECT_EQ(read<int>("1/0"), 0);
    EXPECT_EQ(read<int64_t>("2^70"), 0);
    EXPECT_EQ(read<uint8_t>("300"), 44);
    EXPECT_EQ(read<uint32_t>("-1"), 4294967295u);
    EXPECT_EQ(read<uint32_t>("4294967295"), 4294967295u);
    // Unlike the narrower types, uint64_t refuses what it cannot take exactly. 2^53 is the last
    // accepted value, since above it a double can no longer hold every integer, and fractions and
    // negatives are turned away too.
    EXPECT_EQ(read<uint64_t>("2^53"), 9007199254740992ull);
    EXPECT_EQ(read<uint64_t>("2^53 + 2"), std::nullopt);
    EXPECT_EQ(read<uint64_t>("1.5"), std::nullopt);
    EXPECT_EQ(read<uint64_t>("-1"), std::nullopt);
    EXPECT_EQ(read<Fw::LogLevel>("259"), Fw::LogWarning);
    EXPECT_EQ(read<double>("'2.5'"), 2.5);
    EXPECT_EQ(read<float>("0.1"), 0.1f);
    // Lua's own truth rule applies, under which only nil and false count as false, so 0 and the
    // empty string read as true.
    EXPECT_EQ(read<bool>("0"), true);
    EXPECT_EQ(read<bool>("''"), true);
    EXPECT_EQ(read<bool>("nil"), false);
    EXPECT_EQ(read<std::string>("10"), "10");
    EXPECT_EQ(read<std::string>("0.5"), "0.5");
    // A table is not refused as a string but becomes an empty one, which also shows in the set
    // conversion further down.
    EXPECT_EQ(read<std::string>("{}"), "");
    EXPECT_EQ(read<std::string>("nil"), "");
    EXPECT_EQ(read<std::string>("'a\\0b'"), std::string("a\0b", 3));

    // A view holds the whole string as well, zero bytes included: what it views is the Lua string.
    g_lua.pushString(std::string_view("a\0b", 3));
    // Cast directly and not through read, so that the Lua string is still on the stack while the
    // view is compared.
    std::string_view view;
    EXPECT_TRUE(luavalue_cast(-1, view));
    EXPECT_EQ(view, std::string_view("a\0b", 3));
    g_lua.pop();
}

TEST_F(LuaValueCastsTest, PushedScalars)
{
    EXPECT_EQ(describe(std::map<std::string, double>{{"u", static_cast<double>(uint32_t{3000000000u})}}), "u=3000000000");
    const char* nothing = nullptr;
    push_luavalue(nothing);
    EXPECT_TRUE(g_lua.isNil());
    // 3000000000 is above the int maximum of 2147483647, so a push by way of a signed 32-bit
    // integer would come out negative.
    push_luavalue(uint32_t{3000000000u});
    EXPECT_EQ(g_lua.toNumber(), 3000000000.0);
    push_luavalue(std::string_view("x\0y", 3));
    EXPECT_EQ(g_lua.toString().size(), 3u);
    // The return value is the number of stack slots filled, one for each argument here, and 0 for
    // an empty call.
    EXPECT_EQ(g_lua.pushConverted(1, std::string("a"), true), 3);
    EXPECT_EQ(g_lua.pushConverted(), 0);
    g_lua.clearStack();
}

TEST_F(LuaValueCastsTest, Geometry)
{
    // The text is x, y, width and height, and the edges are inclusive: right is 1 + 3 - 1 = 3 and
    // bottom is 2 + 4 - 1 = 5.
    const auto rect = read<TRect<int>>("'1 2 3 4'");
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->left(), 1);
    EXPECT_EQ(rect->top(), 2);
    EXPECT_EQ(rect->right(), 3);
    EXPECT_EQ(rect->bottom(), 5);
    EXPECT_EQ(read<TRect<int>>("'1 2 3'"), std::nullopt);
    EXPECT_EQ(read<TRect<int>>("{x = 5, y = 6}"), TRect<int>(5, 6, 0, 0));
    EXPECT_EQ(read<TRect<int>>("nil"), TRect<int>());
    EXPECT_EQ(read<TPoint<int>>("'10 20'"), TPoint<int>(10, 20));
    EXPECT_EQ(read<TPoint<int>>("'10 20 '"), std::nullopt);
    EXPECT_EQ(read<TPoint<int>>("'10,20'"), std::nullopt);
    // Fields convert one by one: the text '7' counts as a number, while the table in y falls back
    // to 0 without refusing the whole point.
    EXPECT_EQ(read<TPoint<int>>("{x = '7', y = {}}"), TPoint<int>(7, 0));
    EXPECT_EQ(read<TSize<int>>("nil"), TSize<int>(0, 0)); // not the type's default (-1, -1)
    EXPECT_EQ(read<TSize<int>>("true"), std::nullopt);

    EXPECT_EQ(describe(TRect<int>(1, 2, 3, 4)), "height=4,width=3,x=1,y=2");
    EXPECT_EQ(describe(TPoint<int>(1, 2)), "x=1,y=2");
    EXPECT_EQ(describe(TSize<int>()), "height=-1,width=-1");
    push_luavalue(TRect<int>(-4, 5, 6, 7));
    EXPECT_EQ(g_lua.popValue<TRect<int>>(), TRect<int>(-4, 5, 6, 7));
}

TEST_F(LuaValueCastsTest, Colours)
{
    const auto red = read<Color>("{r = 255, g = 0, b = 0}");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->r(), 255);
    EXPECT_EQ(red->a(), 0); // a missing alpha is fully transparent
    // Channels wrap to eight bits and are not clamped: 300 - 256 = 44, and -1 becomes 255.
    EXPECT_EQ(read<Color>("{r = 300, g = -1, b = 0, a = 255}")->r(), 44);
    EXPECT_EQ(read<Color>("{r = 300, g = -1, b = 0, a = 255}")->g(), 255);
    EXPECT_EQ(read<Color>("nil"), Color::white);
    EXPECT_EQ(read<Color>("'#ff0000ff'"), Color(255, 0, 0, 255));
    EXPECT_EQ(read<Color>("'no colour'"), std::nullopt);
    // The expression evaluates to the boolean true, which is no colour.
    EXPECT_EQ(read<Color>("5 < 6"), std::nullopt);
    EXPECT_EQ(describe(Color(1, 2, 3, 4)), "a=4,b=3,g=2,r=1");
}

TEST_F(LuaValueCastsTest, TextConversions)
{
    // Built from two inclusive corners, the rectangle is 3 - 1 + 1 = 3 wide and 5 - 2 + 1 = 4
    // high, and the text carries the size instead of the second corner.
    EXPECT_EQ(valueToString(TRect<int>(TPoint<int>(1, 2), TPoint<int>(3, 5))), "1 2 3 4");
    EXPECT_EQ(valueFromString<TSize<int>>("abc", TSize<int>(7, 8)), TSize<int>(7, 8));
    EXPECT_EQ(valueFromString<TPoint<int>>("3 4"), TPoint<int>(3, 4));
    EXPECT_EQ(valueToString(Color(255, 0, 0)), "#ff0000ff");
    EXPECT_EQ(valueToString(true), "true");
    // Trailing space makes the text invalid as a number. safe_cast then returns the fallback it
    // was given, while unsafe_cast throws.
    EXPECT_EQ(stdext::safe_cast<int>(std::string("12 "), -1), -1);
    EXPECT_THROW(stdext::unsafe_cast<int>(std::string("x")), stdext::cast_exception);
}

TEST_F(LuaValueCastsTest, Containers)
{
    // Elements that the element type refuses are left out and the rest are kept. A nil in place of
    // the table refuses the whole container.
    EXPECT_EQ(read<std::vector<int>>("{1, 'x', true}"), std::vector<int>{1});
    EXPECT_EQ(read<std::vector<int>>("nil"), std::nullopt);
    EXPECT_EQ(read<std::deque<std::string>>("{'a', 2}"), (std::deque<std::string>{"a", "2"}));
    // The repeated 'b' merges, 5 turns into text and the inner table into the empty string,
    // leaving four entries.
    EXPECT_EQ(read<std::set<std::string>>("{'b', 'a', 'b', 5, {}}"), (std::set<std::string>{"", "5", "a", "b"}));
    using TextMap = std::unordered_map<std::string, std::string>;
    EXPECT_EQ(read<TextMap>("{a = 'b', [1] = 2}"), (TextMap{{"a", "b"}, {"1", "2"}}));
    using IntMap = std::map<int, int>;
    // An entry needs both halves: [3] drops out for its value 'x' and y for its key, so only 1 = 2
    // remains.
    EXPECT_EQ(read<IntMap>("{[1] = 2, [3] = 'x', y = 4}"), (IntMap{{1, 2}}));

    EXPECT_EQ(describe(std::vector<std::string>{"a", "b"}), "1=a,2=b");
    run("return function(v) return #v, #v[2] end");
    push_luavalue(std::vector<std::vector<std::string>>{{"x"}, {"y", "z"}});
    g_lua.protectedCall(1, 2);
    EXPECT_EQ(g_lua.toInteger(-2), 2);
    EXPECT_EQ(g_lua.toInteger(-1), 2);
    g_lua.clearStack();
    EXPECT_EQ(describe(absl::flat_hash_map<std::string, int>{{"k", 1}}), "k=1");
    // On its own a tuple spreads into separate stack values, one per element, as multiple results
    // would.
    EXPECT_EQ(g_lua.pushConverted(std::tuple<int, std::string>(1, "a")), 2);
    g_lua.clearStack();
    // Inside a container a tuple is one array, so the elements keep their places.
    run("return function(v, m) return #v, v[1][2], v[2][1], #v[2], m.k[2] end");
    push_luavalue(std::vector<std::tuple<int, std::string>>{{1, "a"}, {2, "b"}});
    push_luavalue(std::map<std::string, std::tuple<bool, int>>{{"k", {true, 7}}});
    g_lua.protectedCall(2, 5);
    // The five results from the bottom up are the length of v, the "a" of its first tuple, the 2
    // and the length of its second, and the 7 from the map.
    EXPECT_EQ(g_lua.toInteger(-5), 2);
    EXPECT_EQ(g_lua.toString(-4), "a");
    EXPECT_EQ(g_lua.toInteger(-3), 2);
    EXPECT_EQ(g_lua.toInteger(-2), 2);
    EXPECT_EQ(g_lua.toInteger(-1), 7);
    g_lua.clearStack();

    std::vector<int> big(10000);
    for(int i = 0; i < 10000; ++i)
        big[i] = i;
    push_luavalue(big);
    EXPECT_EQ(g_lua.popValue<std::vector<int>>(), big);
}

TEST_F(LuaValueCastsTest, ObjectReferences)
{
    run("w = Widget.create() b = Button.create() g = Gadget.create()");
    EXPECT_EQ(read<std::shared_ptr<Gadget>>("w"), std::shared_ptr<Gadget>()); // another class: empty, accepted
    EXPECT_EQ(read<std::shared_ptr<Gadget>>("5"), std::nullopt);
    EXPECT_EQ(read<std::shared_ptr<Gadget>>("io.stdout"), std::shared_ptr<Gadget>()); // no object in it: empty
    EXPECT_EQ(read<std::shared_ptr<Gadget>>("nil"), std::shared_ptr<Gadget>());
    EXPECT_NE(read<std::shared_ptr<Widget>>("b").value(), nullptr); // a derived class converts
    EXPECT_EQ(read<LuaObjectPtr>("{}"), std::nullopt);

    run("return w");
    const auto widget = g_lua.popValue<std::shared_ptr<Widget>>();
    // One owner is the local variable, the other the userdata that the global w keeps alive.
    // popValue has already removed the stack entry.
    EXPECT_EQ(widget.use_count(), 2); // shares ownership with the userdata

    // The empty reference sits in the middle to show that it becomes nil in its own slot, with the
    // third widget still at index 3.
    std::vector<std::shared_ptr<Widget>> list{widget, nullptr, widget};
    EXPECT_EQ(describe(std::map<int, int>{}), "");
    run("return function(v) return v[1] == w, v[2] == nil, v[3] == w end");
    push_luavalue(list);
    g_lua.protectedCall(1, 3);
    EXPECT_TRUE(g_lua.toBoolean(-1) && g_lua.toBoolean(-2) && g_lua.toBoolean(-3));
    g_lua.clearStack();

    // A list of widgets keeps objects of other classes as empty references but skips non-objects.
    const auto widgets = read<std::vector<std::shared_ptr<Widget>>>("{w, g, 5, b}");
    ASSERT_TRUE(widgets);
    // What remains is w, an empty reference for g, and b. The 5 takes no slot.
    ASSERT_EQ(widgets->size(), 3u);
    EXPECT_EQ((*widgets)[1], nullptr);

    push_luavalue(std::shared_ptr<Widget>());
    EXPECT_TRUE(g_lua.isNil());
    g_lua.pop();
}

TEST_F(LuaValueCastsTest, LuaFunctionsAreHeldWeakly)
{
    run("hits = 0 keep = function(n) hits = hits + n end");
    // The global keeps the function alive after the pop, so both calls reach it and hits becomes 2
    // + 3 = 5.
    g_lua.getGlobal("keep");
    std::function<void(int)> callback;
    ASSERT_TRUE(luavalue_cast(-1, callback));
    g_lua.pop();
    callback(2);
    callback(3);
    EXPECT_EQ(eval<int>("return hits"), 5);

    // This function exists only on the stack. Once that is cleared and a collection has run, the
    // callback has nothing left to call, and it logs the failure without throwing.
    run("return function() error('inside') end");
    std::function<void()> failing;
    ASSERT_TRUE(luavalue_cast(-1, failing));
    g_lua.clearStack();
    g_lua.collectGarbage(); // nothing holds the function any more
    failing();
    EXPECT_EQ(logged("Lua function callback failed: LUA ERROR: attempt to call an expired lua function from C++,"
                     "did you forget to hold a reference for that function?"),
              1);

    // This time the global err holds the function, so the call reaches it and its own error is
    // what gets logged.
    run("err = function() error('inside') end return err");
    ASSERT_TRUE(luavalue_cast(-1, failing));
    g_lua.clearStack();
    failing();
    // The script's error is logged once, with its traceback, by the protected call.
    EXPECT_EQ(logged("Lua exception: test:1: inside"), 1);
    EXPECT_EQ(logged("Lua function callback failed: LUA ERROR:\ntest:1: inside"), 0);
    EXPECT_EQ(g_lua.stackSize(), 0);

    run("return nil");
    // The target still holds the previous callback. Casting nil succeeds and empties it, while the
    // number below is refused.
    EXPECT_TRUE(luavalue_cast(-1, failing));
    EXPECT_FALSE(failing);
    EXPECT_EQ(read<std::function<void()>>("5"), std::nullopt);

    g_lua.terminate();
    callback(1); // the state is gone: nothing happens
    // Starts a new state because the fixture's TearDown terminates g_lua once more.
    g_lua.init();
}

} // namespace
