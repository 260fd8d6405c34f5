/*
 * Checks the casts between ZRML nodes and Lua values in both directions, and the cast of a device.
 * For a push, a node built in C++ is handed to a Lua function made from a text, and the boolean it
 * returns is the verdict. For a read, a Lua expression is run and the value on top of the stack is
 * cast to a node. Both go through the stack of the shared g_lua, so the helpers take off what they
 * put there.
 */
#include "foundation/zrml/zrmlnode.h"
#include "luatest.h"

namespace {

class LuaZrmlCastsTest : public LuaTest
{
protected:
    // Pushes the node and runs a check on it, given as the body of function(t).
    bool check(const ZRMLNodePtr& node, const std::string& body)
    {
        // The function goes on the stack before the node, since a Lua call expects its argument
        // above the function.
        run("return function(t) " + body + " end");
        push_luavalue(node);
        g_lua.protectedCall(1, 1);
        return g_lua.popBoolean();
    }
    ZRMLNodePtr read(const std::string& expression)
    {
        run("return " + expression);
        // A refused cast throws past the pop below and leaves the value on the stack.
        ZRMLNodePtr node = g_lua.castValue<ZRMLNodePtr>(-1);
        g_lua.pop();
        return node;
    }
};

TEST_F(LuaZrmlCastsTest, NodesPushAsTablesOfTypedValues)
{
    const auto node = ZRMLNode::create();
    node->writeAt("width", 10);
    node->writeAt("visible", true);
    node->writeAt("name", std::string("box"));
    node->writeAt("offset", std::string("-2.5"));
    node->writeAt("range", std::string("1-2"));
    node->writeIn(std::string("a"));
    node->writeIn(std::string("b"));
    EXPECT_TRUE(check(node, "return t.width == 10 and t.visible == true and t.name == 'box' and t.offset == -2.5"
                            " and t.range == '1-2' and t[1] == 'a' and t[2] == 'b'"));
}

TEST_F(LuaZrmlCastsTest, IntegerTextsReadUpToTheirFirstNonDigit)
{
    // Value text, then the text that tostring of the pushed value gives.
    const std::pair<std::string, std::string> cases[] = {
        {"42", "42"}, {"-7", "-7"}, {"-5-3", "-5"}, {"-0", "0"}, {"-", "0"}, {"--5", "0"}, {"0", "0"},
    };
    // Lua holds -0 and 0 to be equal, so the shown text is compared: it alone tells them apart.
    for(const auto& [text, shown] : cases) {
        const auto node = ZRMLNode::create();
        node->writeAt("v", text);
        EXPECT_TRUE(check(node, "return type(t.v) == 'number' and tostring(t.v) == '" + shown + "'")) << text;
    }
}

TEST_F(LuaZrmlCastsTest, EmptyChildrenAndTheTopLevelValue)
{
    // A nested node whose only child has neither value nor children is nil: its parent drops it,
    // the top level leaves its key empty.
    const auto top = ZRMLNode::create("top", std::string("ignored"));
    const auto list = ZRMLNode::create();
    list->addChild(ZRMLNode::create());
    const auto holder = ZRMLNode::create();
    holder->addChild(list);
    top->addChild(holder);
    // The holder uses up index 1 although it gives nil, so this text lands at 2.
    top->writeIn(std::string("after"));
    EXPECT_TRUE(check(top, "return t[1] == nil and t[2] == 'after'"));

    EXPECT_TRUE(check(ZRMLNode::create("leaf", std::string("7")), "return next(t) == nil"));
    push_luavalue(ZRMLNodePtr());
    EXPECT_TRUE(g_lua.isNil());
    g_lua.pop();
}

TEST_F(LuaZrmlCastsTest, TablesReadAsNewTrees)
{
    const auto node = read("{ size = { w = 1 }, [1] = 'a', flag = false }");
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->isUnique());
    const auto size = node->get("size");
    ASSERT_TRUE(size);
    EXPECT_TRUE(size->isUnique());
    // Scalars come back as text: the number 1 as "1", false as "false"; the integer key 1 becomes
    // the tag "1".
    EXPECT_EQ(size->get("w")->rawValue(), "1");
    EXPECT_EQ(node->get("1")->rawValue(), "a");
    EXPECT_EQ(node->get("flag")->rawValue(), "false");
    EXPECT_EQ(node->size(), 3);

    const auto untagged = read("{ [true] = { x = 'y' }, [false] = 5 }");
    ASSERT_EQ(untagged->size(), 2);
    for(const auto& child : untagged->allChildren())
        EXPECT_FALSE(child->isUnique());
}

TEST_F(LuaZrmlCastsTest, NonTablesAndCyclesAreRefused)
{
    EXPECT_THROW(read("'text'"), LuaBadValueCastException);
    EXPECT_THROW(read("nil"), LuaBadValueCastException);
    EXPECT_THROW(read("(function() local t = {} t.self = t return t end)()"), LuaBadValueCastException);
    // The casts above threw before read could pop, so their values are still there.
    g_lua.clearStack();
}

TEST_F(LuaZrmlCastsTest, Devices)
{
    push_luavalue(Platform::Device(Platform::Mobile, Platform::Android));
    const auto device = g_lua.popValue<Platform::Device>();
    EXPECT_EQ(device, Platform::Device(Platform::Mobile, Platform::Android));
    run("return 'desktop'");
    Platform::Device refused;
    EXPECT_FALSE(luavalue_cast(-1, refused));
    g_lua.pop();
}

} // namespace
