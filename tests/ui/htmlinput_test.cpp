/*
 * Plays scripted pointer steps over overlapping HTML boxes and checks which elements hear them, in
 * what order, and which states and references remain. Documents are loaded under a host widget
 * whose watched elements note their events on the Lua side; take() hands those notes over as one
 * text and starts afresh. The tests share one cycle: load and watch, perform steps, compare the
 * notes or the widgets' states, then clean up. Hover, press and the Lua globals outlive a
 * document, so the clean-up has to clear them before the next one is loaded.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/platformwindow.h"
#include "ui/support/htmldocumenttest.h"
#include "ui/support/inputscene.h"

namespace {

// Documents under a plain host widget on the root, driven by the pointer as the window makes
// it. Every element with an id hears its events through the input scene's watch().
class HtmlInputTest : public HtmlDocumentTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first, since the routing and the script that defines watch(),
        // take() and answers build on it; TearDown undoes this in reverse.
        HtmlDocumentTest::SetUp();
        routeWindowInput();
        run(InputSceneScript);
    }
    void TearDown() override
    {
        stopWindowInput();
        HtmlDocumentTest::TearDown();
    }

    // Loads the document under a fresh host, lays it out and watches the host and every element
    // that has an id.
    uint32_t show(const std::string& html)
    {
        m_parent = std::make_shared<UIWidget>();
        m_parent->setId("host");
        g_ui.getRootWidget()->addChild(m_parent);
        // The size gives the steps their landmarks: (250, 150) is on the host but clear of boxes
        // at most 100 wide and high, and (799, 599) is off the host altogether.
        m_parent->setRect(Rect(0, 0, 300, 200));
        const uint32_t document = load(html);
        for(int i = 0; i < 4; ++i)
            poll();
        // run() takes only source text, so a widget reaches the script through a global.
        g_lua.pushObject(m_parent);
        g_lua.setGlobal("host");
        run("watch(host)");
        for(const HtmlNodePtr& node : css::querySelectorAll(g_html.findDocument(document)->root, "[id]")) {
            g_lua.pushObject(node->widget);
            g_lua.setGlobal("element");
            // Each id becomes a Lua global, which lets steps write b:destroy(), so ids here must
            // be valid Lua names. "element" goes on holding the last widget watched, a reference
            // that tests counting owners must clear as well.
            run("watch(element) _G[element:getId()] = element");
        }
        return document;
    }

    // "at SELECTOR" moves the pointer to the centre of the element; the other steps are the
    // pointer steps, "poll" and "lua CODE".
    void perform(uint32_t document, std::string_view steps)
    {
        // A fatal assertion in this loop leaves perform() only; the calling test carries on with
        // its next statement.
        for(const InputStep& step : parseSteps(steps)) {
            if(performPointerStep(step))
                continue;
            if(step.verb == "at") {
                const UIWidgetPtr element = find(document, step.rest);
                ASSERT_TRUE(element) << step.rest;
                (g_window.*(&WindowInput::fireMouseMove))(element->getRect().center());
            } else if(step.verb == "poll")
                poll();
            else if(step.verb == "lua")
                run(step.rest);
            else
                FAIL() << "unknown step " << step.verb;
        }
    }

    void finish(uint32_t document)
    {
        // Leaves the host and ends a press that is still held, so the next document starts with
        // nothing hovered or pressed.
        perform(document, "move 799 599; release; poll");
        g_html.destroy(document);
        m_parent->destroy();
        poll();
        // Drops the notes the clean-up itself caused and the canned answers; a leftover answers['a
        // press'] would stop the press at that element in the next case.
        run("take() answers = {}");
    }
};

// Absolute boxes at the document's top-left corner: every one of them lies under (30, 30).
constexpr const char* Stacked = "<style>div { display: block; position: absolute; left: 0px; top: 0px; }</style>"
                                "<html><div id='outer' style='width: 100px; height: 100px'>"
                                "<div id='inner' style='width: 60px; height: 60px'></div></div>"
                                "<div id='a' style='width: 80px; height: 80px'></div>"
                                "<div id='b' style='width: 80px; height: 80px'></div></html>";

TEST_F(HtmlInputTest, EveryElementUnderThePointerIsPressedHoveredAndClicked)
{
    struct Case
    {
        const char* name;
        const char* html;
        const char* steps;
        // The complete text in order, so an extra, missing or swapped event fails the case.
        const char* heard;
    };
    // The boxes share a corner, and later ones lie on top: from the top down b, a, inner, outer.
    // (30, 30) is inside all four, while (90, 90) is past the 80 of a and b and the 60 of inner,
    // which leaves outer alone.
    const std::vector<Case> cases{
        {"four stacked elements all hear the press, the topmost first, then the host", Stacked, "move 30 30; press",
         "b hover true; a hover true; inner hover true; outer hover true; b press 30,30; a press 30,30; inner press 30,30; "
         "outer press 30,30; host press 30,30"},
        {"the release goes to the first element pressed, and each one is clicked, the outermost first", Stacked,
         "move 30 30; press; lua take(); release",
         "b release; a release; inner release; outer release; host release; outer click; inner click; a click; b click"},
        {"an element that handles the press keeps it from the ones below, and all are still clicked", Stacked,
         "move 30 30; lua answers['a press'] = true; lua take(); press; release",
         "b press 30,30; a press 30,30; b release; a release; inner release; outer release; host release; outer click; "
         "inner click; a click; b click"},
        {"a release outside the elements clicks none", Stacked, "move 30 30; press; lua take(); move 250 150; release",
         "outer hover false; inner hover false; a hover false; b hover false; host hover true; b release; host release"},
        {"moving off the inner element keeps the outer one hovered", Stacked, "move 30 30; lua take(); move 90 90",
         "inner hover false; a hover false; b hover false"},
        {"moving from the document onto the host unhovers every element", Stacked, "move 30 30; lua take(); move 250 150",
         "outer hover false; inner hover false; a hover false; b hover false; host hover true"},
        {"a click handler that destroys the document ends the clicks there", Stacked,
         "move 30 30; press; lua outer.onClick = function() host:destroyChildren() note('cleared') end take(); release",
         "b release; a release; inner release; outer release; host release; cleared"},
        {"a hover handler that destroys the elements below it", Stacked,
         "lua b.onHoverChange = function(self, h) note('b ' .. tostring(h)) a:destroy() inner:destroy() end; move 30 30",
         "b true; outer hover true"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t document = show(c.html);
        ASSERT_GT(document, 0u);
        // Stops the whole test if layout went wrong, as the coordinates in the steps would then
        // hit other elements and the event lists would mislead.
        ASSERT_EQ(find(document, "#b")->getRect(), Rect(0, 0, 80, 80)) << "the boxes where the case expects them";
        // Discards what loading noted, so the expected text starts with the case's first step.
        run("take()");
        perform(document, c.steps);
        EXPECT_EQ(eval<std::string>("return take()"), c.heard);
        finish(document);
    }
}

TEST_F(HtmlInputTest, TheStatesFollowTheChains)
{
    const uint32_t document = show(Stacked);
    // Writes h for hovered and p for pressed per element, then the single widget the manager holds
    // as pressed: the flags can be set on four elements while that widget is just the topmost, b.
    const auto states = [&] {
        std::string text;
        for(const char* id : {"outer", "inner", "a", "b"}) {
            const UIWidgetPtr element = find(document, std::string("#") + id);
            text += fmt::format("{}:{}{} ", id, element->isHovered() ? "h" : "-", element->isPressed() ? "p" : "-");
        }
        return text + "pressed " + (g_ui.getPressedWidget() ? g_ui.getPressedWidget()->getId() : "nil");
    };
    perform(document, "move 30 30");
    EXPECT_EQ(states(), "outer:h- inner:h- a:h- b:h- pressed nil");
    perform(document, "press");
    EXPECT_EQ(states(), "outer:hp inner:hp a:hp b:hp pressed b");
    perform(document, "move 90 90");
    // Hover follows the pointer but the press does not: at (90, 90) inner, a and b lose their h
    // and keep their p until the release.
    EXPECT_EQ(states(), "outer:hp inner:-p a:-p b:-p pressed b");
    perform(document, "release");
    EXPECT_EQ(states(), "outer:h- inner:-- a:-- b:-- pressed nil");
    finish(document);
}

TEST_F(HtmlInputTest, HoverRulesApplyToEveryElementUnderThePointer)
{
    // Leaving the hover puts back the element's own opacity, which it needs to have.
    const std::string html = std::string("<style>div { opacity: 1 } #outer:hover { opacity: 0.5 } #inner:hover { opacity: 0.25 } "
                                         "#b:hover { opacity: 0.75 }</style>") +
                             Stacked;
    struct Case
    {
        const char* at;
        const char* opacities; // outer, inner, b
        const char* queried;   // what ":hover" finds
    };
    const std::vector<Case> cases{
        {"move 30 30", "0.5 0.25 0.75", "outer inner a b"},
        {"move 90 90", "0.5 1 1", "outer"},
        {"move 250 150", "1 1 1", ""},
    };
    // Loaded once for all rows, so their order matters: the second row checks that inner and b
    // return from 0.25 and 0.75 to 1, and the third that outer returns from 0.5.
    const uint32_t document = show(html);
    for(const Case& c : cases) {
        SCOPED_TRACE(c.at);
        perform(document, c.at);
        EXPECT_EQ(fmt::format("{} {} {}", find(document, "#outer")->getOpacity(), find(document, "#inner")->getOpacity(),
                              find(document, "#b")->getOpacity()),
                  c.opacities);
        std::string queried;
        // Finds a as well, though no hover rule names it: the pseudo-class depends on the
        // element's state, not on the rules in the sheet.
        for(const HtmlNodePtr& node : css::querySelectorAll(g_html.findDocument(document)->root, "div:hover"))
            queried += (queried.empty() ? "" : " ") + node->widget->getId();
        EXPECT_EQ(queried, c.queried);
    }
    finish(document);
}

TEST_F(HtmlInputTest, ADestroyedElementLeavesTheChains)
{
    const uint32_t document = show(Stacked);
    // A weak reference, so the test can count the owners without being one.
    const std::weak_ptr<UIWidget> destroyed = find(document, "#b");
    // Both b and element must be cleared, since #b was the last element watched. The second
    // collection picks up what finalizers run by the first let go.
    perform(document, "move 30 30; press; lua take(); lua b:destroy() b = nil element = nil collectgarbage() collectgarbage()");
    // Until the poll ends it is still the hovered widget; neither chain holds it.
    EXPECT_EQ(destroyed.use_count(), 1);
    // With b gone the release starts at a, and the clicks end there too, outermost first.
    perform(document, "release");
    EXPECT_EQ(eval<std::string>("return take()"),
              "a release; inner release; outer release; host release; outer click; inner click; a click");
    EXPECT_FALSE(find(document, "#a")->isPressed());
    perform(document, "poll; lua collectgarbage() collectgarbage()");
    EXPECT_EQ(destroyed.use_count(), 0) << "the chains hold no destroyed element";
    finish(document);
}

// A plain widget of the chains (the document's host) is passed over by them and leaves them when
// they are made again: the pressed chain lets a destroyed host go at the release.
TEST_F(HtmlInputTest, ADestroyedHostLeavesThePressedChainAtTheRelease)
{
    const uint32_t document = show(Stacked);
    const std::weak_ptr<UIWidget> host = m_parent;
    perform(document, "move 30 30; press; lua take()");
    m_parent->destroy();
    // The fixture's own reference has to go too, or the count below could not come down to the
    // chain's one.
    m_parent.reset();
    // One nil for each of the six names; a global left set would keep its widget alive and could
    // blur the count.
    perform(document, "poll; lua host, element, outer, inner, a, b = nil, nil, nil, nil, nil, nil collectgarbage() collectgarbage()");
    EXPECT_EQ(host.use_count(), 1) << "held by the pressed chain alone";
    perform(document, "release; poll; lua collectgarbage() collectgarbage()");
    EXPECT_EQ(eval<std::string>("return take()"), "") << "nothing destroyed hears the release";
    EXPECT_EQ(host.use_count(), 0);
    // finish() calls destroy() through m_parent, which is null by now, so the pointer is taken
    // away by hand.
    perform(document, "move 799 599; poll");
}

// Presses made straight to the manager, as a window that lost a release would deliver them.
TEST_F(HtmlInputTest, APressWhoseReleaseNeverCameEndsAtTheNextPress)
{
    const uint32_t document = show(Stacked);
    // The plain widget covers 400 to 450 by 300 to 350, outside the 300 by 200 host, so (410, 310)
    // presses it and none of the elements.
    run("plain = UIWidget.create() plain:setId('plain') g_ui.getRootWidget():addChild(plain) "
        "plain:setRect({x = 400, y = 300, width = 50, height = 50}) watch(plain)");
    const auto press = [](const Point& at) {
        InputEvent event;
        event.reset(Fw::MousePressInputEvent);
        event.mouseButton = Fw::MouseLeftButton;
        event.mousePosition = at;
        g_ui.inputEvent(event);
    };
    // The presses alternate between elements and plain widget to cover the handover both ways. The
    // expected text holds presses alone: a press ended by the next one gives neither a release nor
    // a click.
    press(Point(30, 30));
    press(Point(410, 310));
    EXPECT_FALSE(find(document, "#outer")->isPressed()) << "the elements' press ended";
    EXPECT_EQ(g_ui.getPressedWidget(), widget("plain"));
    press(Point(30, 30));
    EXPECT_FALSE(widget("plain")->isPressed()) << "the plain widget's press ended";
    EXPECT_TRUE(find(document, "#b")->isPressed());
    EXPECT_EQ(eval<std::string>("return take()"),
              "b press 30,30; a press 30,30; inner press 30,30; outer press 30,30; host press 30,30; plain press 410,310; "
              "b press 30,30; a press 30,30; inner press 30,30; outer press 30,30; host press 30,30");
    // It hangs on the root, not on the host, so finish() would not remove it.
    run("plain:destroy()");
    finish(document);
}

TEST_F(HtmlInputTest, TheRootIsTheRelativeContainingBlock)
{
    // In CSS an absolute box is placed against its nearest positioned ancestor; a relative root
    // gives that search an end.
    EXPECT_EQ(g_ui.getRootWidget()->getHtmlBox().position, PositionType::Relative);
}

} // namespace
