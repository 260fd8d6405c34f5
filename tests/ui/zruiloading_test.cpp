/*
 * Loads UI markup from strings and from files written by the tests, then checks the styles,
 * widgets and log lines that come of it. Each test starts with the two styles of ControlsFile
 * imported. Styles are kept by the global g_ui, so later steps of a test see what earlier ones
 * declared. A failed load shows as null or false, mostly with a counted log message. Markup loaded
 * as data has its script entries, style declarations and global variables refused.
 */
#include <string>

#include "ui/support/styletest.h"
#include "ui/uimanager.h"

namespace {

// A style file with a button kind and a label kind, both plain widgets.
constexpr const char* ControlsFile = R"(Button < UIWidget
  text: button
  height: 20
  Label
    id: caption

Label < UIWidget
  text: label
)";

class ZruiLoadingTest : public UIStyleTest
{
protected:
    // The base fixture goes first, then the file is written, and the import comes last because it
    // reads that file. It must succeed, since tests below build on Button and Label.
    void SetUp() override
    {
        UIStyleTest::SetUp();
        write("/ui/controls.zrui", ControlsFile);
        ASSERT_TRUE(g_ui.importStyle("/ui/controls"));
    }
    UIWidgetPtr fromString(const std::string& text, bool dataOnly = false)
    {
        return g_ui.loadUIFromString(text, g_ui.getRootWidget(), dataOnly);
    }
};

TEST_F(ZruiLoadingTest, ClassStylesAreMadeOnFirstUseAndFoundInLowerCase)
{
    // ControlsFile does not declare UIButton; asking for it makes a class style that carries its
    // own name in __class. The lower case lookup then returns the same node, not a second one.
    const ZRMLNodePtr style = g_ui.getStyle("UIButton");
    ASSERT_TRUE(style);
    EXPECT_EQ(style->tag(), "UIButton");
    EXPECT_EQ(style->valueAt<std::string>("__class"), "UIButton");
    EXPECT_EQ(g_ui.getStyle("uibutton"), style);
    EXPECT_FALSE(g_ui.getStyle("U"));
    EXPECT_FALSE(g_ui.getStyle("Frame"));
    EXPECT_EQ(g_ui.getStyleName("button"), "Button");
    EXPECT_EQ(g_ui.getStyleClass("Label"), "UIWidget");
    EXPECT_EQ(g_ui.getStyleClass("Frame"), "");
}

TEST_F(ZruiLoadingTest, AUniqueStyleStaysUntilAnotherUniqueDeclaration)
{
    // A zrui line beginning with '#' is a comment, so unique declarations come from nodes made in code.
    const auto declare = [](const char* tag, const char* text) {
        const ZRMLNodePtr node = ZRMLNode::create(tag);
        node->addChild(ZRMLNode::create("text", text));
        g_ui.importStyleFromZRML(node);
    };
    // The # marks a declaration as unique: the plain second one is ignored, and the third replaces
    // the first because it is unique as well.
    declare("#Window < UIWidget", "first");
    declare("Window < UIWidget", "second");
    EXPECT_EQ(g_ui.getStyle("Window")->valueAt<std::string>("text"), "first");
    declare("#Window < UIWidget", "third");
    EXPECT_EQ(g_ui.getStyle("window")->valueAt<std::string>("text"), "third");
}

TEST_F(ZruiLoadingTest, ABadDeclarationEndsTheImportAndKeepsTheEarlierOnes)
{
    // Lone has no base and ends the import there. Had reading gone on, X < Y < Z would add a
    // second line to the count of invalid declarations and Late would exist. Early, read before
    // them, stays.
    write("/ui/broken.zrui", "Early < UIWidget\n  text: early\nLone\n  text: x\nX < Y < Z\n  text: x\nLate < UIWidget\n");
    EXPECT_FALSE(g_ui.importStyle("/ui/broken.zrui"));
    EXPECT_EQ(logged("Failed to import UI styles from '/ui/broken.zrui': "), 1);
    EXPECT_EQ(logged("not a valid style declaration"), 1);
    EXPECT_TRUE(g_ui.getStyle("Early"));
    EXPECT_FALSE(g_ui.getStyle("Lone"));
    EXPECT_FALSE(g_ui.getStyle("Late"));

    write("/ui/nobase.zrui", "Orphan < Nothing\n");
    EXPECT_FALSE(g_ui.importStyle("/ui/nobase"));
    EXPECT_EQ(logged("base style 'Nothing', is not defined"), 1);
}

TEST_F(ZruiLoadingTest, AWidgetTakesItsStyleItsDeclarationAndItsChildren)
{
    // The style gives height 20 and the text "button"; the declaration overrides the text with OK
    // and adds its id. Plain entries end up in the widget's own style node, while a nested Label
    // becomes a child and is not kept there.
    const UIWidgetPtr button = fromString("Button\n  id: ok\n  text: OK\n  Label\n    id: extra\n");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->getId(), "ok");
    EXPECT_EQ(button->getText(), "OK");
    EXPECT_EQ(button->getHeight(), 20);
    EXPECT_EQ(button->getStyleName(), "Button");
    EXPECT_EQ(button->getStyle()->valueAt<std::string>("id"), "ok");
    EXPECT_FALSE(button->getStyle()->get("Label"));
    // The style's children come first.
    ASSERT_EQ(button->getChildCount(), 2);
    EXPECT_EQ(button->getChildByIndex(1)->getId(), "caption");
    EXPECT_EQ(button->getChildByIndex(2)->getId(), "extra");
    EXPECT_EQ(button->getChildByIndex(2)->getStyleName(), "Label");
    EXPECT_EQ(button->getParent(), g_ui.getRootWidget());
}

TEST_F(ZruiLoadingTest, AParentsInsertPositionPlacesTheNextWidget)
{
    const UIWidgetPtr parent = fromString("Label\n  id: p\n  Label\n  Label\n");
    ASSERT_EQ(parent->getChildCount(), 2);
    parent->setInsertPosition(2);
    const UIWidgetPtr widget = g_ui.createWidget("Label", parent);
    EXPECT_EQ(parent->getChildIndex(widget), 2);
    // The position serves one widget and then falls back to -1, so it does not place later ones.
    EXPECT_EQ(parent->getInsertPosition(), -1);
}

TEST_F(ZruiLoadingTest, FailedLoadsAreLoggedAndLeaveNothingBehind)
{
    EXPECT_FALSE(fromString("Label\nLabel\n"));
    EXPECT_EQ(logged("Failed to load UI from string: cannot have multiple main widgets in zrui files"), 1);

    // A window whose child fails is taken down again, not left half built on the screen.
    write("/ui/window.zrui", "Label\n  id: window\n  Label\n    id: good\n  Missing\n");
    // Comparing with the count before the load keeps the check independent of what else the root
    // widget holds. The child good stands before Missing, so there is something to take down when
    // the load fails.
    const int childrenBefore = g_ui.getRootWidget()->getChildCount();
    EXPECT_FALSE(g_ui.displayUI("/ui/window"));
    EXPECT_EQ(logged("Failed to load UI from '/ui/window': 'Missing' is not a defined style"), 1);
    EXPECT_EQ(g_ui.getRootWidget()->getChildCount(), childrenBefore);

    EXPECT_FALSE(g_ui.loadUI("/ui/absent", nullptr));
    EXPECT_EQ(logged("Failed to load UI from '/ui/absent': "), 1);
    // Declarations alone hold no main widget, so the load gives null.
    EXPECT_FALSE(fromString("Button < UIWidget\n"));
    EXPECT_EQ(logged("Failed to load UI from string"), 1);
}

TEST_F(ZruiLoadingTest, VariantFilesOfThisPlatformApply)
{
    // The variant goes in front of the file's own name, the folder stays and the extension is
    // dropped.
    EXPECT_EQ(UIManager::getVariantFilePath("/ui/styles/buttons.zrui", "mobile"), "/ui/styles/mobile.buttons");
    EXPECT_EQ(UIManager::getVariantFilePath("buttons", "linux"), "linux.buttons");

    // Styles: "<os>.<name>"; windows: "<name>.<os>", whose main widget replaces the base one.
    write("/ui/skin.zrui", "Skin < UIWidget\n  text: base\n");
    // The variant extends the style of the same name, so the base file has to be imported before
    // it. The text then changes from base to linux.
    write("/ui/linux.skin.zrui", "Skin < Skin\n  text: linux\n");
    ASSERT_TRUE(g_ui.importStyle("/ui/skin", true));
    EXPECT_EQ(g_ui.getStyle("Skin")->valueAt<std::string>("text"), "linux");

    write("/ui/game.zrui", "Label\n  id: base\n");
    write("/ui/game.linux.zrui", "Label\n  id: native\n");
    const UIWidgetPtr window = g_ui.displayUI("/ui/game.zrui");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getId(), "native");
}

TEST_F(ZruiLoadingTest, ScriptEntriesRunInTrustedMarkupAndAreRefusedInData)
{
    // One entry of each kind: @ sets a handler, & sets a Lua field from an expression (40 + 2
    // gives 42), and ! sets a property from an evaluated expression.
    const std::string markup = "Label\n  id: scripted\n  @onClick: clicked = true\n  &answer: 40 + 2\n  !text: 'computed'\n";
    const UIWidgetPtr trusted = fromString(markup);
    ASSERT_TRUE(trusted);
    g_lua.pushObject(trusted);
    g_lua.setGlobal("w");
    EXPECT_EQ(eval<int>("return w.answer"), 42);
    EXPECT_TRUE(eval<bool>("return type(w.onClick) == 'function'"));
    EXPECT_EQ(trusted->getText(), "computed");

    const UIWidgetPtr data = fromString(markup, true);
    ASSERT_TRUE(data);
    EXPECT_EQ(logged("Refused 3 script entries of UI markup loaded as data"), 1);
    g_lua.pushObject(data);
    g_lua.setGlobal("d");
    EXPECT_TRUE(eval<bool>("return d.answer == nil and d.onClick == nil"));
    EXPECT_EQ(data->getText(), "label");
}

TEST_F(ZruiLoadingTest, DataMarkupDeclaresNoStylesAndNoVariables)
{
    // Makes the variable visible through a style: the text stays "$accent" while the variable is
    // not set and becomes red once it is.
    write("/ui/probe.zrui", "Probe < UIWidget\n  text: $accent\n");
    const struct
    {
        const char* markup;
        bool dataOnly;
        bool widget;             // a main widget is made
        const char* buttonText;  // of the style "Button" afterwards
        const char* uiButtonText; // of the class style "UIButton" afterwards
        const char* probeText;   // of a style read afterwards that uses the variable "accent"
        const char* refusal;     // logged
    } cases[] = {
        {"UIButton < UIWidget\n  text: hijacked\nLabel\n  id: data\n", true, true, "button", "", "$accent",
         "Refused 1 style declarations of UI markup loaded as data"},
        {"Button < UIWidget\n  text: hijacked\nButton < Label\n", true, false, "button", "", "$accent",
         "Refused 2 style declarations of UI markup loaded as data"},
        {"&accent: red\nLabel\n  text: $accent\n", true, true, "button", "", "$accent",
         "Refused 1 global variables of UI markup loaded as data"},
        // trusted markup declares both
        {"UIButton < UIWidget\n  text: hijacked\n&accent: red\nLabel\n", false, true, "button", "hijacked", "red", ""},
    };
    for(const auto& c : cases) {
        // Drops the styles of the case before, then imports the controls again because clearing
        // removed them too. A style left by one case could otherwise pass for a result of the
        // next.
        g_ui.clearStyles();
        ASSERT_TRUE(g_ui.importStyle("/ui/controls"));
        const UIWidgetPtr widget = fromString(c.markup, c.dataOnly);
        EXPECT_EQ(bool(widget), c.widget) << c.markup;
        if(*c.refusal) {
            EXPECT_EQ(logged(c.refusal), 1) << c.markup;
        }
        EXPECT_EQ(g_ui.getStyle("Button")->valueAt<std::string>("text"), c.buttonText) << c.markup;
        // The class style UIButton has no text of its own, so a null entry means that the markup's
        // declaration did not take effect.
        const ZRMLNodePtr uiButtonText = g_ui.getStyle("UIButton")->get("text");
        EXPECT_EQ(uiButtonText ? uiButtonText->rawValue() : "", c.uiButtonText) << c.markup;
        // Comes after the markup so that it meets whatever variables the markup left.
        ASSERT_TRUE(g_ui.importStyle("/ui/probe"));
        EXPECT_EQ(g_ui.getStyle("Probe")->valueAt<std::string>("text"), c.probeText) << c.markup;
        if(widget)
            widget->destroy();
    }
}

TEST_F(ZruiLoadingTest, TheLuaFunctionsOfTheManagerAreBound)
{
    run("w = g_ui.loadUIFromString('Button', g_ui.getRootWidget())");
    EXPECT_EQ(eval<std::string>("return w:getStyleName() .. ' ' .. g_ui.getStyleName('label') .. ' ' .. g_ui.getStyleClass('Button')"),
              "Button Label UIWidget");
    EXPECT_TRUE(eval<bool>("return g_ui.importStyle('/ui/controls') and g_ui.getStyle('Label').text == 'label'"));
    EXPECT_EQ(eval<std::string>("return g_ui.createWidget('Label'):getText()"), "label");
    // createWidget raises a Lua error for an unknown style instead of returning nil, so pcall
    // gives false.
    EXPECT_FALSE(eval<bool>("return pcall(g_ui.createWidget, 'Nothing')"));
    // w is still the Button made above. setStyle swaps its style, so the text becomes label;
    // applyStyle and mergeStyle then set one size each, giving 11x9.
    run("w:setStyle('Label') w:applyStyle({height = 9}) w:mergeStyle({width = 11})");
    EXPECT_EQ(eval<std::string>("return w:getStyleName() .. ' ' .. w:getText() .. ' ' .. w:getWidth() .. 'x' .. w:getHeight()"),
              "Label label 11x9");
    run("g_ui.clearStyles()");
    EXPECT_FALSE(g_ui.getStyle("Button"));
}

TEST_F(ZruiLoadingTest, AScriptClassMakesTheWidgetAndHearsItsCreationAndSetup)
{
    // A script class is a global table with a create function. Both handlers note how many
    // children they find, which shows at what point of the loading they run.
    run(R"(
        heard = {}
        UISpecial = {create = function()
            local w = UIWidget.create()
            w.onCreate = function(self) table.insert(heard, 'create ' .. self:getChildCount()) end
            w.onSetup = function(self) table.insert(heard, 'setup ' .. self:getChildCount() .. ' ' .. self:getText()) end
            return w
        end}
        UINothing = {create = function() return nil end}
    )");
    // onCreate runs while the widget still has no children, onSetup once the nested Label and the
    // text are in place.
    ASSERT_TRUE(fromString("UISpecial\n  text: styled\n  Label\n"));
    EXPECT_EQ(eval<std::string>("return table.concat(heard, '; ')"), "create 0; setup 1 styled");
    EXPECT_FALSE(fromString("UINothing\n"));
    EXPECT_EQ(logged("unable to create widget of type 'UINothing'"), 1);
}

} // namespace
