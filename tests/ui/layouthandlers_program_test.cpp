// Handlers that a layout pass or a renaming runs and that take away what the engine works on:
// the widget being laid out destroyed or given another layout by its own or a child's handler,
// the parent's field table taking the child away while the child is renamed. The program goes
// on and exits cleanly, and the tree is left as the handlers made it.

#include <gtest/gtest.h>

#include <string>

#include "support/scriptedprogram.h"

namespace {

struct HostileRun
{
    const char* name;
    const char* setup;   // run by the script itself
    const char* trigger; // run from an event once the setup's passes have run; sets `result`
    const char* result;  // what the program logs of `result` before it exits
};

// Anchored children of `parent`, each with a child of its own (so that each has a layout, whose
// pass runs its onLayoutUpdate when the parent's pass resizes it).
constexpr const char* AnchoredChildren = R"(
parent = g_ui.createWidget('UIWidget', g_ui.getRootWidget())
parent:setId('parent')
parent:setRect({x = 0, y = 0, width = 200, height = 200})
children = {}
for i = 1, 4 do
  local c = g_ui.createWidget('UIWidget', parent)
  c:setId('c' .. i)
  c:setHeight(10)
  c:addAnchor(3, 'parent', 3) c:addAnchor(4, 'parent', 4)
  if i == 1 then c:addAnchor(1, 'parent', 1) else c:addAnchor(1, 'prev', 2) end
  g_ui.createWidget('UIWidget', c)
  children[i] = c
end
)";

// A box or grid layout of `parent` from markup, over children that have layouts too.
constexpr const char* LayoutWithChildren = R"(
function layoutWithChildren(markup)
  parent = g_ui.loadUIFromString('UIWidget\n  id: parent\n  width: 200\n  height: 200\n  layout:\n' .. markup, g_ui.getRootWidget())
  children = {}
  for i = 1, 4 do
    local c = g_ui.createWidget('UIWidget', parent)
    c:setId('c' .. i)
    c:setHeight(10)
    g_ui.createWidget('UIWidget', c)
    children[i] = c
  end
end
)";

// `c` in `p`, with a field of `p` so that `p` has a field table; the parent's methods taken first,
// since the metamethods below would run again for every method looked up on `p` inside them.
constexpr const char* NamedChild = R"(
p = g_ui.createWidget('UIWidget', g_ui.getRootWidget())
c = g_ui.createWidget('UIWidget', p)
p.kept = true
isDestroyed, destroy = p.isDestroyed, p.destroy
)";

// A document whose top element is a flex container, in `host`, which a vertical layout places:
// moving the container moves its items, whose own layouts then run their handlers.
constexpr const char* FlexDocumentInABox = R"(
local dir = g_resources.getWorkDir() .. 'modules/m'
os.execute('mkdir -p ' .. dir)
local file = io.open(dir .. '/d.html', 'w')
file:write("<style>div { display: block; }</style><html><div id='box' style='display: flex; width: 300px; height: 50px'>" ..
  "<div id='item' style='width: 100px'><p>x</p></div><div style='width: 100px'><p>z</p></div></div></html>")
file:close()
file = io.open(g_resources.getWorkDir() .. 'html.zrui', 'w')
file:write('UIHTML < UIWidget\n')
file:close()
g_ui.importStyle('/html')
host = g_ui.createWidget('UIWidget', g_ui.getRootWidget())
host:setRect({x = 0, y = 0, width = 500, height = 500})
doc = g_html.load('m', 'd.html', host)
host:setLayout(UIVerticalLayout.create(host))
g_ui.createWidget('UIWidget', host):setHeight(10)
-- the layout is held by its widget alone
collectgarbage() collectgarbage()
)";

const HostileRun Runs[] = {
    {"a markup box layout whose widget's handler destroys the widget", R"(
w = g_ui.loadUIFromString('UIWidget\n  width: 100\n  height: 100\n  layout: verticalBox\n  UIWidget\n    height: 10\n', g_ui.getRootWidget())
)", R"(
w.onLayoutUpdate = function(self) self:destroy() end
w:setHeight(150)
result = 'destroyed ' .. tostring(w:isDestroyed()) .. ', layout ' .. tostring(w:getLayout())
)", "destroyed true, layout nil"},
    {"a markup box layout whose widget's handler gives it another layout", R"(
w = g_ui.loadUIFromString('UIWidget\n  width: 100\n  height: 100\n  layout: verticalBox\n  UIWidget\n    height: 10\n', g_ui.getRootWidget())
)", R"(
updates = 0
w.onLayoutUpdate = function(self) updates = updates + 1 if updates == 1 then self:setLayout(UIHorizontalLayout.create(self)) end end
w:setHeight(150)
collectgarbage() collectgarbage()
result = 'horizontal ' .. tostring(w:getLayout():isUIHorizontalLayout()) .. ', updates ' .. updates
)", "horizontal true, updates 1"},
    {"a child's handler hands the parent's vertical layout to another widget while it places the children",
     "layoutWithChildren('    type: verticalBox\\n')", R"(
other = g_ui.createWidget('UIWidget', g_ui.getRootWidget())
placedAfter = false
children[2].onLayoutUpdate = function() if parent:getLayout() then parent:getLayout():setParent(other) end end
children[3].onLayoutUpdate = function() placedAfter = true end
parent:setWidth(300)
result = 'placed after ' .. tostring(placedAfter)
)", "placed after false"},
    {"a child's handler destroys the parent while its anchor layout places the children", AnchoredChildren, R"(
children[1].onLayoutUpdate = function()
  if parent:isDestroyed() then return end
  parent:destroy()
  -- new layouts, made where the destroyed ones were
  others = {}
  for i = 1, 8 do others[i] = g_ui.createWidget('UIWidget', g_ui.getRootWidget()) g_ui.createWidget('UIWidget', others[i]) end
end
parent:setWidth(300)
result = 'parent destroyed ' .. tostring(parent:isDestroyed()) .. ', last child destroyed ' .. tostring(children[4]:isDestroyed())
  .. ', widths ' .. children[1]:getWidth() .. ' ' .. children[4]:getWidth()
)", "parent destroyed true, last child destroyed true, widths 300 200"},
    {"a child's handler gives the parent another layout while its anchor layout places the children", AnchoredChildren, R"(
parentUpdates = 0
parent.onLayoutUpdate = function() parentUpdates = parentUpdates + 1 end
children[2].onLayoutUpdate = function() if parent:getLayout():isUIAnchorLayout() then parent:setLayout(UIVerticalLayout.create(parent)) end end
parent:setWidth(300)
collectgarbage() collectgarbage()
result = 'vertical ' .. tostring(parent:getLayout():isUIVerticalLayout()) .. ', children ' .. parent:getChildCount()
  .. ', parent updates ' .. parentUpdates
)", "vertical true, children 4, parent updates 0"},
    {"a child's handler destroys the parent while its vertical layout places the children",
     "layoutWithChildren('    type: verticalBox\\n    fit-children: true\\n')", R"(
children[2].onLayoutUpdate = function() if not parent:isDestroyed() then parent:destroy() end end
parent:setWidth(300)
result = 'parent destroyed ' .. tostring(parent:isDestroyed())
)", "parent destroyed true"},
    {"a child's handler destroys the parent while its grid layout places the children",
     "layoutWithChildren('    type: grid\\n    cell-size: 40 40\\n    fit-children: true\\n    flow: true\\n')", R"(
children[3].onLayoutUpdate = function() if not parent:isDestroyed() then parent:destroy() end end
parent:setWidth(100)
result = 'parent destroyed ' .. tostring(parent:isDestroyed())
)", "parent destroyed true"},
    {"an item's handler destroys the widget whose vertical layout moves the document's flex container", FlexDocumentInABox, R"(
g_html.getRootWidget(doc):querySelector('#item').onLayoutUpdate = function() if not host:isDestroyed() then host:destroy() end end
host:setPaddingTop(30)
result = 'host destroyed ' .. tostring(host:isDestroyed())
)", "host destroyed true"},
    {"the parent's field table destroys the parent when the child is named there", NamedChild, R"(
setmetatable(p:getFieldsTable(), {__newindex = function(t, k, v) rawset(t, k, v) destroy(p) end})
c:setId('named')
result = 'id ' .. c:getId() .. ', destroyed ' .. tostring(c:isDestroyed()) .. ', parent ' .. tostring(c:getParent())
)", "id named, destroyed true, parent nil"},
    {"the parent's field table takes the child out when the child's old name is looked up", NamedChild, R"(
changes = {}
c.onIdChange = function(self, id) changes[#changes + 1] = id end
setmetatable(p:getFieldsTable(), {__index = function(t, k) if c:getParent() then c:setParent(nil) end end})
c:setId('named')
result = 'id ' .. c:getId() .. ', parent ' .. tostring(c:getParent()) .. ', found ' .. tostring(p:getChildById('named'))
  .. ', field ' .. tostring(rawget(p:getFieldsTable(), 'named')) .. ', children ' .. p:getChildCount() .. ', changes ' .. table.concat(changes, ' ')
)", "id named, parent nil, found nil, field nil, children 0, changes named"},
    {"the parent's field table destroys the parent when the child's new name is looked up", NamedChild, R"(
c:setId('first')
setmetatable(p:getFieldsTable(), {__index = function(t, k) if not isDestroyed(p) then destroy(p) end end})
c:setId('second')
result = 'id ' .. c:getId() .. ', destroyed ' .. tostring(c:isDestroyed())
)", "id second, destroyed true"},
};

// The trigger runs once the passes the setup asked for have run (so that nothing but the trigger's
// own pass holds a layout), the result is logged after the passes the trigger asked for. The
// functions are held by the script: the dispatcher holds them only weakly.
std::string programOf(const HostileRun& hostile)
{
    return std::string(LayoutWithChildren) + hostile.setup + "\nact = function()\n" + hostile.trigger + R"(
end
finish = function()
  g_logger.info('result: ' .. tostring(result))
  g_app.exit()
end
g_dispatcher.scheduleEvent(act, 100)
g_dispatcher.scheduleEvent(finish, 400)
)";
}

} // namespace

TEST(LayoutHandlersProgram, HandlersThatTakeAwayWhatThePassWorksOnLeaveTheProgramRunning)
{
    for(const HostileRun& hostile : Runs) {
        SCOPED_TRACE(hostile.name);
        const auto run = runScriptedProgram(programOf(hostile), 60);
        if(!run)
            GTEST_SKIP() << "no Xvfb";
        EXPECT_TRUE(endedCleanly(*run)) << "signal " << run->signal << ", exit " << run->exitCode << "\n" << run->out << run->err;
        EXPECT_NE(run->out.find(std::string("result: ") + hostile.result), std::string::npos) << run->out << run->err;
        EXPECT_EQ(run->err.find("ERROR: AddressSanitizer"), std::string::npos) << run->err;
    }
}
