#include "luatest.h"

class Unregistered : public LuaObject
{};

namespace {

class LuaClassesTest : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        registerTestClasses();
    }
};

TEST_F(LuaClassesTest, ClassTablesAndInheritedLookups)
{
    EXPECT_TRUE(eval<bool>("return Button.__name == 'Button' and Button.__baseName == 'Widget'"
                           " and Button_fieldmethods.__name == 'Button' and Button_mt.methods == Button"
                           " and Button_mt.fieldmethods == Button_fieldmethods"));
    EXPECT_TRUE(eval<bool>("return Button.getText == Widget.getText and Button.getClassName == LuaObject.getClassName"));
    EXPECT_EQ(eval<std::string>("return Button.create():getClassName()"), "Button");
    EXPECT_EQ(eval<std::string>("return Widget.create():kind() .. Button.create():kind()"), "widgetbutton");
}

TEST_F(LuaClassesTest, ObjectsCarryTheirOwnFields)
{
    run("w = Widget.create()");
    EXPECT_EQ(eval<int>("w.x = 5; return w.x"), 5);
    EXPECT_TRUE(eval<bool>("return w.neverWritten == nil and w.getText == Widget.getText"));
    EXPECT_EQ(eval<int>("w.getText = 7; return w.getText"), 7); // a field beats the method
    EXPECT_EQ(eval<std::string>("w[1] = 'one'; return w['1']"), "one");
    EXPECT_TRUE(eval<bool>("return Widget.create().x == nil"));
}

TEST_F(LuaClassesTest, FieldMethodAccessorsAreInherited)
{
    run("Widget_fieldmethods.get_area = function(self) return self:getSize().width * 10 end "
        "Widget_fieldmethods.set_area = function(self, v) self.stored = v * 2 end "
        "b = Button.create()");
    EXPECT_EQ(eval<int>("return b.area"), 30);
    EXPECT_EQ(eval<int>("b.area = 4; return b.stored"), 8);
    EXPECT_TRUE(eval<bool>("return LuaObject.getFieldsTable(b).area == nil"));

    // An accessor defined after the key was first read, on the root class, reaches every class.
    EXPECT_TRUE(eval<bool>("return b.late == nil"));
    run("LuaObject_fieldmethods.get_late = function(self) return self:getClassName() end");
    EXPECT_EQ(eval<std::string>("return b.late"), "Button");
}

// Accessors and methods stored past the tables' own __newindex are found all the same.
TEST_F(LuaClassesTest, AccessorsStoredWithRawsetAreCalled)
{
    run("b = Button.create()");
    EXPECT_TRUE(eval<bool>("return b.raw == nil")); // read before the accessor exists
    EXPECT_TRUE(eval<bool>("return rawset(Widget_fieldmethods, 'get_raw', function(self) return self:kind() end) "
                           "== Widget_fieldmethods"));
    run("rawset(Widget_fieldmethods, 'set_raw', function(self, v) self.rawStored = v * 2 end)");
    EXPECT_EQ(eval<std::string>("return b.raw"), "button");
    EXPECT_EQ(eval<int>("b.raw = 4; return b.rawStored"), 8);
    EXPECT_TRUE(eval<bool>("return LuaObject.getFieldsTable(b).raw == nil")) << "the setter ran, no field was stored";
    run("rawset(Widget_fieldmethods, 'get_raw', nil) rawset(Widget_fieldmethods, 'set_raw', nil)");
    EXPECT_EQ(eval<int>("b.raw = 5; return b.raw"), 5);

    EXPECT_EQ(eval<int>("local t = {} rawset(t, 'get_x', 3) return t.get_x"), 3) << "other tables as before";
    const std::string refused = eval<std::string>("local ok, e = pcall(rawset, 1, 'x', 2) return e");
    EXPECT_NE(refused.find("table expected"), std::string::npos) << refused;
}

TEST_F(LuaClassesTest, FieldsTableIsTheObjectsOwn)
{
    run("w = Widget.create()");
    EXPECT_TRUE(eval<bool>("return w:getFieldsTable() == nil"));
    EXPECT_EQ(eval<int>("w.a = 1; local t = w:getFieldsTable(); t.a = 9; return w.a"), 9);
}

TEST_F(LuaClassesTest, ObjectsSharingFieldsKeepThemWhenEitherGoes)
{
    auto source = std::make_shared<Widget>();
    g_lua.pushObject(source);
    g_lua.setGlobal("source");
    run("source.greet = function(self) return 'hi' end");
    auto copy = std::make_shared<Widget>();
    copy->shareFieldsTableOf(*source);
    g_lua.pushObject(copy);
    g_lua.setGlobal("copy");
    run("source = nil");
    source.reset();
    run("collectgarbage()");
    EXPECT_EQ(eval<std::string>("return copy:greet()"), "hi");
    EXPECT_EQ(eval<int>("copy.n = 3; return copy.n"), 3);

    auto fresh = std::make_shared<Widget>();
    auto second = std::make_shared<Widget>();
    second->shareFieldsTableOf(*fresh);
    g_lua.pushObject(fresh);
    g_lua.setGlobal("fresh");
    g_lua.pushObject(second);
    g_lua.setGlobal("second");
    EXPECT_EQ(eval<int>("fresh.late = 4; return second.late"), 4) << "a source without fields yet shares later ones";
}

TEST_F(LuaClassesTest, PushesOfOneObjectCompareEqual)
{
    auto widget = std::make_shared<Widget>();
    g_lua.pushObject(widget);
    g_lua.setGlobal("a");
    g_lua.pushObject(widget);
    g_lua.setGlobal("b");
    EXPECT_TRUE(eval<bool>("return a == b and rawequal(a, b) == false"));
    EXPECT_FALSE(eval<bool>("return Widget.create() == Widget.create()"));
    EXPECT_EQ(eval<int>("a.f = 3; return b.f"), 3);
}

TEST_F(LuaClassesTest, ObjectLivesWhileEitherSideHoldsIt)
{
    std::weak_ptr<Widget> watched;
    {
        auto widget = std::make_shared<Widget>();
        watched = widget;
        g_lua.pushObject(widget);
        g_lua.setGlobal("held");
    }
    g_lua.collectGarbage();
    EXPECT_FALSE(watched.expired());
    run("held = nil");
    g_lua.collectGarbage();
    EXPECT_TRUE(watched.expired());
}

TEST_F(LuaClassesTest, EngineExceptionsBecomeLuaErrors)
{
    g_lua.bindClassStaticFunction<Widget>("failEngine", [] { throw stdext::exception("engine broke"); });
    g_lua.bindClassStaticFunction<Widget>("failStd", [] { throw std::out_of_range("std broke"); });
    g_lua.bindClassStaticFunction<Widget>("failOther", [] { throw 42; });
    const std::pair<const char*, const char*> cases[] = {
        {"Widget.failEngine", "C++ call failed: engine broke\nstack traceback:"},
        {"Widget.failStd", "C++ std::exception: std broke\nstack traceback:"},
        {"Widget.failOther", "Unknown C++ exception\nstack traceback:"},
    };
    for(const auto& [function, message] : cases) {
        const std::string code = std::string("local ok, e = pcall(") + function + ", 1, 2, 3) return e";
        EXPECT_TRUE(eval<std::string>(code).starts_with(message)) << function;
        EXPECT_EQ(g_lua.stackSize(), 0);
    }
    EXPECT_FALSE(g_lua.isInCppCallback());
}

// A userdata of another library holds no engine object: a method given one is skipped like one
// given nil, and nothing of its memory is read as an object.
TEST_F(LuaClassesTest, ForeignUserdataIsNeverReadAsAnObject)
{
    EXPECT_EQ(eval<std::string>("return Widget.getText(io.stdout)"), "");
    EXPECT_EQ(eval<std::string>("return type(LuaObject.getFieldsTable(io.stdout))"), "nil");
    EXPECT_EQ(logged("member function call skipped because the passed object is nil"), 1);
    EXPECT_FALSE(eval<bool>("return Widget.create() == io.stdout"));
    g_lua.getGlobal("io");
    g_lua.getField("stdout");
    EXPECT_FALSE(g_lua.isObject(-1));
    EXPECT_EQ(g_lua.toObject(-1), nullptr);
    g_lua.pop(2);
}

TEST_F(LuaClassesTest, ClassNamesHaveNoKeyword)
{
    EXPECT_EQ(Button().getClassName(), "Button");
    EXPECT_EQ(demangledClassName<Widget>(), "Widget");
    EXPECT_EQ(stdext::strip_class_keyword("class UIWidget"), "UIWidget");
    EXPECT_EQ(stdext::strip_class_keyword("struct Device"), "Device");
    EXPECT_EQ(stdext::strip_class_keyword("classy"), "classy");
}

TEST_F(LuaClassesTest, PushingAnUnregisteredClassEndsTheProgram)
{
    EXPECT_EXIT(g_lua.pushObject(std::make_shared<Unregistered>()), ::testing::ExitedWithCode(255),
                "Metatable for class 'Unregistered' not found, did you bind the C\\+\\+ class\\?");
}

} // namespace
