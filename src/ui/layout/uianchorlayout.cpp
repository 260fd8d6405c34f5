#include "ui/layout/uianchorlayout.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "ui/layout/htmlanchoring.h"
#include "ui/uiwidget.h"

UIAnchorGroup& UIAnchorLayout::groupOf(const UIWidgetPtr& anchoredWidget)
{
    const auto [it, inserted] = m_groupIndex.try_emplace(anchoredWidget.get(), m_groups.size());
    if(inserted)
        m_groups.emplace_back(anchoredWidget);
    return m_groups[it->second];
}

const UIAnchorGroup* UIAnchorLayout::findGroup(const UIWidget* widget) const
{
    const auto it = m_groupIndex.find(widget);
    return it == m_groupIndex.end() ? nullptr : &m_groups[it->second];
}

void UIAnchorLayout::addAnchor(const UIWidgetPtr& anchoredWidget, Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId,
                               Fw::AnchorEdge hookedEdge)
{
    if(!anchoredWidget)
        return;
    if(groupOf(anchoredWidget).addAnchor(anchoredEdge, hookedWidgetId, hookedEdge))
        update();
}

void UIAnchorLayout::addAnchor(const UIWidgetPtr& anchoredWidget, const UIAnchorPtr& anchor)
{
    if(!anchoredWidget || !anchor)
        return;
    groupOf(anchoredWidget).addAnchor(anchor);
    update();
}

void UIAnchorLayout::removeAnchors(const UIWidgetPtr& anchoredWidget)
{
    const auto it = m_groupIndex.find(anchoredWidget.get());
    if(it == m_groupIndex.end())
        return;
    const std::size_t index = it->second;
    m_groupIndex.erase(it);
    if(m_walking) {
        m_groups[index].setGone();
        m_hasGoneGroups = true;
    } else
        eraseGroup(index);
    update();
}

void UIAnchorLayout::eraseGroup(std::size_t index)
{
    if(index + 1 != m_groups.size()) {
        m_groups[index] = std::move(m_groups.back());
        m_groupIndex[m_groups[index].getWidget().get()] = index;
    }
    m_groups.pop_back();
}

void UIAnchorLayout::dropGoneGroups()
{
    if(!m_hasGoneGroups)
        return;
    m_hasGoneGroups = false;
    // From the last one: the group moved into a hole is never a gone one.
    for(std::size_t i = m_groups.size(); i-- > 0;)
        if(m_groups[i].isGone())
            eraseGroup(i);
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

std::vector<Fw::AnchorEdge> UIAnchorLayout::getAnchoredEdges(const UIWidget* widget) const
{
    std::vector<Fw::AnchorEdge> edges;
    if(const UIAnchorGroup* group = findGroup(widget))
        for(const UIAnchorGroup::Entry& entry : group->getEntries())
            edges.push_back(entry.anchoredEdge);
    return edges;
}

Fw::AnchorEdge UIAnchorLayout::getHookedEdge(const UIWidget* widget, Fw::AnchorEdge anchoredEdge) const
{
    if(const UIAnchorGroup* group = findGroup(widget))
        for(const UIAnchorGroup::Entry& entry : group->getEntries())
            if(entry.anchoredEdge == anchoredEdge)
                return group->hookedEdgeOf(entry);
    return Fw::AnchorNone;
}

bool UIAnchorLayout::internalUpdate()
{
    // Without anchored children (a parent whose children keep their own rectangles) the pass
    // places nothing and reads nothing, and settles at once.
    if(m_groups.empty()) {
        m_settled = true;
        m_settledOnOrder = false;
        m_settledOrder.clear();
        return false;
    }
    // Held for the pass, as the groups' widgets are by the groups.
    const UIWidgetPtr parent = parentWidget();
    if(!parent)
        return false;
    struct PassState
    {
        UIAnchorLayout& layout;
        ~PassState()
        {
            layout.m_passParent = nullptr;
            layout.m_walking = false;
        }
    } passState{*this};
    m_passParent = &parent;
    m_walking = true;
    // Groups added during the pass are placed only when a widget walked hangs on them.
    const std::size_t count = m_groups.size();
    for(std::size_t i = 0; i < count; ++i)
        m_groups[i].setUpdated(false);
    // Settled until the pass finds what a pass after it might read otherwise. The order of the
    // children is taken before the pass: scripts may change it while the pass reads it.
    m_settled = true;
    m_settledOnOrder = false;
    m_settledOrder.clear();
    for(const UIWidgetPtr& child : parent->getChildren())
        m_settledOrder.push_back(child.get());
    bool changed = false;
    for(std::size_t i = 0; i < count && placesFor(*parent); ++i)
        if(!m_groups[i].isUpdated())
            changed = placeGroup(i) || changed;
    m_walking = false;
    dropGoneGroups();
    // A handler took the parent from this layout: the pass placed what it had placed till then.
    if(!placesFor(*parent)) {
        m_settled = false;
        return changed;
    }
    if(m_settled && m_settledOnOrder && !childrenInSettledOrder())
        m_settled = false;
    return changed;
}

bool UIAnchorLayout::childrenInSettledOrder() const
{
    const UIWidget::UIWidgetList& children = parentWidget()->getChildren();
    return children.size() == m_settledOrder.size() &&
           std::equal(children.begin(), children.end(), m_settledOrder.begin(),
                      [](const UIWidgetPtr& child, const UIWidget* settled) { return child.get() == settled; });
}

bool UIAnchorLayout::lastPassHolds() const
{
    return m_settled && (!m_settledOnOrder || childrenInSettledOrder());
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

bool UIAnchorLayout::placeGroup(std::size_t index)
{
    // Read in place, without references of their own: the pass holds its parent and stops once a
    // handler takes the parent from this layout, the groups hold their widgets and stay where
    // they are until the pass ends. Only what scripts may have changed meanwhile (a neighbour's
    // slot, an anchor's object) is held here.
    const UIWidgetPtr& parent = *m_passParent;
    UIAnchorGroup& group = m_groups[index];
    const UIWidgetPtr& widget = group.getWidget();
    if(group.isPlacing()) {
        const auto placing = std::find(m_placing.begin(), m_placing.end(), index);
        g_logger.error(fmt::format("Child '{}' of parent widget '{}' is recursively anchored to itself, please fix this",
                                   widget->getId(), parent->getId()));
        // Every widget of the cycle keeps its rectangle: moving them would ask for the next
        // pass, which would move them again, without end. The next pass logs the cycle again.
        std::for_each(placing, m_placing.end(), [this](std::size_t cyclic) { m_groups[cyclic].setInCycle(true); });
        m_settled = false;
        return false;
    }
    m_placing.push_back(index);
    group.setPlacing(true);

    Rect r = widget->getRect();
    bool movedVertically = false;
    bool movedHorizontally = false;
    // A widget built from HTML lines up in its run; an absolute one places the edges whose
    // offsets it has against its containing block, which may be any ancestor.
    const bool onHtml = widget->isOnHtml();
    const html::AnchorRun run = onHtml ? html::anchorRunOf(*widget) : html::AnchorRun{};
    const UIWidgetPtr containingBlock =
        onHtml && widget->getHtmlBox().position == PositionType::Absolute ? html::containingBlockOf(*widget) : nullptr;
    const UIAnchorGroup::Entries entries = group.getEntries();
    for(const UIAnchorGroup::Entry& entry : entries) {
        // An anchor kept in place is read from the copy; one kept as an object is held, as the
        // group may replace it meanwhile.
        UIAnchorPtr object;
        if(entry.object)
            object = group.objectOf(entry);
        const Fw::AnchorEdge hookedEdge = object ? object->getHookedEdge() : entry.hookedEdge;
        if(hookedEdge == Fw::AnchorNone)
            continue;
        // What an anchor by id or of a kind of its own reads is not followed: the pass is not
        // known to hold after it.
        if(object)
            m_settled = false;
        else if(entry.hook != UIAnchor::Hook::Parent)
            m_settledOnOrder = true;
        const UIWidgetPtr& reference =
            containingBlock && html::anchorsToContainingBlock(*widget, entry.anchoredEdge) ? containingBlock : parent;
        // A containing block further up moves without this layout being told.
        if(reference != parent)
            m_settled = false;
        // The parent and the neighbours are read where they are listed, until placing a sibling
        // first may change the list; a widget found by id or by the anchor's own rule is held.
        UIWidgetPtr held;
        const UIWidgetPtr* hooked = nullptr;
        const bool plain = !object || object->isPlain();
        if(!object)
            hooked = UIAnchor::hookedNeighbour(entry.hook, widget, reference);
        else if(plain && object->getHook() != UIAnchor::Hook::ById)
            hooked = UIAnchor::hookedNeighbour(object->getHook(), widget, reference);
        else {
            held = object->resolveTarget(widget, reference);
            hooked = &held;
        }
        if(!hooked || !*hooked)
            continue;
        if(*hooked != parent) {
            const auto it = m_groupIndex.find(hooked->get());
            if(it != m_groupIndex.end() && !m_groups[it->second].isUpdated()) {
                const std::size_t hookedIndex = it->second;
                hooked = &m_groups[hookedIndex].getWidget();
                placeGroup(hookedIndex);
                // Its handlers may have taken the parent from this layout: the pass ends here.
                if(!placesFor(*parent)) {
                    m_placing.pop_back();
                    group.setPlacing(false);
                    group.setUpdated(true);
                    group.setInCycle(false);
                    return false;
                }
            }
        }

        const int point = plain ? UIAnchor::coordinateOn(object ? object->getHookedEdge() : hookedEdge, **hooked, *reference)
                                : object->targetCoordinate(*hooked, reference);
        const auto term = [&](int margin) {
            return onHtml ? html::htmlMarginTerm(entry.anchoredEdge, hookedEdge, margin, *widget, **hooked, *reference, run)
                          : margin;
        };
        switch(entry.anchoredEdge) {
        case Fw::AnchorTop:
            placeEdge(r.y1, r.y2, point + term(widget->getMarginTop()), movedVertically, true);
            break;
        case Fw::AnchorBottom:
            placeEdge(r.y1, r.y2, point - term(widget->getMarginBottom()), movedVertically, false);
            break;
        case Fw::AnchorLeft:
            placeEdge(r.x1, r.x2, point + term(widget->getMarginLeft()), movedHorizontally, true);
            break;
        case Fw::AnchorRight:
            placeEdge(r.x1, r.x2, point - term(widget->getMarginRight()), movedHorizontally, false);
            break;
        case Fw::AnchorVerticalCenter:
            placeCentre(r.y1, r.y2, point - (r.height() - 1) / 2 + widget->getMarginTop() - widget->getMarginBottom(),
                        movedVertically);
            break;
        case Fw::AnchorHorizontalCenter: {
            // A centred run is centred as a whole: its first widget moves left by half of the rest.
            const int shift = onHtml && run.width > 0 ? -(run.width / 2) : widget->getMarginLeft() - widget->getMarginRight();
            placeCentre(r.x1, r.x2, point - (r.width() - 1) / 2 + shift, movedHorizontally);
            break;
        }
        default:
            break;
        }
    }

    m_placing.pop_back();
    group.setPlacing(false);
    group.setUpdated(true);
    if(group.isInCycle()) {
        group.setInCycle(false);
        return false;
    }
    // Told apart from other changes until the setting ends, even by an exception.
    struct PlacedChild
    {
        const UIWidget*& slot;
        ~PlacedChild() { slot = nullptr; }
    } placedChild{m_placedChild};
    m_placedChild = widget.get();
    const bool changed = widget->setRect(r);
    // A rectangle that the size limits or the widget's own scripts made differ from its anchors'
    // may move again in the next pass.
    if(widget->getRect() != r)
        m_settled = false;
    return changed;
}
