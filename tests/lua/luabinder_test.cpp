/*
 * C++ members, lambdas and function objects are bound to Lua names and then called from short
 * scripts, to pin down how arguments are converted, how results are pushed and what a wrong object
 * leads to. SetUp registers the tables and classes first and binds into them afterwards, because
 * binding into a missing table throws. Member pointers on classes have their object checked by the
 * binder, while callables bound as members receive it as a shared pointer and decide for
 * themselves. Conversion failures reach the script as errors; a nil object only logs a warning and
 * yields default results.
 */
#include "luatest.h"

// A method that works on the stack itself.
class Holder : public LuaObject
{
public:
    // The return value is the number of results on top of the stack, not a result itself. Script
    // arguments may still lie below the pushed string, and returning 1 hands back the string
    // alone.
    int getSandbox(LuaInterface* lua)
    {
        lua->pushString("sandbox");
        return 1;
    }
};

namespace {

// A singleton-like object whose members are bound to a table.
class Counter
{
public:
    int add(int a, int b) { return a + b + m_bias; }
    void setBias(int bias) { m_bias = bias; }
    int bias() const { return m_bias; }
    // A tuple becomes several Lua results: here a list table followed by the number 7.
    std::tuple<std::vector<int>, int> pair() { return {{1, 2}, 7}; }
    size_t length(std::string_view text) { return text.size(); }
    const TSize<int>& size() const { return m_size; }

    int m_bias{0};
    TSize<int> m_size{5, 6};
};

// Bindings keep this object's address, so it has to outlive the calls made through them.
Counter g_counter;

class LuaBinderTest : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        registerTestClasses();
        // Assigning a fresh value clears a bias left by an earlier test while the address stays
        // the same.
        g_counter = Counter();
        g_lua.registerSingleton("g_counter");
        g_lua.bindSingletonFunction("g_counter", "add", &Counter::add, &g_counter);
        g_lua.bindSingletonFunction("g_counter", "setBias", &Counter::setBias, &g_counter);
        g_lua.bindSingletonFunction("g_counter", "bias", &Counter::bias, &g_counter);
        g_lua.bindSingletonFunction("g_counter", "pair", &Counter::pair, &g_counter);
        g_lua.bindSingletonFunction("g_counter", "length", &Counter::length, &g_counter);
        g_lua.bindSingletonFunction("g_counter", "size", &Counter::size, &g_counter);
        g_lua.bindSingletonFunction("g_counter", "noop", [] {});
        g_lua.registerClass<Holder>();
        g_lua.bindClassStaticFunction<Holder>("create", [] { return std::make_shared<Holder>(); });
        g_lua.bindClassMemberFunction<Holder>("getSandbox", &Holder::getSandbox);
        // The object arrives as the first parameter and may be a null pointer, so the callable has
        // to test it.
        g_lua.bindClassMemberFunction<Holder>("orMinusOne",
                                              [](const std::shared_ptr<Holder>& holder, int n) { return holder ? n : -1; });
    }
};

TEST_F(LuaBinderTest, ArgumentsArePaddedOrDropped)
{
    // Surplus arguments are dropped, so 3 and 4 do not count; in the next calls a missing int
    // reads as 0, giving 5 + 0 and 0 + 0.
    EXPECT_EQ(eval<int>("return g_counter.add(1, 2, 3, 4)"), 3);
    EXPECT_EQ(eval<int>("return g_counter.add(5)"), 5);
    EXPECT_EQ(eval<int>("return g_counter.add()"), 0);
    EXPECT_EQ(eval<int>("return select('#', g_counter.setBias(1))"), 0);
    // The 1 is the bias set by the previous snippet, so the order of these two lines matters.
    EXPECT_EQ(eval<int>("return g_counter.bias(9, 9, 9)"), 1);
    EXPECT_EQ(eval<int>("return select('#', g_counter.noop(1, 2))"), 0);
}

// The colon passes g_counter itself as the first argument: add(1, 2) arrives as a = table, b = 1,
// and the 2 is dropped as surplus. In the same way length receives the table and loses 'abc'.
TEST_F(LuaBinderTest, SingletonWithMethodSyntaxLosesItsLastArgument)
{
    // The table takes the first place and is refused as a number.
    const std::string error = eval<std::string>("local ok, e = pcall(function() return g_counter:add(1, 2) end) return e");
    EXPECT_NE(error.find("attempt to cast a 'table' lua value to 'int'"), std::string::npos) << error;
    EXPECT_EQ(eval<int>("return g_counter:length('abc')"), 0); // the table read as text is empty
}

// Arguments are converted from the last to the first, so the boolean for b fails before the table
// for a is looked at.
TEST_F(LuaBinderTest, TheLaterOfTwoBadArgumentsIsReported)
{
    const std::string error = eval<std::string>("local ok, e = pcall(g_counter.add, {}, true) return e");
    EXPECT_TRUE(error.starts_with("C++ call failed: LUA ERROR: attempt to cast a 'boolean' lua value to 'int'")) << error;
}

TEST_F(LuaBinderTest, ResultsArePushedAsTheirKinds)
{
    // The list has two elements and the code is 7, so 2 * 10 + 7 gives 27.
    EXPECT_EQ(eval<int>("local list, code = g_counter.pair() return #list * 10 + code"), 27);
    EXPECT_EQ(eval<int>("return g_counter.size().height"), 6);
    // The size is pushed as a new table on each call, so a script writing to it does not change
    // m_size.
    EXPECT_EQ(eval<int>("local s = g_counter.size() s.height = 1 return g_counter.size().height"), 6);
    EXPECT_EQ(eval<std::string>("local w = Widget.create() w:setText('abc') return w:getTextRef()"), "abc");
    EXPECT_TRUE(eval<bool>("return Widget.create():getParent() == nil"));
}

TEST_F(LuaBinderTest, MembersOnNilOrAnotherClassWarnAndGiveDefaults)
{
    EXPECT_EQ(eval<std::string>("return Widget.getText(nil)"), "");
    // The default for a size is -1 by -1, not 0 by 0; a rectangle's fields sum to 0 and a color
    // has its four channels at 255.
    EXPECT_EQ(eval<int>("return Widget.getSize(nil).width"), -1);
    EXPECT_EQ(eval<int>("return Widget.getSize(nil).height"), -1);
    EXPECT_EQ(eval<int>("local r = Widget.getRect(nil) return r.x + r.y + r.width + r.height"), 0);
    EXPECT_EQ(eval<int>("local c = Widget.getColor(nil) return c.r + c.g + c.b + c.a"), 4 * 255);
    EXPECT_TRUE(eval<bool>("return Widget.getParent(nil) == nil"));
    EXPECT_TRUE(eval<bool>("return next(Widget.getChildren(nil)) == nil"));
    // A Gadget is no Widget, so it is treated like nil and logs the same warning. Together with
    // the nine nil calls around it, that makes the ten counted below.
    EXPECT_FALSE(eval<bool>("return Widget.isVisible(Gadget.create())"));
    EXPECT_EQ(eval<std::string>("return Widget.getTextRef(nil)"), "");
    EXPECT_EQ(eval<int>("return select('#', Widget.setText(nil, 'x'))"), 0);
    EXPECT_EQ(logged("Lua warning: member function call skipped because the passed object is nil"), 10);
    // A derived object runs the member, virtual ones on the dynamic class.
    EXPECT_EQ(eval<std::string>("return Widget.kind(Button.create())"), "button");
}

TEST_F(LuaBinderTest, BadObjectValuesAreCastErrors)
{
    // A string can't stand for an object at all, so unlike nil it raises an error the script can
    // catch.
    const std::string error = eval<std::string>("local ok, e = pcall(Widget.setText, 'x') return e");
    EXPECT_TRUE(error.starts_with("C++ call failed: LUA ERROR: attempt to cast a 'string' lua value to 'class std::shared_ptr<Widget>'")) << error;
    // The arguments are converted before the object is looked at.
    const std::string argument = eval<std::string>("local ok, e = pcall(Widget.setParent, nil, 5) return e");
    EXPECT_NE(argument.find("attempt to cast a 'number' lua value"), std::string::npos) << argument;
    // Neither call got as far as the nil check: the first failed on the object's type, the second
    // on the argument 5.
    EXPECT_EQ(logged("member function call skipped"), 0);
}

// setX and setY have the same C++ type, so a binding that told members apart by type alone would
// mix them up. With x = 3 and y = 4 the sum is 34; with x = 1, add(2, 3) gives 6.
TEST_F(LuaBinderTest, MembersSharingASignatureCallTheirOwnMember)
{
    EXPECT_EQ(eval<int>("local w = Widget.create() w:setX(3) w:setY(4) return w:getX() * 10 + w:getY()"), 34);
    EXPECT_EQ(eval<int>("local w = Widget.create() w:setX(1) return w:add(2, 3)"), 6);
}

TEST_F(LuaBinderTest, StackMethodsTakeTheObjectOff)
{
    EXPECT_EQ(eval<std::string>("return Holder.create():getSandbox(1, 2)"), "sandbox");
    // A nil object skips the method and returns no values, with one warning. A number, or no
    // argument at all, is a cast error instead, and 'no value' is kept distinct from nil.
    EXPECT_EQ(eval<int>("return select('#', Holder.getSandbox(nil))"), 0);
    EXPECT_EQ(logged("member function call skipped"), 1);
    const std::string error = eval<std::string>("local ok, e = pcall(Holder.getSandbox, 5) return e");
    EXPECT_NE(error.find("attempt to cast a 'number' lua value"), std::string::npos);
    const std::string none = eval<std::string>("local ok, e = pcall(Holder.getSandbox) return e");
    EXPECT_NE(none.find("attempt to cast a 'no value' lua value"), std::string::npos) << none;
}

TEST_F(LuaBinderTest, ReentrantCallsThroughTheSameBinding)
{
    // Each level goes through Lua into the same binding before it returns, so a call must not keep
    // its state in the binding. Depth 5 goes down to 0, which returns 0, and the five levels above
    // add 1 each.
    g_lua.bindGlobalFunction("callBack", [](int depth) {
        if(depth <= 0)
            return 0;
        g_lua.getGlobal("recurse");
        g_lua.pushInteger(depth - 1);
        g_lua.protectedCall(1, 1);
        return g_lua.popValue<int>() + 1;
    });
    run("function recurse(n) return callBack(n) end");
    EXPECT_EQ(eval<int>("return callBack(5)"), 5);
}

TEST_F(LuaBinderTest, ViewArgumentsStayValidWhileCollecting)
{
    std::size_t total = 0;
    g_lua.bindGlobalFunction("takeView", [&total](std::string_view text, int n) {
        // The view points into memory owned by Lua, so the string has to stay reachable during the
        // call, even through a full collection.
        g_lua.collectGarbage();
        const std::string copy(text);
        // The last character must be the last digit of i, which adds 1 when the bytes are intact.
        // For i = 12 that is 1000 + 2 + 1 = 1003.
        total += copy.size() + (copy.back() == static_cast<char>('0' + n % 10));
    });
    run("for i = 1, 300 do takeView(('x'):rep(1000) .. i, i) end");
    std::size_t expected = 0;
    for(int i = 1; i <= 300; ++i)
        expected += 1000 + std::to_string(i).size() + 1;
    EXPECT_EQ(total, expected);
}

// A callable bound as a member gets the object itself, and no warning is logged for it.
TEST_F(LuaBinderTest, CallableMembersCheckTheirObject)
{
    EXPECT_EQ(eval<int>("return Holder.create():orMinusOne(4)"), 4);
    EXPECT_EQ(eval<int>("return Holder.orMinusOne(nil, 4)"), -1);
    // An object of another class reaches the callable as a null pointer, just as nil does.
    EXPECT_EQ(eval<int>("return Holder.orMinusOne(Widget.create(), 4)"), -1);
    EXPECT_EQ(logged("member function call skipped"), 0);
}

TEST_F(LuaBinderTest, RegisteringIntoAMissingTableFails)
{
    EXPECT_THROW(g_lua.bindSingletonFunction("g_nowhere", "noop", [] {}), stdext::exception);
    // The failed binding must not leave the half-pushed table or function behind.
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaBinderTest, PlainFunctionsAndStdFunctions)
{
    // The unary plus turns the lambda into a plain function pointer, so this binds a different
    // kind of callable than the std::function below.
    g_lua.bindGlobalFunction("twice", +[](int v) { return v * 2; });
    g_lua.bindGlobalFunction("concat", std::function<std::string(const std::string&, std::string_view)>(
                                           [](const std::string& a, std::string_view b) { return a + std::string(b); }));
    EXPECT_EQ(eval<int>("return twice(21)"), 42);
    // The number 1 is accepted for a text parameter and reads as "1".
    EXPECT_EQ(eval<std::string>("return concat('a', 1)"), "a1");
}

} // namespace
