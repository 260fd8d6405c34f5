#pragma once

#include <string>

#include "ui/support/uitest.h"

// Script helpers for the tree tests: make(n) gives a parent "p" with children "c1" .. "cn";
// ids(list) joins the ids of a list; order(p) the children's "id:index" in order; states(w) the
// position states of a widget; log() and record(...) collect events.
inline constexpr const char* TreeScript = R"(
    events = {}
    function record(...) table.insert(events, table.concat({...}, ' ')) end
    function take() local t = table.concat(events, '; ') events = {} return t end
    function make(n, parent)
        p = parent or UIWidget.create()
        p:setId('p')
        for i = 1, n do
            local c = UIWidget.create() c:setId('c' .. i) p:addChild(c)
            _G['c' .. i] = c
        end
        return p
    end
    function ids(list)
        local t = {}
        for _, w in ipairs(list) do table.insert(t, w and w:getId() or 'nil') end
        return table.concat(t, ' ')
    end
    function order(parent)
        local t = {}
        for _, w in ipairs(parent:getChildren()) do table.insert(t, w:getId() .. ':' .. w:getChildIndex()) end
        return table.concat(t, ' ')
    end
    function states(w)
        local t = {}
        if w:isFirst() then table.insert(t, 'F') end
        if w:isMiddle() then table.insert(t, 'M') end
        if w:isLast() then table.insert(t, 'L') end
        if w:isAlternate() then table.insert(t, 'A') end
        return table.concat(t)
    end
    function allStates(parent)
        local t = {}
        for _, w in ipairs(parent:getChildren()) do table.insert(t, w:getId() .. ':' .. states(w)) end
        return table.concat(t, ' ')
    end
    function idOf(w) return w and w:getId() or 'nil' end
)";

// The UI fixture with the helpers above loaded.
class UITreeTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        run(TreeScript);
    }
    std::string text(const std::string& expression) { return eval<std::string>("return " + expression); }
};

// One row of a table of script cases: what runs, and what it should give.
struct ScriptCase
{
    const char* script;
    const char* expected;
};
