#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "ui/uideclarations.h"

// One edge of a widget tied to an edge of its parent ("parent"), of a neighbour ("next",
// "prev") or of a sibling named by its id.
class UIAnchor
{
public:
    UIAnchor(Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge)
        : m_anchoredEdge(anchoredEdge), m_hookedEdge(hookedEdge), m_hook(hookOf(hookedWidgetId)), m_hookedWidgetId(hookedWidgetId)
    {}
    virtual ~UIAnchor() = default;

    // The widget this anchor hangs on, or none.
    virtual UIWidgetPtr resolveTarget(const UIWidgetPtr& anchoredWidget, const UIWidgetPtr& parentWidget) const;
    // The coordinate of the hooked edge; the parent's edges are those of its padding rectangle,
    // seen through its virtual offset.
    virtual int targetCoordinate(const UIWidgetPtr& hookedWidget, const UIWidgetPtr& parentWidget) const;

    // Whether the anchor resolves and measures as this class does (an anchor of a kind of its own
    // overrides that); the anchor layout then reads the widgets without taking references.
    bool isPlain() const { return typeid(*this) == typeid(UIAnchor); }
    // For a plain anchor on the parent or a neighbour: the hooked widget without a reference of its
    // own, the parent itself or a listed child of it; none where resolveTarget finds none.
    const UIWidgetPtr* hookedNeighbour(const UIWidgetPtr& anchoredWidget, const UIWidgetPtr& parentWidget) const;
    // Whether the hook names a sibling by its id.
    bool hooksById() const { return m_hook == Hook::ById; }
    // Whether the hook is the next or the previous sibling, found by the order of the children.
    bool hooksNeighbour() const { return m_hook == Hook::Next || m_hook == Hook::Prev; }
    // What targetCoordinate gives for a plain anchor.
    int coordinateOn(const UIWidget& hookedWidget, const UIWidget& parentWidget) const;

    Fw::AnchorEdge getAnchoredEdge() const { return m_anchoredEdge; }
    Fw::AnchorEdge getHookedEdge() const { return m_hookedEdge; }
    const std::string& getHookedWidgetId() const { return m_hookedWidgetId; }
    void setHook(std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge);

private:
    // The hooked widget id, read once.
    enum class Hook : uint8_t { Parent, Next, Prev, ById };
    static Hook hookOf(std::string_view hookedWidgetId);

    Fw::AnchorEdge m_anchoredEdge;
    Fw::AnchorEdge m_hookedEdge;
    Hook m_hook;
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

    // The anchors as they are now. While the group is being placed, the list that was current when
    // the placement began stays valid until it ends, whatever the group's anchors become meanwhile.
    const std::vector<UIAnchorPtr>& getAnchors() const { return m_anchors ? *m_anchors : noAnchors(); }
    bool isUpdated() const { return m_updated; }
    void setUpdated(bool updated) { m_updated = updated; }
    // Set during a pass when the widget turned out to hang on itself through its anchors.
    bool isInCycle() const { return m_inCycle; }
    void setInCycle(bool inCycle) { m_inCycle = inCycle; }
    // Set while a pass places the widget (and the siblings it hangs on).
    bool isPlacing() const { return m_placing; }
    void setPlacing(bool placing)
    {
        m_placing = placing;
        if(!placing && m_placedAnchors)
            m_placedAnchors.reset();
    }
    // The group's place in the list of groups that its layout's passes walk.
    std::size_t getPassIndex() const { return m_passIndex; }
    void setPassIndex(std::size_t index) { m_passIndex = index; }

private:
    using AnchorList = std::shared_ptr<const std::vector<UIAnchorPtr>>;
    static const std::vector<UIAnchorPtr>& noAnchors();
    void replaceAnchors(AnchorList anchors);

    // Copied on change, so that the list a placement walks is never changed under it.
    AnchorList m_anchors;
    // The list being walked, when the anchors changed during the placement.
    AnchorList m_placedAnchors;
    std::size_t m_passIndex{0};
    bool m_updated{true};
    bool m_inCycle{false};
    bool m_placing{false};
};
