// Finding children: by id, index, position, state and style name, among the children and in the
// whole subtree. None of these changes anything.

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/uimanager.h"
#include "ui/uiwidget.h"

int UIWidget::getChildIndex(const UIWidgetPtr& child) const
{
    // Without a child the widget answers for itself, with its index in its own parent. Indexes
    // start at 1, and -1 means that the widget given is not a child of this one.
    if(!child)
        return m_childIndex;
    return hasChild(child) ? child->m_childIndex : -1;
}

UIWidgetPtr UIWidget::getChildById(std::string_view id) const
{
    const auto it = m_childrenById.find(absl::string_view(id.data(), id.size()));
    return it == m_childrenById.end() ? nullptr : it->second;
}

UIWidgetPtr UIWidget::backwardsGetWidgetById(std::string_view id)
{
    // The search begins among the widget's own children, then climbs, so siblings and ancestors'
    // siblings are found but not their descendants. The nearest level wins. The root itself is
    // never returned, as it is nobody's child.
    for(const UIWidget* widget = this; widget; widget = widget->m_parent.get())
        if(UIWidgetPtr found = widget->getChildById(id))
            return found;
    return nullptr;
}

UIWidgetPtr UIWidget::getChildByIndex(int index) const
{
    const int count = getChildCount();
    // Positive indexes count from 1 at the front, negative ones from the back. With five children,
    // 1 gives position 0, -1 gives 4 and -5 gives 0; 0 gives 5 and -6 gives -1, both out of range,
    // so the result is null.
    const int position = index > 0 ? index - 1 : count + index;
    if(position < 0 || position >= count)
        return nullptr;
    return m_children[static_cast<std::size_t>(position)];
}

UIWidgetPtr UIWidget::getChildAfter(const UIWidgetPtr& relativeChild) const
{
    if(!hasChild(relativeChild) || relativeChild->m_childIndex >= getChildCount())
        return nullptr;
    // An index that starts at 1 is also the zero-based position of the next child: after the third
    // child, m_children[3] is the fourth.
    return m_children[static_cast<std::size_t>(relativeChild->m_childIndex)];
}

UIWidgetPtr UIWidget::getChildBefore(const UIWidgetPtr& relativeChild) const
{
    if(!hasChild(relativeChild) || relativeChild->m_childIndex < 2)
        return nullptr;
    // Two less than the index is the zero-based position of the previous child: for the third
    // child, m_children[1] is the second.
    return m_children[static_cast<std::size_t>(relativeChild->m_childIndex - 2)];
}

UIWidgetPtr UIWidget::getChildByPos(const Point& position) const
{
    // Children that overflow the padding rectangle are not found outside it. Inside it the last
    // child wins, as it lies on top; disabled and phantom children count too.
    if(!getPaddingRect().contains(position))
        return nullptr;
    for(auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if((*it)->isExplicitlyVisible() && (*it)->containsPoint(position))
            return *it;
    return nullptr;
}

UIWidgetPtr UIWidget::getNearestChild(const Point& position) const
{
    UIWidgetPtr nearest;
    float best = std::numeric_limits<float>::max();
    for(const UIWidgetPtr& child : m_children) {
        if(!child->isExplicitlyVisible())
            continue;
        // Distance is measured to the centre, so a large child that contains the position can lose
        // to a small one whose centre is nearer. Without visible children the result is null.
        const Point center = child->getRect().center();
        const auto dx = static_cast<float>(center.x - position.x);
        const auto dy = static_cast<float>(center.y - position.y);
        const float distance = std::sqrt(dx * dx + dy * dy);
        if(distance < best) { // ties stay with the earlier child
            best = distance;
            nearest = child;
        }
    }
    return nearest;
}

UIWidgetPtr UIWidget::getChildByState(Fw::WidgetState state) const
{
    for(auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if((*it)->hasState(state))
            return *it;
    return nullptr;
}

UIWidgetPtr UIWidget::getChildByStyleName(std::string_view styleName) const
{
    for(auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if((*it)->m_style && (*it)->m_style->tag() == styleName)
            return *it;
    return nullptr;
}

UIWidgetPtr UIWidget::getHoveredChild() const
{
    const UIWidgetPtr& hovered = g_ui.getHoveredWidget();
    return hovered ? getChildById(hovered->getId()) : nullptr;
}

UIWidgetPtr UIWidget::getRootParent()
{
    // A widget without a parent is its own root.
    UIWidget* root = this;
    while(root->m_parent)
        root = root->m_parent.get();
    return root->self();
}

UIWidgetPtr UIWidget::getNextWidget() const
{
    if(!m_parent || m_childIndex >= m_parent->getChildCount())
        return nullptr;
    return m_parent->m_children[static_cast<std::size_t>(m_childIndex)];
}

UIWidgetPtr UIWidget::getPrevWidget() const
{
    if(!m_parent || m_childIndex < 2)
        return nullptr;
    return m_parent->m_children[static_cast<std::size_t>(m_childIndex - 2)];
}

bool UIWidget::isChildLocked(const UIWidgetPtr& child) const
{
    const UIWidgetList& locked = rarePart().lockedChildren;
    return std::find(locked.begin(), locked.end(), child) != locked.end();
}

UIWidgetPtr UIWidget::recursiveGetChildById(std::string_view id) const
{
    // Direct children are checked before going deeper, but then each subtree is searched to its
    // end. With children A and B, a match at A/x/y is returned before one at B/z, although it lies
    // deeper.
    if(UIWidgetPtr found = getChildById(id))
        return found;
    // A leaf's search would only miss in its empty index; most of a tree is leaves.
    for(const UIWidgetPtr& child : m_children)
        if(child->hasChildren())
            if(UIWidgetPtr found = child->recursiveGetChildById(id))
                return found;
    return nullptr;
}

UIWidgetPtr UIWidget::recursiveGetChildByPos(const Point& position, bool wantsPhantom) const
{
    // A failed clip test rules out the whole subtree.
    if(failsClipTest(position))
        return nullptr;
    for(auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        const UIWidgetPtr& child = *it;
        if(!child->isExplicitlyVisible())
            continue;
        // The child is searched even when it does not contain the position, since its descendants
        // may overflow it. Descendants come before the child itself, so the deepest hit on top
        // wins, and a phantom child can be passed over while its descendants are still found.
        if(UIWidgetPtr found = child->recursiveGetChildByPos(position, wantsPhantom))
            return found;
        if(child->containsPoint(position) && (wantsPhantom || !child->isPhantom()))
            return child;
    }
    return nullptr;
}

UIWidgetPtr UIWidget::recursiveGetChildByState(Fw::WidgetState state, bool wantsPhantom) const
{
    if(state == Fw::InvalidState)
        return nullptr;
    for(auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        const UIWidgetPtr& child = *it;
        // A child without the state hides its whole subtree: a matching grandchild below it is not
        // found. This suits states that a parent shares with its descendants.
        if(!child->hasState(state))
            continue;
        if(UIWidgetPtr found = child->recursiveGetChildByState(state, wantsPhantom))
            return found;
        if(wantsPhantom || !child->isPhantom())
            return child;
    }
    return nullptr;
}

UIWidget::UIWidgetList UIWidget::recursiveGetChildren() const
{
    UIWidgetList children;
    collectChildren(children);
    return children;
}

void UIWidget::collectChildren(UIWidgetList& out) const
{
    for(const UIWidgetPtr& child : m_children) {
        // Descendants are listed before their parent: children A (with a1 and a2) and B give a1,
        // a2, A, B.
        child->collectChildren(out);
        out.push_back(child);
    }
}

UIWidget::UIWidgetList UIWidget::recursiveGetChildrenByPos(const Point& position) const
{
    UIWidgetList children;
    collectChildrenByPos(position, false, children);
    return children;
}

UIWidget::UIWidgetList UIWidget::recursiveGetChildrenByMarginPos(const Point& position) const
{
    UIWidgetList children;
    collectChildrenByPos(position, true, children);
    return children;
}

void UIWidget::collectChildrenByPos(const Point& position, bool byMargin, UIWidgetList& out) const
{
    // The clip test applies to the margin search as well, so margins outside a clipping widget are
    // not reached.
    if(failsClipTest(position))
        return;
    for(auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        const UIWidgetPtr& child = *it;
        if(!child->isExplicitlyVisible())
            continue;
        // Children are visited from the top down and descendants precede their parent, so the
        // front of the list is what lies uppermost. A child that misses the position is still
        // searched.
        child->collectChildrenByPos(position, byMargin, out);
        if(byMargin ? child->containsMarginPoint(position) : child->containsPoint(position))
            out.push_back(child);
    }
}

UIWidget::UIWidgetList UIWidget::recursiveGetChildrenByState(Fw::WidgetState state) const
{
    UIWidgetList children;
    collectChildrenByState(state, children);
    return children;
}

void UIWidget::collectChildrenByState(Fw::WidgetState state, UIWidgetList& out) const
{
    if(state == Fw::InvalidState)
        return;
    for(auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        const UIWidgetPtr& child = *it;
        // As in recursiveGetChildByState, the search goes down only through children that have the
        // state themselves.
        if(!child->hasState(state))
            continue;
        child->collectChildrenByState(state, out);
        out.push_back(child);
    }
}

UIWidget::UIWidgetList UIWidget::recursiveGetChildrenByStyleName(std::string_view styleName) const
{
    UIWidgetList children;
    collectChildrenByStyleName(styleName, children);
    return children;
}

void UIWidget::collectChildrenByStyleName(std::string_view styleName, UIWidgetList& out) const
{
    for(const UIWidgetPtr& child : m_children) {
        // Here a parent comes before its descendants and siblings keep their order, unlike in the
        // other collectors. A child without a style cannot match, but its subtree is still
        // searched.
        if(child->m_style && child->m_style->tag() == styleName)
            out.push_back(child);
        child->collectChildrenByStyleName(styleName, out);
    }
}
