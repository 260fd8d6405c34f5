// The focused child, the focus walks, child locks and the mouse and keyboard grabs.

#include <algorithm>
#include <vector>

#include "foundation/log/logger.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

// The test both focus walks use to pass over a child. focusChild does not make it, so a direct
// call can focus a child that fails it.
bool takesFocus(const UIWidgetPtr& child)
{
    return child->isExplicitlyEnabled() && child->isFocusable() && !child->isHidden();
}

} // namespace

void UIWidget::focusChild(const UIWidgetPtr& child, Fw::FocusReason reason)
{
    // A null child is a valid request that clears the focus; with nothing focused it equals
    // m_focusedChild and ends here.
    if(isDestroyed() || child == m_focusedChild)
        return;
    if(child && !hasChild(child)) {
        g_logger.error("Attempt to focus an unknown child in a UIWidget");
        return;
    }
    const UIWidgetPtr self = this->self(); // the handlers may drop the last other reference
    const UIWidgetPtr oldFocused = m_focusedChild;
    // The choice is stored before any state update or handler runs, so that they all see the new
    // focused child.
    m_focusedChild = child;
    // Only the two children's subtrees inherit the active state through this choice.
    if(oldFocused)
        oldFocused->inheritedInputChanged();
    if(child)
        child->inheritedInputChanged();

    // Each handler may destroy this widget or move the focus on: an event that a nested change
    // has already made stale (a focus back on the old child, a change past the new one) is not sent.
    if(child) {
        child->setLastFocusReason(reason);
        child->updateState(Fw::FocusState);
        child->updateState(Fw::ActiveState);
        child->onFocusChange(true, reason);
        if(isDestroyed())
            return;
    }
    // If A had the focus and B's handler gives it back to A, the nested call has already sent B
    // its loss and reported the change. A is then the focused child again, so it gets no loss
    // here, and the outer onChildFocusChange is skipped too.
    if(oldFocused && oldFocused != m_focusedChild) {
        oldFocused->setLastFocusReason(reason);
        oldFocused->updateState(Fw::FocusState);
        oldFocused->updateState(Fw::ActiveState);
        oldFocused->onFocusChange(false, reason);
        if(isDestroyed())
            return;
    }
    if(m_focusedChild == child)
        onChildFocusChange(child, oldFocused, reason);
}

void UIWidget::focus()
{
    if(isDestroyed() || !isFocusable() || !m_parent)
        return;
    m_parent->focusChild(self(), Fw::ActiveFocusReason);
}

void UIWidget::focusUpTheChain(Fw::FocusReason reason, bool focusableOnly)
{
    if(isDestroyed())
        return;
    UIWidgetPtr widget = self();
    // The parent is taken before the handlers run, so the climb goes on to it even if one of them
    // detaches the widget. A widget passed over as not focusable does not stop the climb.
    while(const UIWidgetPtr parent = widget->m_parent) {
        if(!focusableOnly || widget->isFocusable())
            parent->focusChild(widget, reason);
        widget = parent;
    }
}

void UIWidget::recursiveFocus(Fw::FocusReason reason)
{
    focusUpTheChain(reason, true);
}

void UIWidget::focusEveryAncestor(Fw::FocusReason reason)
{
    focusUpTheChain(reason, false);
}

void UIWidget::focusNextChild(Fw::FocusReason reason, bool rotate)
{
    if(isDestroyed())
        return;
    // Candidates in order: those after the focused child, then (rotating) those before it.
    const ChildrenSnapshot children = childrenSnapshot();
    const std::size_t count = children.size();
    const bool hasFocused = hasChild(m_focusedChild);
    // m_childIndex counts from one, so as an index from zero it already names the next child. With
    // four children and the second focused, start is 2: rotating tries 2, 3, 0, and without
    // rotation 2, 3. An empty list gives zero steps, so the modulo never divides by zero.
    const std::size_t start = hasFocused ? static_cast<std::size_t>(m_focusedChild->m_childIndex) : 0;
    const std::size_t steps = hasFocused ? (rotate ? count - 1 : count - start) : count;
    for(std::size_t step = 0; step < steps; ++step) {
        const UIWidgetPtr& candidate = children[(start + step) % count];
        if(takesFocus(candidate)) {
            focusChild(candidate, reason);
            return;
        }
    }
}

void UIWidget::focusPreviousChild(Fw::FocusReason reason, bool rotate)
{
    if(isDestroyed())
        return;
    // Candidates in order: those before the focused child, nearest first, then (rotating) those
    // after it from the last back.
    const ChildrenSnapshot children = childrenSnapshot();
    const std::size_t count = children.size();
    const bool hasFocused = hasChild(m_focusedChild);
    // With four children and the second focused this is 1: rotating tries 0, 3, 2, and without
    // rotation just 0. With none focused it is 4, and the walk runs 3, 2, 1, 0. Adding count below
    // keeps the unsigned subtraction from wrapping.
    const std::size_t focused = hasFocused ? static_cast<std::size_t>(m_focusedChild->m_childIndex - 1) : count;
    const std::size_t steps = hasFocused ? (rotate ? count - 1 : focused) : count;
    for(std::size_t step = 1; step <= steps; ++step) {
        const UIWidgetPtr& candidate = children[(focused + count - step) % count];
        if(takesFocus(candidate)) {
            focusChild(candidate, reason);
            return;
        }
    }
}

void UIWidget::lockChild(const UIWidgetPtr& child)
{
    if(isDestroyed() || !child)
        return;
    if(!hasChild(child)) {
        g_logger.traceError("cannot find child");
        return;
    }
    const UIWidgetPtr self = this->self();
    // Locking a child again first removes its old entry, so that it moves to the front and is
    // listed once.
    if(isChildLocked(child))
        unlockChild(child);

    const ChildrenSnapshot children = childrenSnapshot();
    for(const UIWidgetPtr& other : children)
        other->setEnabled(other == child);
    if(!hasChild(child)) // an enable handler took it away
        return;
    // The newest lock stands at the front, where unlockChild looks for the child that holds the
    // lock next.
    rarePart().lockedChildren.insert(rarePart().lockedChildren.begin(), child);
    if(child->isFocusable())
        focusChild(child, Fw::ActiveFocusReason);
}

void UIWidget::unlockChild(const UIWidgetPtr& child)
{
    if(isDestroyed() || !child)
        return;
    if(!hasChild(child)) {
        g_logger.traceError("cannot find child");
        return;
    }
    if(!isChildLocked(child))
        return;
    const UIWidgetPtr self = this->self();
    UIWidgetList& lockedChildren = rarePart().lockedChildren;
    lockedChildren.erase(std::find(lockedChildren.begin(), lockedChildren.end(), child));

    // Locks nest: after locking A and then B the list is B, A. Unlocking B leaves A as the one
    // enabled child, and unlocking A as well enables every child, whatever its state was before
    // the locks.
    const UIWidgetPtr holder = lockedChildren.empty() ? nullptr : lockedChildren.front();
    const ChildrenSnapshot children = childrenSnapshot();
    for(const UIWidgetPtr& other : children)
        other->setEnabled(!holder || other == holder);
    if(holder && holder->isFocusable())
        focusChild(holder, Fw::ActiveFocusReason);
}

void UIWidget::lock()
{
    if(!isDestroyed() && m_parent)
        m_parent->lockChild(self());
}

void UIWidget::unlock()
{
    if(!isDestroyed() && m_parent)
        m_parent->unlockChild(self());
}

void UIWidget::grabMouse()
{
    if(!isDestroyed())
        g_ui.setMouseReceiver(self());
}

// The grab is given up only by the widget that holds it, so a late call cannot take it from
// another. A destroyed widget may still release its own.
void UIWidget::ungrabMouse()
{
    if(g_ui.getMouseReceiver().get() == this)
        g_ui.resetMouseReceiver();
}

void UIWidget::grabKeyboard()
{
    if(!isDestroyed())
        g_ui.setKeyboardReceiver(self());
}

void UIWidget::ungrabKeyboard()
{
    if(g_ui.getKeyboardReceiver().get() == this)
        g_ui.resetKeyboardReceiver();
}
