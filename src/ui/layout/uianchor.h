#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/uideclarations.h"

// One edge of a widget tied to an edge of its parent ("parent"), of a neighbour ("next",
// "prev") or of a sibling named by its id.
class UIAnchor
{
public:
    UIAnchor(Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge)
        : m_anchoredEdge(anchoredEdge), m_hookedEdge(hookedEdge), m_hookedWidgetId(hookedWidgetId)
    {}
    virtual ~UIAnchor() = default;

    // The widget this anchor hangs on, or none.
    virtual UIWidgetPtr resolveTarget(const UIWidgetPtr& anchoredWidget, const UIWidgetPtr& parentWidget) const;
    // The coordinate of the hooked edge; the parent's edges are those of its padding rectangle,
    // seen through its virtual offset.
    virtual int targetCoordinate(const UIWidgetPtr& hookedWidget, const UIWidgetPtr& parentWidget) const;

    Fw::AnchorEdge getAnchoredEdge() const { return m_anchoredEdge; }
    Fw::AnchorEdge getHookedEdge() const { return m_hookedEdge; }
    const std::string& getHookedWidgetId() const { return m_hookedWidgetId; }
    void setHook(std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge);

private:
    Fw::AnchorEdge m_anchoredEdge;
    Fw::AnchorEdge m_hookedEdge;
    std::string m_hookedWidgetId;
};

// The anchors of one widget, at most one per anchored edge, in the order they were added.
class UIAnchorGroup
{
public:
    // Adds or re-hooks the anchor of that edge; false when nothing changed. The id "none" adds no
    // new anchor (it re-hooks an existing one, which then hangs on nothing).
    bool addAnchor(Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge);
    // Replaces the anchor of the same edge, else appends it.
    void addAnchor(const UIAnchorPtr& anchor);

    const std::vector<UIAnchorPtr>& getAnchors() const;
    // The anchors as they are now; a later change of the group leaves this list alone.
    std::shared_ptr<const std::vector<UIAnchorPtr>> snapshotAnchors() const { return m_anchors; }
    bool isUpdated() const { return m_updated; }
    void setUpdated(bool updated) { m_updated = updated; }
    // Set during a pass when the widget turned out to hang on itself through its anchors.
    bool isInCycle() const { return m_inCycle; }
    void setInCycle(bool inCycle) { m_inCycle = inCycle; }
    // Set while a pass places the widget (and the siblings it hangs on).
    bool isPlacing() const { return m_placing; }
    void setPlacing(bool placing) { m_placing = placing; }

private:
    // Copied on change, so that a pass walking the list needs no copy of its own.
    std::shared_ptr<const std::vector<UIAnchorPtr>> m_anchors;
    bool m_updated{true};
    bool m_inCycle{false};
    bool m_placing{false};
};
