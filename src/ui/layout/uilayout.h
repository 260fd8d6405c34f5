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

    void setParent(UIWidgetPtr parentWidget)
    {
        m_parentWidget = std::move(parentWidget);
        m_settled = false;
    }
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

    // What the children tell the layout of changes it is not asked to update for: a rectangle set
    // (by the layout's own placement of that child, or by anything else), a widget moved.
    void childRectSet(const UIWidget& child)
    {
        if(&child != m_placedChild)
            m_settled = false;
    }
    void inputsChanged() { m_settled = false; }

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
    // Whether the layout still places the children of the widget its pass began with: a handler
    // run by placing a child may have destroyed that widget or given it another layout, and the
    // pass then stops.
    bool placesFor(const UIWidget& parent) const { return m_parentWidget.get() == &parent; }
    // Sets the parent widget's width or height at the end of the poll, keeping its top-left corner:
    // the parent's own layout then runs once, after all its children settled.
    void fitParentWidth(int width) const;
    void fitParentHeight(int height) const;
    // Whether a pass now would place every child where it is, so that a deferred pass may be left
    // out: a layout whose last pass settled knows it (the pass may only be skipped, never changed).
    virtual bool lastPassHolds() const { return false; }

    // Set by a pass whose outcome another pass would repeat; cleared by anything that may change
    // what the pass read (an update asked for, a child's rectangle set, a child moved).
    bool m_settled{false};
    // The child whose rectangle the running pass sets: that setting is not a change from outside.
    const UIWidget* m_placedChild{nullptr};

private:
    // Runs a pass now; a deferred one is left out when the last pass still holds.
    void runUpdate(bool deferred);

    uint8_t m_updateDisabled{0};
    bool m_updating{false};
    bool m_updateScheduled{false};
    UIWidgetPtr m_parentWidget;
};
