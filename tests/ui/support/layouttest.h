#pragma once

#include <string>
#include <vector>

#include "ui/support/treetest.h"

// Script helpers for the geometry and layout tests: r(w) gives "x y width height" of a widget's
// rectangle, box(...) makes a rectangle, child(parent, id, w, h) a sized child, and parent(x, y,
// w, h) a fresh parent "p" with that rectangle.
inline constexpr const char* LayoutScript = R"(
    function r(w) local t = w:getRect() return t.x .. ' ' .. t.y .. ' ' .. t.width .. ' ' .. t.height end
    function box(x, y, w, h) return {x = x, y = y, width = w, height = h} end
    function child(parent, id, w, h)
        local c = UIWidget.create() c:setId(id) parent:addChild(c) c:resize(w, h)
        _G[id] = c
        return c
    end
    function parent(x, y, w, h)
        p = UIWidget.create() p:setId('p') p:setRect(box(x, y, w, h))
        return p
    end
    function rects(list)
        local t = {}
        for _, w in ipairs(list) do table.insert(t, r(w)) end
        return table.concat(t, ', ')
    end
    TOP, BOTTOM, LEFT, RIGHT, VCENTER, HCENTER = 1, 2, 3, 4, 5, 6
)";

// The tree fixture with the layout helpers loaded as well.
class UILayoutTest : public UITreeTest
{
protected:
    void SetUp() override
    {
        UITreeTest::SetUp();
        run(LayoutScript);
    }

    // Runs each case's script after the preamble, polls, and compares "return <result>".
    void runCases(const std::string& preamble, const std::vector<ScriptCase>& cases, const std::string& result)
    {
        for(const ScriptCase& c : cases) {
            run(preamble + "\n" + c.script);
            poll();
            EXPECT_EQ(text(result), c.expected) << c.script;
        }
    }
};
