#pragma once

#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "ui/layout/uilayout.h"

// The layout that every widget gets with its first child: each anchored child takes its edges
// from its parent's or its siblings' edges; the widgets a child hangs on are placed first.
// Children without anchors keep their own rectangles.
class UIAnchorLayout : public UILayout
{
public:
    using UILayout::UILayout;

    void addAnchor(const UIWidgetPtr& anchoredWidget, Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId,
                   Fw::AnchorEdge hookedEdge);
    // An anchor of a kind of its own, replacing the widget's anchor of the same edge.
    void addAnchor(const UIWidgetPtr& anchoredWidget, const UIAnchorPtr& anchor);
    void removeAnchors(const UIWidgetPtr& anchoredWidget);
    void centerIn(const UIWidgetPtr& anchoredWidget, std::string_view hookedWidgetId);
    void fill(const UIWidgetPtr& anchoredWidget, std::string_view hookedWidgetId);
    // The widget's anchors, or none.
    UIAnchorGroupPtr getAnchorGroup(const UIWidget* widget) const;
    bool hasAnchorGroup(const UIWidget* widget) const { return m_anchorGroups.contains(widget); }

    void addWidget(const UIWidgetPtr& widget) override { update(); }
    void removeWidget(const UIWidgetPtr& widget) override
    {
        // The children's order changed, which hooks on neighbours read.
        inputsChanged();
        removeAnchors(widget);
    }
    bool isUIAnchorLayout() const override { return true; }

protected:
    bool internalUpdate() override;
    // Places one widget from its anchors, placing first the siblings it hangs on; true when its
    // rectangle changed.
    virtual bool updateWidget(const UIWidgetPtr& widget, const UIAnchorGroupPtr& group);
    bool lastPassHolds() const override;

private:
    // A group came or went: the groups a pass walks are taken anew.
    void anchorGroupsChanged();
    UIAnchorGroupPtr& groupOf(const UIWidgetPtr& anchoredWidget);

    absl::flat_hash_map<UIWidgetPtr, UIAnchorGroupPtr> m_anchorGroups;
    // The groups being placed, outermost first: finding a group here again closes a cycle.
    std::vector<UIAnchorGroup*> m_placing;
    // The groups a pass walks, in the map's order, kept from one pass to the next while no group
    // comes or goes (a child's own layout may run scripts that add or remove anchors during a
    // pass: it goes on over the groups it started with).
    std::vector<std::pair<UIWidgetPtr, UIAnchorGroupPtr>> m_passGroups;
    bool m_passGroupsStale{true};
    // The order of the parent's children that a settled pass read through hooks on neighbours
    // (the order may change without an update being asked for).
    std::vector<const UIWidget*> m_settledOrder;
    bool m_settledOnOrder{false};
    // The parent the running pass holds, or none between passes.
    const UIWidgetPtr* m_passParent{nullptr};
};
