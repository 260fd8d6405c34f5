#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "ui/support/htmldocumenttest.h"

namespace {

using HtmlChildMoves = HtmlDocumentTest;

// Three 10 high blocks a, b and c in a block: each way of moving a child moves its node too, so
// that structural selectors, the children's order and the flow all tell the new order.
TEST_F(HtmlChildMoves, AMovedChildTakesItsNodeAndItsPlaceInTheFlow)
{
    struct Case
    {
        const char* move; // run with `top`, `a`, `b` and `c` set
        const char* order;
        const char* first; // div:first-child
        const char* afterC; // #c + div
        const char* last; // div:last-child
        const char* tops; // of a, b and c, from the block's top
    };
    const std::vector<Case> cases = {
        {"top:moveChildToIndex(c, 1)", "c a b", "c", "a", "b", "10 20 0"},
        {"top:moveChildToIndex(a, 3)", "b c a", "b", "a", "a", "20 0 10"},
        {"top:lowerChild(b)", "b a c", "b", "none", "c", "10 0 20"},
        {"top:raiseChild(a)", "b c a", "b", "a", "a", "20 0 10"},
        {"top:reorderChildren({c, b, a})", "c b a", "c", "b", "a", "20 10 0"},
    };
    for(const Case& c : cases) {
        const uint32_t document = load("<style>div { display: block; width: auto; }</style><html><div id='top' style='width: 300px'>"
                                       "<div id='a' style='height: 10px'></div><div id='b' style='height: 10px'></div>"
                                       "<div id='c' style='height: 10px'></div></div></html>");
        ASSERT_GT(document, 0u) << c.move;
        for(int i = 0; i < 4; ++i)
            poll();
        const UIWidgetPtr top = find(document, "#top");
        ASSERT_TRUE(top) << c.move;
        g_lua.pushObject(top);
        g_lua.setGlobal("top");
        run("a, b, c = top:getChildById('a'), top:getChildById('b'), top:getChildById('c')");
        run(c.move);
        for(int i = 0; i < 4; ++i)
            poll();

        std::vector<std::string> order;
        for(const UIWidgetPtr& child : top->getChildren())
            order.push_back(child->getId());
        EXPECT_EQ(fmt::format("{}", fmt::join(order, " ")), c.order) << c.move;
        const auto idOf = [&](const char* selector) {
            const UIWidgetPtr found = find(document, selector);
            return found ? found->getId() : std::string("none");
        };
        EXPECT_EQ(idOf("#top > div:first-child"), c.first) << c.move;
        EXPECT_EQ(idOf("#c + div"), c.afterC) << c.move;
        EXPECT_EQ(idOf("#top > div:last-child"), c.last) << c.move;
        const auto topOf = [&](const char* id) { return top->getChildById(id)->getY() - top->getY(); };
        EXPECT_EQ(fmt::format("{} {} {}", topOf("a"), topOf("b"), topOf("c")), c.tops) << c.move;
        g_html.destroy(document);
        poll();
    }
}

} // namespace
