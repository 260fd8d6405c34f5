/*
 * Publishes the layout classes to Lua as a small hierarchy: UILayout at the root, the box, grid
 * and anchor layouts under it, and the vertical and horizontal layouts under the box layout. The
 * public function at the end runs four local helpers, and a base is registered before the classes
 * that name it. Functions shared by the layouts are bound once on their base, so the helpers for
 * derived classes mostly list what those classes add. Concrete layouts get their create function
 * from one template.
 */
#include "lua/bindings/uiwidget/uilayoutbindings.h"

#include <memory>

#include "foundation/memory/recycledblocks.h"
#include "lua/luainterface.h"
#include "ui/layout/uianchorlayout.h"
#include "ui/layout/uigridlayout.h"
#include "ui/layout/uihorizontallayout.h"
#include "ui/layout/uiverticallayout.h"
#include "ui/uiwidget.h"

namespace {

// Layout cannot be deduced because the function takes no arguments, so callers name it, as in
// bindCreate<UIGridLayout>(). The lambda fixes the script-side signature to one parent widget, and
// a class used here must therefore be constructible from a UIWidgetPtr through makeRecycled.
template<class Layout>
void bindCreate()
{
    g_lua.bindClassStaticFunction<Layout>("create", [](const UIWidgetPtr& parent) { return makeRecycled<Layout>(parent); });
}

// UILayout gets no create function: scripts make one of the concrete layouts and use these
// functions on it.
void registerBase()
{
    g_lua.registerClass<UILayout>();
    g_lua.bindClassMemberFunction<UILayout>("update", &UILayout::update);
    g_lua.bindClassMemberFunction<UILayout>("updateLater", &UILayout::updateLater);
    g_lua.bindClassMemberFunction<UILayout>("applyStyle", &UILayout::applyStyle);
    g_lua.bindClassMemberFunction<UILayout>("addWidget", &UILayout::addWidget);
    g_lua.bindClassMemberFunction<UILayout>("removeWidget", &UILayout::removeWidget);
    g_lua.bindClassMemberFunction<UILayout>("disableUpdates", &UILayout::disableUpdates);
    g_lua.bindClassMemberFunction<UILayout>("enableUpdates", &UILayout::enableUpdates);
    g_lua.bindClassMemberFunction<UILayout>("setParent", &UILayout::setParent);
    g_lua.bindClassMemberFunction<UILayout>("getParentWidget", &UILayout::getParentWidget);
    g_lua.bindClassMemberFunction<UILayout>("isUpdateDisabled", &UILayout::isUpdateDisabled);
    g_lua.bindClassMemberFunction<UILayout>("isUpdating", &UILayout::isUpdating);
    // The kind tests sit on the base so that a script holding some layout, for example from a
    // widget's getLayout, can ask what it is before calling functions of one kind only.
    g_lua.bindClassMemberFunction<UILayout>("isUIAnchorLayout", &UILayout::isUIAnchorLayout);
    g_lua.bindClassMemberFunction<UILayout>("isUIBoxLayout", &UILayout::isUIBoxLayout);
    g_lua.bindClassMemberFunction<UILayout>("isUIHorizontalLayout", &UILayout::isUIHorizontalLayout);
    g_lua.bindClassMemberFunction<UILayout>("isUIVerticalLayout", &UILayout::isUIVerticalLayout);
    g_lua.bindClassMemberFunction<UILayout>("isUIGridLayout", &UILayout::isUIGridLayout);
}

void registerBoxLayouts()
{
    // UIBoxLayout is a shared base like UILayout: it has no create function, and it is registered
    // ahead of the vertical and horizontal layouts because both name it as their base.
    g_lua.registerClass<UIBoxLayout, UILayout>();
    g_lua.bindClassMemberFunction<UIBoxLayout>("setSpacing", &UIBoxLayout::setSpacing);
    g_lua.bindClassMemberFunction<UIBoxLayout>("setFitChildren", &UIBoxLayout::setFitChildren);

    g_lua.registerClass<UIVerticalLayout, UIBoxLayout>();
    bindCreate<UIVerticalLayout>();
    g_lua.bindClassMemberFunction<UIVerticalLayout>("setAlignBottom", &UIVerticalLayout::setAlignBottom);
    g_lua.bindClassMemberFunction<UIVerticalLayout>("isAlignBottom", &UIVerticalLayout::isAlignBottom);

    g_lua.registerClass<UIHorizontalLayout, UIBoxLayout>();
    bindCreate<UIHorizontalLayout>();
    g_lua.bindClassMemberFunction<UIHorizontalLayout>("setAlignRight", &UIHorizontalLayout::setAlignRight);
}

void registerGridLayout()
{
    g_lua.registerClass<UIGridLayout, UILayout>();
    bindCreate<UIGridLayout>();
    g_lua.bindClassMemberFunction<UIGridLayout>("setCellSize", &UIGridLayout::setCellSize);
    g_lua.bindClassMemberFunction<UIGridLayout>("setCellWidth", &UIGridLayout::setCellWidth);
    g_lua.bindClassMemberFunction<UIGridLayout>("setCellHeight", &UIGridLayout::setCellHeight);
    g_lua.bindClassMemberFunction<UIGridLayout>("setCellSpacing", &UIGridLayout::setCellSpacing);
    g_lua.bindClassMemberFunction<UIGridLayout>("setFlow", &UIGridLayout::setFlow);
    g_lua.bindClassMemberFunction<UIGridLayout>("setNumColumns", &UIGridLayout::setNumColumns);
    g_lua.bindClassMemberFunction<UIGridLayout>("setNumLines", &UIGridLayout::setNumLines);
    g_lua.bindClassMemberFunction<UIGridLayout>("getNumColumns", &UIGridLayout::getNumColumns);
    g_lua.bindClassMemberFunction<UIGridLayout>("getNumLines", &UIGridLayout::getNumLines);
    g_lua.bindClassMemberFunction<UIGridLayout>("getCellSize", &UIGridLayout::getCellSize);
    g_lua.bindClassMemberFunction<UIGridLayout>("getCellSpacing", &UIGridLayout::getCellSpacing);
    // The same name is bound on UILayout too; this one gives the grid class an entry of its own.
    g_lua.bindClassMemberFunction<UIGridLayout>("isUIGridLayout", &UIGridLayout::isUIGridLayout);
}

// No function for adding a single anchor is bound here; scripts have addAnchor on the widget for
// that.
void registerAnchorLayout()
{
    g_lua.registerClass<UIAnchorLayout, UILayout>();
    bindCreate<UIAnchorLayout>();
    g_lua.bindClassMemberFunction<UIAnchorLayout>("removeAnchors", &UIAnchorLayout::removeAnchors);
    g_lua.bindClassMemberFunction<UIAnchorLayout>("centerIn", &UIAnchorLayout::centerIn);
    g_lua.bindClassMemberFunction<UIAnchorLayout>("fill", &UIAnchorLayout::fill);
}

} // namespace

void registerUILayoutLuaFunctions()
{
    // Stays first, since the other three helpers register classes that derive from UILayout.
    registerBase();
    registerBoxLayouts();
    registerGridLayout();
    registerAnchorLayout();
}
