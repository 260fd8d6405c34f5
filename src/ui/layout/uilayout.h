#pragma once

#include <cstdint>

#include "foundation/zrml/zrmlnode.h"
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
    void disableUpdates();
    void enableUpdates();
    bool isUpdateDisabled() const { return m_updateDisabled > 0; }
    bool isUpdating() const { return m_updating; }

    void setParent(UIWidgetPtr parentWidget) { m_parentWidget = std::move(parentWidget); }
    UIWidgetPtr getParentWidget() const { return m_parentWidget; }

    // Reads the layout's own keys of a style node, in order, updating after each one.
    virtual void applyStyle(const ZRMLNodePtr& styleNode) {}
    virtual void addWidget(const UIWidgetPtr& widget) {}
    virtual void removeWidget(const UIWidgetPtr& widget) {}
    virtual bool isUIAnchorLayout() const { return false; }
    virtual bool isUIBoxLayout() const { return false; }
    virtual bool isUIHorizontalLayout() const { return false; }
    virtual bool isUIVerticalLayout() const { return false; }
    virtual bool isUIGridLayout() const { return false; }

protected:
    // Empties the working list of a pass when the pass ends, so that it holds no widget after
    // it; the list keeps its room for the next pass (no pass of a layout runs inside another).
    template<typename List>
    struct PassList
    {
        List& list;
        ~PassList() { list.clear(); }
    };

    // Places the children; true when a child's rectangle changed.
    virtual bool internalUpdate() { return false; }
    // The parent widget in place, for passes that take their own reference only when they must.
    const UIWidgetPtr& parentWidget() const { return m_parentWidget; }
    // Sets the parent widget's width or height at the end of the poll, keeping its top-left corner:
    // the parent's own layout then runs once, after all its children settled.
    void fitParentWidth(int width) const;
    void fitParentHeight(int height) const;

private:
    uint8_t m_updateDisabled{0};
    bool m_updating{false};
    bool m_updateScheduled{false};
    UIWidgetPtr m_parentWidget;
};
