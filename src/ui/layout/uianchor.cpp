/*
 * Ties the edges of a widget to edges of its parent, its neighbours or a sibling found by id. The
 * id text is turned into a hook once; resolving the hook gives a widget, and coordinateOn turns
 * that widget's edge into a number. A group keeps one entry per anchored edge. An entry either
 * carries hook and edge itself or, with a nonzero object number, points to an anchor object whose
 * values then count instead.
 */
#include "ui/layout/uianchor.h"

#include "ui/uiwidget.h"

UIAnchor::Hook UIAnchor::hookOf(std::string_view hookedWidgetId)
{
    if(hookedWidgetId == "parent")
        return Hook::Parent;
    if(hookedWidgetId == "next")
        return Hook::Next;
    if(hookedWidgetId == "prev")
        return Hook::Prev;
    return Hook::ById;
}

UIWidgetPtr UIAnchor::resolveTarget(const UIWidgetPtr& anchoredWidget, const UIWidgetPtr& parentWidget) const
{
    if(m_hook == Hook::ById)
        return parentWidget ? parentWidget->getChildById(m_hookedWidgetId) : nullptr;
    const UIWidgetPtr* hooked = hookedNeighbour(m_hook, anchoredWidget, parentWidget);
    return hooked ? *hooked : nullptr;
}

// The returned pointer refers to the caller's parentWidget or into the parent's child list, so it
// must not be used after either changes.
const UIWidgetPtr* UIAnchor::hookedNeighbour(Hook hook, const UIWidgetPtr& anchoredWidget, const UIWidgetPtr& parentWidget)
{
    if(!parentWidget || hook == Hook::ById)
        return nullptr;
    if(hook == Hook::Parent)
        return &parentWidget;
    // The child index is useful only if the widget is in this parent's list.
    if(!parentWidget->hasChild(anchoredWidget))
        return nullptr;
    // Child indexes count from 1: the next child sits at the anchored one's index.
    const int position = anchoredWidget->getChildIndex() + (hook == Hook::Next ? 0 : -2);
    const UIWidget::UIWidgetList& children = parentWidget->getChildren();
    // A widget with child index 3 finds its next at position 3 and its previous at 1. The first
    // child gets -1 for its previous and the last gets the list's size for its next; both give
    // none.
    return position >= 0 && position < static_cast<int>(children.size()) ? &children[static_cast<std::size_t>(position)] : nullptr;
}

int UIAnchor::targetCoordinate(const UIWidgetPtr& hookedWidget, const UIWidgetPtr& parentWidget) const
{
    return coordinateOn(m_hookedEdge, *hookedWidget, *parentWidget);
}

int UIAnchor::coordinateOn(Fw::AnchorEdge hookedEdge, const UIWidget& hookedWidget, const UIWidget& parentWidget)
{
    const bool isParent = &hookedWidget == &parentWidget;
    const Rect r = isParent ? parentWidget.getPaddingRect() : hookedWidget.getRect();
    const Point offset = isParent ? parentWidget.getVirtualOffset() : Point();
    switch(hookedEdge) {
    case Fw::AnchorTop:
        return r.top() - offset.y;
    case Fw::AnchorBottom:
        return r.bottom() - offset.y;
    case Fw::AnchorVerticalCenter:
        // Half the distance is added to the start, rounded down: 10 to 19 gives 14.
        return r.top() + (r.bottom() - r.top()) / 2 - offset.y;
    case Fw::AnchorLeft:
        return r.left() - offset.x;
    case Fw::AnchorRight:
        return r.right() - offset.x;
    case Fw::AnchorHorizontalCenter:
        return r.left() + (r.right() - r.left()) / 2 - offset.x;
    default:
        return 0;
    }
}

void UIAnchor::setHook(std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge)
{
    m_hookedWidgetId = hookedWidgetId;
    m_hook = hookOf(hookedWidgetId);
    m_hookedEdge = hookedEdge;
}

// Outside a placement the old object's slot is reused. During one, the new object is appended: an
// entry with object 1 in a list of two moves to 3, while the placement's copy still finds the old
// one through 1.
void UIAnchorGroup::keepObject(Entry& entry, UIAnchorPtr anchor)
{
    if(entry.object && !m_placing) {
        m_objects[entry.object - 1u] = std::move(anchor);
        return;
    }
    m_objects.push_back(std::move(anchor));
    entry.object = static_cast<uint32_t>(m_objects.size());
}

bool UIAnchorGroup::addAnchor(Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge)
{
    const UIAnchor::Hook hook = UIAnchor::hookOf(hookedWidgetId);
    for(Entry& entry : m_entries) {
        if(entry.anchoredEdge != anchoredEdge)
            continue;
        if(entry.object) {
            const UIAnchorPtr& anchor = objectOf(entry);
            if(anchor->getHookedWidgetId() == hookedWidgetId && anchor->getHookedEdge() == hookedEdge)
                return false;
            // The object is re-hooked where it is, even for a hook that needs no object. The
            // entry's own hook and edge are not updated, so they must be read through the object.
            anchor->setHook(hookedWidgetId, hookedEdge);
            return true;
        }
        // An anchor kept in place hooks "parent", "next" or "prev", which its hook names.
        if(entry.hook == hook && entry.hookedEdge == hookedEdge)
            return false;
        if(hook == UIAnchor::Hook::ById)
            keepObject(entry, std::make_shared<UIAnchor>(anchoredEdge, hookedWidgetId, hookedEdge));
        else {
            entry.hook = hook;
            entry.hookedEdge = hookedEdge;
        }
        return true;
    }
    // Reached only when no entry has this edge.
    if(hookedWidgetId == "none")
        return false;
    Entry entry{anchoredEdge, hookedEdge, hook, 0};
    if(hook == UIAnchor::Hook::ById)
        keepObject(entry, std::make_shared<UIAnchor>(anchoredEdge, hookedWidgetId, hookedEdge));
    m_entries.push_back(entry);
    return true;
}

void UIAnchorGroup::addAnchor(const UIAnchorPtr& anchor)
{
    for(Entry& entry : m_entries)
        if(entry.anchoredEdge == anchor->getAnchoredEdge()) {
            // Replaces without comparing, and also turns an entry kept in place into one with an
            // object.
            keepObject(entry, anchor);
            return;
        }
    Entry entry{anchor->getAnchoredEdge(), anchor->getHookedEdge(), anchor->getHook(), 0};
    keepObject(entry, anchor);
    m_entries.push_back(entry);
}
