#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "ui/layout/uianchor.h"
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
    bool hasAnchorGroup(const UIWidget* widget) const { return m_groupIndex.contains(widget); }
    // The widget's anchored edges in the order they were added, and the edge one of them hangs on
    // (none when it has no anchor there).
    std::vector<Fw::AnchorEdge> getAnchoredEdges(const UIWidget* widget) const;
    Fw::AnchorEdge getHookedEdge(const UIWidget* widget, Fw::AnchorEdge anchoredEdge) const;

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
    bool lastPassHolds() const override;

private:
    UIAnchorGroup& groupOf(const UIWidgetPtr& anchoredWidget);
    const UIAnchorGroup* findGroup(const UIWidget* widget) const;
    // Places the widget of the group at that index from its anchors, placing first the siblings it
    // hangs on; true when its rectangle changed.
    bool placeGroup(std::size_t index);
    // Takes the group out of the list, the last one taking its place.
    void eraseGroup(std::size_t index);
    // Lets go of the groups removed while a pass walked them.
    void dropGoneGroups();
    bool childrenInSettledOrder() const;

    // A deque made with its first group, behind a pointer: an empty deque allocates and takes 80
    // bytes, and most layouts (those of parents whose children have no anchors) never hold a group.
    class GroupList
    {
    public:
        std::size_t size() const { return m_groups ? m_groups->size() : 0; }
        bool empty() const { return size() == 0; }
        UIAnchorGroup& operator[](std::size_t index) { return (*m_groups)[index]; }
        const UIAnchorGroup& operator[](std::size_t index) const { return (*m_groups)[index]; }
        UIAnchorGroup& back() { return m_groups->back(); }
        void emplace_back(const UIWidgetPtr& widget)
        {
            if(!m_groups)
                m_groups = std::make_unique<std::deque<UIAnchorGroup>>();
            m_groups->emplace_back(widget);
        }
        void pop_back() { m_groups->pop_back(); }

    private:
        std::unique_ptr<std::deque<UIAnchorGroup>> m_groups;
    };

    // The groups, side by side, and where each widget's group is. A pass walks the groups by index
    // and reads them in place (scripts run while it places a widget may add groups, which leaves
    // the others where they are); a group removed meanwhile stays, gone, until the pass ends.
    GroupList m_groups;
    absl::flat_hash_map<const UIWidget*, std::size_t> m_groupIndex;
    bool m_walking{false};
    bool m_hasGoneGroups{false};
    // The groups being placed, outermost first: finding a group here again closes a cycle.
    std::vector<std::size_t> m_placing;
    // The order of the parent's children that the last pass read, for hooks on neighbours (the
    // order may change without an update being asked for).
    std::vector<const UIWidget*> m_settledOrder;
    bool m_settledOnOrder{false};
    // The parent the running pass holds, or none between passes.
    const UIWidgetPtr* m_passParent{nullptr};
};
