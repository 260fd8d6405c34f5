#pragma once

#include <cstdint>

#include "lua/luaobject.h"
#include "ui/uideclarations.h"

// Base of the layouts that place a widget's children. It decides when a pass runs: now, once
// later in the dispatcher poll, or not at all while updates are disabled.
class UILayout : public LuaObject
{
public:
    explicit UILayout(UIWidgetPtr parentWidget);

    void update();
    void updateLater();
    void disableUpdates() { ++m_updateDisabled; }
    void enableUpdates();
    bool isUpdateDisabled() const { return m_updateDisabled > 0; }
    bool isUpdating() const { return m_updating; }

    void setParent(UIWidgetPtr parentWidget) { m_parentWidget = std::move(parentWidget); }
    UIWidgetPtr getParentWidget() const { return m_parentWidget; }

    virtual void addWidget(const UIWidgetPtr& widget) {}
    virtual void removeWidget(const UIWidgetPtr& widget) {}
    virtual bool isUIAnchorLayout() const { return false; }

protected:
    // Places the children; true when a child's rectangle changed.
    virtual bool internalUpdate() { return false; }

private:
    uint8_t m_updateDisabled{0};
    bool m_updating{false};
    bool m_updateScheduled{false};
    UIWidgetPtr m_parentWidget;
};

// The layout that every widget gets with its first child: children keep their own rectangles
// until anchors tie them to their parent or their siblings.
class UIAnchorLayout : public UILayout
{
public:
    using UILayout::UILayout;
    bool isUIAnchorLayout() const override { return true; }
};
