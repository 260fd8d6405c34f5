#include "ui/layout/uianchorlayout.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "ui/layout/uianchor.h"
#include "ui/uiwidget.h"

UIAnchorGroupPtr& UIAnchorLayout::groupOf(const UIWidgetPtr& anchoredWidget)
{
    const auto [it, inserted] = m_anchorGroups.try_emplace(anchoredWidget);
    if(inserted) {
        it->second = std::make_shared<UIAnchorGroup>();
        anchorGroupsChanged();
    }
    return it->second;
}

void UIAnchorLayout::anchorGroupsChanged()
{
    m_passGroupsStale = true;
    // A pass going on keeps its groups until it ends.
    if(!isUpdating())
        m_passGroups.clear();
}

void UIAnchorLayout::addAnchor(const UIWidgetPtr& anchoredWidget, Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId,
                               Fw::AnchorEdge hookedEdge)
{
    if(!anchoredWidget)
        return;
    if(groupOf(anchoredWidget)->addAnchor(anchoredEdge, hookedWidgetId, hookedEdge))
        update();
}

void UIAnchorLayout::addAnchor(const UIWidgetPtr& anchoredWidget, const UIAnchorPtr& anchor)
{
    if(!anchoredWidget || !anchor)
        return;
    groupOf(anchoredWidget)->addAnchor(anchor);
    update();
}

void UIAnchorLayout::removeAnchors(const UIWidgetPtr& anchoredWidget)
{
    if(m_anchorGroups.erase(anchoredWidget) > 0) {
        anchorGroupsChanged();
        update();
    }
}

void UIAnchorLayout::centerIn(const UIWidgetPtr& anchoredWidget, std::string_view hookedWidgetId)
{
    addAnchor(anchoredWidget, Fw::AnchorHorizontalCenter, hookedWidgetId, Fw::AnchorHorizontalCenter);
    addAnchor(anchoredWidget, Fw::AnchorVerticalCenter, hookedWidgetId, Fw::AnchorVerticalCenter);
}

void UIAnchorLayout::fill(const UIWidgetPtr& anchoredWidget, std::string_view hookedWidgetId)
{
    addAnchor(anchoredWidget, Fw::AnchorLeft, hookedWidgetId, Fw::AnchorLeft);
    addAnchor(anchoredWidget, Fw::AnchorRight, hookedWidgetId, Fw::AnchorRight);
    addAnchor(anchoredWidget, Fw::AnchorTop, hookedWidgetId, Fw::AnchorTop);
    addAnchor(anchoredWidget, Fw::AnchorBottom, hookedWidgetId, Fw::AnchorBottom);
}

UIAnchorGroupPtr UIAnchorLayout::getAnchorGroup(const UIWidget* widget) const
{
    const auto it = m_anchorGroups.find(widget);
    return it == m_anchorGroups.end() ? nullptr : it->second;
}

bool UIAnchorLayout::internalUpdate()
{
    if(m_passGroupsStale) {
        m_passGroups.assign(m_anchorGroups.begin(), m_anchorGroups.end());
        for(std::size_t i = 0; i < m_passGroups.size(); ++i)
            m_passGroups[i].second->setPassIndex(i);
        m_passGroupsStale = false;
    }
    // Held for the pass, as the groups above are.
    const UIWidgetPtr parent = parentWidget();
    struct PassParent
    {
        const UIWidgetPtr*& slot;
        ~PassParent() { slot = nullptr; }
    } passParent{m_passParent};
    m_passParent = &parent;
    for(const auto& [widget, group] : m_passGroups)
        group->setUpdated(false);
    // Settled until the pass finds what a pass after it might read otherwise.
    m_settled = true;
    m_settledOnOrder = false;
    bool changed = false;
    for(const auto& [widget, group] : m_passGroups)
        if(!group->isUpdated())
            changed = updateWidget(widget, group) || changed;
    // Groups that went during the pass are let go now.
    if(m_passGroupsStale)
        m_passGroups.clear();
    m_settledOrder.clear();
    if(m_settled && m_settledOnOrder && parent)
        for(const UIWidgetPtr& child : parent->getChildren())
            m_settledOrder.push_back(child.get());
    return changed;
}

bool UIAnchorLayout::lastPassHolds() const
{
    if(!m_settled)
        return false;
    if(!m_settledOnOrder)
        return true;
    const UIWidget::UIWidgetList& children = parentWidget()->getChildren();
    return children.size() == m_settledOrder.size() &&
           std::equal(children.begin(), children.end(), m_settledOrder.begin(),
                      [](const UIWidgetPtr& child, const UIWidget* settled) { return child.get() == settled; });
}

namespace {

// Sets one edge of the new rectangle: the first edge set on an axis moves the whole rectangle,
// the second one stretches it.
void placeEdge(int& near, int& far, int value, bool& moved, bool setsNear)
{
    if(!moved) {
        const int shift = value - (setsNear ? near : far);
        near += shift;
        far += shift;
        moved = true;
    } else if(setsNear)
        near = value;
    else
        far = value;
}

// Moves the rectangle along one axis so that it starts at start, keeping its length.
void placeCentre(int& near, int& far, int start, bool& moved)
{
    far += start - near;
    near = start;
    moved = true;
}

} // namespace

bool UIAnchorLayout::updateWidget(const UIWidgetPtr& widget, const UIAnchorGroupPtr& group)
{
    // Read in place, without references of their own: the pass holds its parent and the groups it
    // walks with their widgets, and a group keeps the anchors being walked. Only what scripts may
    // have changed meanwhile (a new parent, groups that came or went) is held here.
    UIWidgetPtr heldParent;
    if(!m_passParent || parentWidget() != *m_passParent)
        heldParent = parentWidget();
    const UIWidgetPtr& parent = heldParent || !m_passParent ? heldParent : *m_passParent;
    if(!parent)
        return false;
    if(group->isPlacing()) {
        const auto placing = std::find(m_placing.begin(), m_placing.end(), group.get());
        g_logger.error(fmt::format("Child '{}' of parent widget '{}' is recursively anchored to itself, please fix this",
                                   widget->getId(), parent->getId()));
        // The next pass logs the cycle again.
        m_settled = false;
        // Every widget of the cycle keeps its rectangle: moving them would ask for the next
        // pass, which would move them again, without end.
        std::for_each(placing, m_placing.end(), [](UIAnchorGroup* cyclic) { cyclic->setInCycle(true); });
        return false;
    }
    m_placing.push_back(group.get());
    group->setPlacing(true);

    Rect r = widget->getRect();
    bool movedVertically = false;
    bool movedHorizontally = false;
    for(const UIAnchorPtr& anchor : group->getAnchors()) {
        if(anchor->getHookedEdge() == Fw::AnchorNone)
            continue;
        const bool plain = anchor->isPlain();
        // What an anchor of its own kind or a hook by id reads is not followed: the pass is not
        // known to hold after it.
        if(!plain || anchor->hooksById())
            m_settled = false;
        else if(anchor->hooksNeighbour())
            m_settledOnOrder = true;
        // The parent and the neighbours are read where they are listed, until placing a sibling
        // first may change the list; a widget found by id or by the anchor's own rule is held.
        UIWidgetPtr held;
        const UIWidgetPtr* hooked = nullptr;
        if(plain && !anchor->hooksById())
            hooked = anchor->hookedNeighbour(widget, parent);
        else {
            held = anchor->resolveTarget(widget, parent);
            hooked = &held;
        }
        if(!hooked || !*hooked)
            continue;
        if(*hooked != parent) {
            const auto it = m_anchorGroups.find(hooked->get());
            if(it != m_anchorGroups.end() && !it->second->isUpdated()) {
                if(m_passGroupsStale) {
                    // A group that came during the pass is held by nothing else.
                    held = it->first;
                    hooked = &held;
                    const UIAnchorGroupPtr hookedGroup = it->second;
                    updateWidget(held, hookedGroup);
                } else {
                    const auto& [passWidget, passGroup] = m_passGroups[it->second->getPassIndex()];
                    hooked = &passWidget;
                    updateWidget(passWidget, passGroup);
                }
            }
        }

        const int point = plain ? anchor->coordinateOn(**hooked, *parent) : anchor->targetCoordinate(*hooked, parent);
        switch(anchor->getAnchoredEdge()) {
        case Fw::AnchorTop:
            placeEdge(r.y1, r.y2, point + widget->getMarginTop(), movedVertically, true);
            break;
        case Fw::AnchorBottom:
            placeEdge(r.y1, r.y2, point - widget->getMarginBottom(), movedVertically, false);
            break;
        case Fw::AnchorLeft:
            placeEdge(r.x1, r.x2, point + widget->getMarginLeft(), movedHorizontally, true);
            break;
        case Fw::AnchorRight:
            placeEdge(r.x1, r.x2, point - widget->getMarginRight(), movedHorizontally, false);
            break;
        case Fw::AnchorVerticalCenter:
            placeCentre(r.y1, r.y2, point - (r.height() - 1) / 2 + widget->getMarginTop() - widget->getMarginBottom(),
                        movedVertically);
            break;
        case Fw::AnchorHorizontalCenter:
            placeCentre(r.x1, r.x2, point - (r.width() - 1) / 2 + widget->getMarginLeft() - widget->getMarginRight(),
                        movedHorizontally);
            break;
        default:
            break;
        }
    }

    m_placing.pop_back();
    group->setPlacing(false);
    group->setUpdated(true);
    if(group->isInCycle()) {
        group->setInCycle(false);
        return false;
    }
    m_placedChild = widget.get();
    const bool changed = widget->setRect(r);
    m_placedChild = nullptr;
    // A rectangle that the size limits or the widget's own scripts made differ from its anchors'
    // may move again in the next pass.
    if(widget->getRect() != r)
        m_settled = false;
    return changed;
}
