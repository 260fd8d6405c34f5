#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <absl/container/inlined_vector.h>

#include "ui/uideclarations.h"

// One edge of a widget tied to an edge of its parent ("parent"), of a neighbour ("next",
// "prev") or of a sibling named by its id.
class UIAnchor
{
public:
    // The hooked widget id, read once.
    enum class Hook : uint8_t { Parent, Next, Prev, ById };

    UIAnchor(Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge)
        : m_anchoredEdge(anchoredEdge), m_hookedEdge(hookedEdge), m_hook(hookOf(hookedWidgetId)), m_hookedWidgetId(hookedWidgetId)
    {}
    virtual ~UIAnchor() = default;

    static Hook hookOf(std::string_view hookedWidgetId);
    // For a hook on the parent or a neighbour: the hooked widget without a reference of its own,
    // the parent itself or a listed child of it; none where there is none.
    static const UIWidgetPtr* hookedNeighbour(Hook hook, const UIWidgetPtr& anchoredWidget, const UIWidgetPtr& parentWidget);
    // The coordinate of a widget's edge as a plain anchor reads it: the parent's edges are those of
    // its padding rectangle, seen through its virtual offset.
    static int coordinateOn(Fw::AnchorEdge hookedEdge, const UIWidget& hookedWidget, const UIWidget& parentWidget);

    // The widget this anchor hangs on, or none.
    virtual UIWidgetPtr resolveTarget(const UIWidgetPtr& anchoredWidget, const UIWidgetPtr& parentWidget) const;
    // The coordinate of the hooked edge.
    virtual int targetCoordinate(const UIWidgetPtr& hookedWidget, const UIWidgetPtr& parentWidget) const;

    // Whether the anchor resolves and measures as this class does (an anchor of a kind of its own
    // overrides that); the anchor layout then reads the widgets without taking references.
    bool isPlain() const { return typeid(*this) == typeid(UIAnchor); }
    Hook getHook() const { return m_hook; }

    Fw::AnchorEdge getAnchoredEdge() const { return m_anchoredEdge; }
    Fw::AnchorEdge getHookedEdge() const { return m_hookedEdge; }
    const std::string& getHookedWidgetId() const { return m_hookedWidgetId; }
    void setHook(std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge);

private:
    Fw::AnchorEdge m_anchoredEdge;
    Fw::AnchorEdge m_hookedEdge;
    Hook m_hook;
    std::string m_hookedWidgetId;
};

// The anchors of one widget, at most one per anchored edge, in the order they were added. An
// anchor on the parent or a neighbour is kept in place, in a few bytes; one by id or of a kind
// of its own is kept as its object.
class UIAnchorGroup
{
public:
    struct Entry
    {
        Fw::AnchorEdge anchoredEdge;
        // Of an anchor kept in place.
        Fw::AnchorEdge hookedEdge;
        UIAnchor::Hook hook;
        // One more than the index of the anchor's object, or 0 for an anchor kept in place.
        uint32_t object;
    };
    using Entries = absl::InlinedVector<Entry, 6>;

    explicit UIAnchorGroup(UIWidgetPtr widget) : m_widget(std::move(widget)) {}

    // Adds or re-hooks the anchor of that edge; false when nothing changed. The id "none" adds no
    // new anchor (it re-hooks an existing one, which then hangs on nothing).
    bool addAnchor(Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge);
    // Replaces the anchor of the same edge, else appends it.
    void addAnchor(const UIAnchorPtr& anchor);

    const UIWidgetPtr& getWidget() const { return m_widget; }
    // The anchors as they are now; a placement walks a copy, so that it goes on over the anchors
    // it began with. The objects an entry names stay while the group does.
    const Entries& getEntries() const { return m_entries; }
    const UIAnchorPtr& objectOf(const Entry& entry) const { return m_objects[entry.object - 1u]; }
    Fw::AnchorEdge hookedEdgeOf(const Entry& entry) const { return entry.object ? objectOf(entry)->getHookedEdge() : entry.hookedEdge; }

    bool isUpdated() const { return m_updated; }
    void setUpdated(bool updated) { m_updated = updated; }
    // Set during a pass when the widget turned out to hang on itself through its anchors.
    bool isInCycle() const { return m_inCycle; }
    void setInCycle(bool inCycle) { m_inCycle = inCycle; }
    // Set while a pass places the widget (and the siblings it hangs on).
    bool isPlacing() const { return m_placing; }
    void setPlacing(bool placing) { m_placing = placing; }
    // Set when the group was removed while a pass walks it: the pass goes on with it, and lets it
    // go when it ends.
    bool isGone() const { return m_gone; }
    void setGone() { m_gone = true; }

private:
    // Keeps an anchor's object for an entry; while the group is being placed, an object replaced
    // stays for the placement's copy of the entries.
    void keepObject(Entry& entry, UIAnchorPtr anchor);

    UIWidgetPtr m_widget;
    Entries m_entries;
    std::vector<UIAnchorPtr> m_objects;
    bool m_updated{true};
    bool m_inCycle{false};
    bool m_placing{false};
    bool m_gone{false};
};
