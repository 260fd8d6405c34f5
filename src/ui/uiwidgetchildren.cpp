// Building the child list and keeping its bookkeeping: indexes, the id map, the layout and the
// position states of the children.

#include <algorithm>
#include <limits>

#include <absl/container/flat_hash_set.h>
#include <fmt/format.h>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "foundation/memory/recycledblocks.h"
#include "lua/luainterface.h"
#include "ui/html/htmlnode.h"
#include "ui/layout/uianchorlayout.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

bool UIWidget::hasChild(const UIWidgetPtr& child) const
{
    // A listed child points back at its parent and sits at its own index.
    if(!child || child->m_parent.get() != this)
        return false;
    const int index = child->m_childIndex;
    return index >= 1 && index <= getChildCount() && m_children[index - 1] == child;
}

bool UIWidget::refusesChild(const UIWidgetPtr& child, std::string_view verb) const
{
    if(!child) {
        g_logger.traceWarning(fmt::format("attempt to {} a null child into a UIWidget", verb));
        return true;
    }
    // Only adding refuses a destroyed child: one inserted stays inert, and its parent's
    // destruction lets it go.
    if(verb == "add" && child->isDestroyed()) {
        g_logger.traceWarning(fmt::format("attempt to {} a destroyed child into a UIWidget", verb));
        return true;
    }
    if(hasChild(child)) {
        g_logger.traceWarning(fmt::format("attempt to {} a child again into a UIWidget", verb));
        return true;
    }
    // A widget inside its own subtree would make every walk of the tree endless. A child
    // without children can only be this widget itself.
    const auto isAncestorOrSelf = [&] {
        if(child->m_children.empty())
            return child.get() == this;
        for(const UIWidget* ancestor = this; ancestor; ancestor = ancestor->m_parent.get())
            if(ancestor == child.get())
                return true;
        return false;
    };
    if(isAncestorOrSelf()) {
        g_logger.traceWarning(fmt::format("attempt to {} a widget into its own subtree", verb));
        return true;
    }
    return false;
}

bool UIWidget::takeChild(const UIWidgetPtr& child)
{
    // Leaves its old parent first, which renumbers the children there.
    if(const UIWidgetPtr oldParent = child->m_parent) {
        oldParent->removeChild(child);
        // The focus handlers run there may have placed the child elsewhere or destroyed it.
        if(child->m_parent || child->isDestroyed())
            return false;
    }
    // A destroyed parent keeps no children: one kept would hold it, and it the child, for ever.
    if(isDestroyed()) {
        g_logger.traceWarning("attempt to add a child into a destroyed UIWidget: the child is destroyed");
        child->destroy();
        return false;
    }
    return true;
}

void UIWidget::adoptChild(const UIWidgetPtr& child)
{
    m_childrenById.insert_or_assign(child->getId(), child);
    child->m_parent = self();
    child->inheritedInputChanged();
    if(!m_layout)
        m_layout = makeRecycled<UIAnchorLayout>(self());
    m_layout->addWidget(child);
}

void UIWidget::renumberChildren(std::size_t from, std::size_t to)
{
    to = std::min(to, m_children.size());
    for(std::size_t i = from; i < to; ++i)
        m_children[i]->m_childIndex = static_cast<int32_t>(i + 1);
}

void UIWidget::relocateChild(const UIWidgetPtr& child, std::size_t to)
{
    const auto from = static_cast<std::size_t>(child->m_childIndex - 1);
    const UIWidgetPtr moved = child; // the caller's reference may be the slot that moves
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(from));
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(to), moved);
    renumberChildren(std::min(from, to), std::max(from, to) + 1);
    updateChildrenIndexStates();
}

void UIWidget::addChild(const UIWidgetPtr& child)
{
    if(refusesChild(child, "add") || !takeChild(child))
        return;

    const UIWidgetPtr previousLast = getLastChild();
    m_children.push_back(child);
    child->m_childIndex = getChildCount();
    adoptChild(child);
    mirrorChildNode(child, m_children.size() - 1);
    child->updateStates();

    if(child->hasFlag(FlagCustomId) && !hasField(child->getId()) && mayNameChildField(child->getId())) {
        g_lua.pushObject(child);
        storeField(child->getId());
    }
    if(previousLast) {
        previousLast->updateStatesIn(Fw::MiddleState | Fw::LastState);
    }
    g_ui.onWidgetVisibilityChanged(child);
}

void UIWidget::insertChild(int index, const UIWidgetPtr& child)
{
    if(refusesChild(child, "insert") || !takeChild(child))
        return;

    const int count = getChildCount();
    const int position = std::clamp(index > 0 ? index - 1 : count + index, 0, count);
    m_children.insert(m_children.begin() + position, child);
    renumberChildren(static_cast<std::size_t>(position), m_children.size());
    adoptChild(child);
    child->updateStates();
    updateChildrenIndexStates();
    mirrorChildNode(child, static_cast<std::size_t>(position));
    g_ui.onWidgetVisibilityChanged(child);
}

void UIWidget::removeChild(const UIWidgetPtr& child)
{
    if(!hasChild(child)) {
        g_logger.traceError("attempt to remove an unknown child from a UIWidget");
        return;
    }
    // The caller's reference may be the very slot that is erased below.
    const UIWidgetPtr removed = child;
    const UIWidgetPtr self = this->self();

    const bool hadFocus = m_focusedChild == removed;
    if(hadFocus)
        focusChild(nullptr, Fw::ActiveFocusReason);
    if(isChildLocked(removed))
        unlockChild(removed);
    // The focus and enable handlers run scripts, which may have taken the child out already.
    if(!hasChild(removed))
        return;

    const auto position = static_cast<std::size_t>(removed->m_childIndex - 1);
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(position));
    m_childrenById.erase(removed->getId());
    renumberChildren(position, m_children.size());
    removed->m_childIndex = -1;
    removed->m_parent = nullptr;
    removed->inheritedInputChanged();

    if(m_layout)
        m_layout->removeWidget(removed);
    if(isOnHtml() && removed->isOnHtml()) {
        getHtmlNode()->removeChild(removed->getHtmlNode());
        updateAutoSizeAncestors(true);
    }
    if(removed->hasFlag(FlagCustomId) && fieldWidget(removed->getId()).widget == removed.get())
        clearField(removed->getId());
    if(!removed->isDestroyed())
        removed->updateStates();
    updateChildrenIndexStates();
    if(m_autoFocusPolicy != Fw::AutoFocusNone && hadFocus && !m_focusedChild)
        focusPreviousChild(Fw::ActiveFocusReason, true);
    g_ui.onWidgetVisibilityChanged(removed);
}

void UIWidget::removeChildByIndex(int index)
{
    const int count = getChildCount();
    const int position = index > 0 ? index - 1 : count + index;
    if(position < 0 || position >= count)
        return;
    removeChild(m_children[static_cast<std::size_t>(position)]);
}

void UIWidget::removeChildren()
{
    const UILayoutPtr layout = m_layout;
    if(layout)
        layout->disableUpdates();
    m_focusedChild = nullptr;
    forgetInheritedStates();
    if(m_rarePart.exists())
        rarePart().lockedChildren.clear();
    // The children held now leave; removing runs handlers, and what they add meanwhile stays.
    const ChildrenSnapshot children = childrenSnapshot();
    for(const UIWidgetPtr& child : children) {
        if(hasChild(child))
            removeChild(child);
    }
    if(layout)
        layout->enableUpdates();
}

void UIWidget::destroyChildren()
{
    const UILayoutPtr layout = m_layout;
    if(layout)
        layout->disableUpdates();
    m_focusedChild = nullptr;
    forgetInheritedStates();
    if(m_rarePart.exists())
        rarePart().lockedChildren.clear();
    m_childrenById.clear();
    // The children held now are destroyed; their handlers may take others out first, and what
    // they add meanwhile stays.
    const ChildrenSnapshot children = childrenSnapshot();
    for(const UIWidgetPtr& child : children) {
        if(!hasChild(child))
            continue;
        const auto position = static_cast<std::size_t>(child->m_childIndex - 1);
        m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(position));
        renumberChildren(position, m_children.size());
        child->m_parent = nullptr;
        child->inheritedInputChanged();
        if(layout)
            layout->removeWidget(child);
        child->destroy();
        child->m_childIndex = -1;
        if(child->hasFlag(FlagCustomId) && fieldWidget(child->getId()).widget == child.get())
            clearField(child->getId());
    }
    if(layout)
        layout->enableUpdates();
}

void UIWidget::moveChildToIndex(const UIWidgetPtr& child, int index)
{
    if(isDestroyed() || !child || index == child->m_childIndex)
        return;
    if(index - 1 < 0 || index - 1 >= getChildCount()) {
        g_logger.traceError(fmt::format("moving {} to index {} on {}", child->getId(), index, m_id));
        return;
    }
    if(!hasChild(child)) {
        g_logger.traceError("cannot find child");
        return;
    }
    relocateChild(child, static_cast<std::size_t>(index - 1));
    moveChildNode(child, static_cast<std::size_t>(index - 1));
    updateLayout();
}

void UIWidget::lowerChild(const UIWidgetPtr& child)
{
    if(isDestroyed() || !child || (!m_children.empty() && m_children.front() == child))
        return;
    if(!hasChild(child)) {
        g_logger.traceError("cannot find child");
        return;
    }
    relocateChild(child, 0);
    moveChildNode(child, 0);
}

void UIWidget::raiseChild(const UIWidgetPtr& child)
{
    if(isDestroyed() || !child)
        return;
    if(!hasChild(child)) {
        g_logger.traceError("cannot find child");
        return;
    }
    relocateChild(child, m_children.size() - 1);
    moveChildNode(child, std::numeric_limits<std::size_t>::max());
}

void UIWidget::reorderChildren(const std::vector<UIWidgetPtr>& children)
{
    // Only a new order of the current children: anything else would leave a widget in two
    // parents or drop children that still point at this one.
    bool permutation = children.size() == m_children.size();
    absl::flat_hash_set<const UIWidget*> seen;
    for(std::size_t i = 0; permutation && i < children.size(); ++i)
        permutation = hasChild(children[i]) && seen.insert(children[i].get()).second;
    if(!permutation) {
        g_logger.error("Invalid parameter for reorderChildren");
        return;
    }
    m_children.assign(children.begin(), children.end());
    renumberChildren(0, m_children.size());
    reorderChildNodes();
    updateChildrenIndexStates();
    updateLayout();
}

void UIWidget::lower()
{
    if(!isDestroyed() && m_parent)
        m_parent->lowerChild(self());
}

void UIWidget::raise()
{
    if(!isDestroyed() && m_parent)
        m_parent->raiseChild(self());
}

void UIWidget::setParent(const UIWidgetPtr& parent)
{
    if(parent == m_parent)
        return;
    const UIWidgetPtr self = this->self();
    if(m_parent && m_parent->hasChild(self))
        m_parent->removeChild(self);
    m_parent = nullptr;
    inheritedInputChanged();
    if(parent)
        parent->addChild(self); // a refused child stays without a parent
}

void UIWidget::updateChildrenIndexStates()
{
    if(isDestroyed() || hasFlag(FlagIndexStatesPending))
        return;
    setFlag(FlagIndexStatesPending, true);
    g_dispatcher.deferEvent([self = self()] {
        // Cleared first, so that a change made by a handler below is refreshed too.
        self->setFlag(FlagIndexStatesPending, false);
        const UIWidgetList children = self->m_children;
        for(const UIWidgetPtr& child : children)
            child->updateStatesIn(Fw::FirstState | Fw::MiddleState | Fw::LastState | Fw::AlternateState);
    });
}
