// The state mask and the setters of the behaviour flags that feed it.

#include <bit>
#include <vector>

#include "platform/platform.h"
#include "ui/html/htmlnode.h"
#include "ui/layout/uilayout.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

bool UIWidget::hasState(Fw::WidgetState state) const
{
    return state != Fw::InvalidState && (m_states & static_cast<uint32_t>(state)) != 0;
}

namespace {

// Moves on whenever a flag, parent link or focused child that the inherited states read changes
// above a widget with children; what a widget remembered under an older epoch is forgotten.
uint64_t inheritedEpoch = 1;

// A table and the parts that hold its rows and cells: the table layout sizes them from their
// content, as CSS does where no height is declared. Columns span their table and hold nothing.
bool sizesToTableContent(DisplayType display)
{
    return (display >= DisplayTable && display <= DisplayTableCell) || display == DisplayTableCaption;
}

} // namespace

void UIWidget::forgetInheritedStates()
{
    ++inheritedEpoch;
}

void UIWidget::inheritedInputChanged()
{
    // A widget without children is no one's ancestor: only its own states depend on it.
    if(m_children.empty())
        m_inheritedKnown = 0;
    else
        forgetInheritedStates();
}

bool UIWidget::knowsInheritedState(uint16_t bit) const
{
    return m_inheritedEpoch == inheritedEpoch && (m_inheritedKnown & bit) != 0;
}

void UIWidget::rememberInheritedState(uint16_t bit, bool value) const
{
    if(m_inheritedEpoch != inheritedEpoch) {
        m_inheritedEpoch = inheritedEpoch;
        m_inheritedKnown = 0;
    }
    m_inheritedKnown |= bit;
    if(value)
        m_inheritedValues |= bit;
    else
        m_inheritedValues &= static_cast<uint16_t>(~bit);
}

namespace {

// Active: this widget and every ancestor enabled, each the focused child of its parent.
// Disabled and hidden: this widget or an ancestor lacks its flag.
bool inheritedValue(Fw::WidgetState state, bool enabled, bool visible, bool focusedInParent, bool hasParent, bool above)
{
    if(state == Fw::ActiveState)
        return enabled && (!hasParent || (focusedInParent && above));
    if(state == Fw::DisabledState)
        return !enabled || (hasParent && above);
    return !visible || (hasParent && above);
}

} // namespace

// Each widget's value follows from its parent's, so the ancestors not yet remembered are worked
// out from the top down.
bool UIWidget::inheritedState(Fw::WidgetState state) const
{
    const auto bit = static_cast<uint16_t>(state);
    if(knowsInheritedState(bit))
        return (m_inheritedValues & bit) != 0;
    const auto valueBelow = [state](const UIWidget& widget, bool above) {
        const UIWidget* parent = widget.m_parent.get();
        return inheritedValue(state, widget.isExplicitlyEnabled(), widget.isExplicitlyVisible(),
                              parent && parent->m_focusedChild.get() == &widget, parent != nullptr, above);
    };
    // Most often the parent knows its value: a new child of a known parent, say.
    const UIWidget* parent = m_parent.get();
    if(!parent || parent->knowsInheritedState(bit)) {
        const bool value = valueBelow(*this, parent && (parent->m_inheritedValues & bit) != 0);
        rememberInheritedState(bit, value);
        return value;
    }
    thread_local std::vector<const UIWidget*> unknown;
    unknown.clear();
    bool above = false;
    for(const UIWidget* widget = this; widget; widget = widget->m_parent.get()) {
        if(widget->knowsInheritedState(bit)) {
            above = (widget->m_inheritedValues & bit) != 0;
            break;
        }
        unknown.push_back(widget);
    }
    for(auto it = unknown.rbegin(); it != unknown.rend(); ++it) {
        above = valueBelow(**it, above);
        (*it)->rememberInheritedState(bit, above);
    }
    return above;
}

uint32_t UIWidget::computeStates(uint32_t wanted, bool htmlStatus) const
{
    uint32_t states = 0;
    const auto add = [&](Fw::WidgetState state, const auto& value) {
        if((wanted & static_cast<uint32_t>(state)) != 0 && value())
            states |= static_cast<uint32_t>(state);
    };
    const UIWidget* parent = m_parent.get();
    add(Fw::ActiveState, [&] { return inheritedState(Fw::ActiveState); });
    add(Fw::FocusState, [&] { return parent && parent->m_focusedChild.get() == this; });
    const bool onHtml = isOnHtml();
    add(Fw::HoverState, [&] { return onHtml ? htmlStatus : g_ui.getHoveredWidget().get() == this && !isDisabled(); });
    add(Fw::PressedState, [&] { return onHtml ? htmlStatus : g_ui.getPressedWidget().get() == this; });
    add(Fw::DisabledState, [&] { return inheritedState(Fw::DisabledState); });
    add(Fw::FirstState, [&] { return parent && m_childIndex == 1; });
    add(Fw::MiddleState, [&] { return !parent || (m_childIndex != 1 && m_childIndex != parent->getChildCount()); });
    add(Fw::LastState, [&] { return parent && m_childIndex == parent->getChildCount(); });
    add(Fw::AlternateState, [&] { return parent && m_childIndex % 2 == 1; });
    add(Fw::DraggingState, [&] { return g_ui.getDraggingWidget().get() == this; });
    add(Fw::HiddenState, [&] { return inheritedState(Fw::HiddenState); });
    add(Fw::MobileState, [&] { return g_platform.isMobile(); });
    // The states set from outside (checked, on) are as they are.
    constexpr uint32_t Computed = Fw::ActiveState | Fw::FocusState | Fw::HoverState | Fw::PressedState | Fw::DisabledState
                                  | Fw::FirstState | Fw::MiddleState | Fw::LastState | Fw::AlternateState
                                  | Fw::DraggingState | Fw::HiddenState | Fw::MobileState;
    return states | (m_states & wanted & ~Computed);
}

bool UIWidget::computeState(Fw::WidgetState state, bool htmlStatus) const
{
    // A mask of several states, or of none, is no state to compute.
    const auto bits = static_cast<uint32_t>(state);
    if(state == Fw::InvalidState || !std::has_single_bit(bits))
        return hasState(state);
    return computeStates(bits, htmlStatus) != 0;
}

void UIWidget::updateState(Fw::WidgetState state, bool htmlStatus)
{
    if(isDestroyed() || state == Fw::InvalidState || state == Fw::CheckedState || state == Fw::OnState)
        return;
    const bool newStatus = computeState(state, htmlStatus);
    if(newStatus != hasState(state))
        changeState(state, newStatus);
}

void UIWidget::changeState(Fw::WidgetState state, bool newStatus)
{
    if(isInheritedState(state)) {
        const ChildrenSnapshot children = childrenSnapshot();
        for(const UIWidgetPtr& child : children)
            child->updateState(state);
        // the children's handlers may have destroyed this widget
        if(isDestroyed())
            return;
    }

    const uint32_t oldStates = m_states;
    if(newStatus)
        m_states |= static_cast<uint32_t>(state);
    else
        m_states &= ~static_cast<uint32_t>(state);
    if(m_states == oldStates)
        return;
    // Selector queries for ":hover" read the node.
    if(state == Fw::HoverState && isOnHtml())
        getHtmlNode()->hovered = newStatus;

    updateStyle();
    if(isDestroyed())
        return;
    if(state == Fw::HiddenState)
        onVisibilityChange(!newStatus);
    // A widget enabled again under the pointer may take the hover back.
    else if(state == Fw::DisabledState && !newStatus && hasState(Fw::HoverState))
        g_ui.updateHoveredWidget(false);
}

void UIWidget::updateStates()
{
    constexpr uint32_t SetFromOutside = Fw::CheckedState | Fw::OnState;
    updateStatesIn((Fw::LastWidgetState - 1) & ~SetFromOutside);
}

void UIWidget::updateStatesIn(uint32_t mask)
{
    if(isDestroyed())
        return;
    // Most states stay as they are; only a change goes on to the children and the handlers. The
    // states worked out together hold while the changes run nothing: those of the other states
    // of a widget without a style, which are set together (their style update does nothing).
    const uint32_t computed = computeStates(mask);
    uint32_t changed = (computed ^ m_states) & mask;
    uint32_t quiet = 0;
    uint32_t bit = 1;
    for(; changed != 0; changed &= changed - 1) {
        bit = changed & (~changed + 1);
        if(isInheritedState(static_cast<Fw::WidgetState>(bit)) || m_style)
            break;
        quiet |= bit;
    }
    if(quiet != 0) {
        m_states ^= quiet;
        updateStyle();
    }
    if(changed == 0)
        return;
    changeState(static_cast<Fw::WidgetState>(bit), (computed & bit) != 0);
    // After a change that may have run something, each state is worked out again in turn.
    for(bit <<= 1; bit != 0 && bit <= mask; bit <<= 1) {
        if((mask & bit) == 0)
            continue;
        if(isDestroyed())
            return;
        const auto state = static_cast<Fw::WidgetState>(bit);
        const bool newStatus = computeState(state);
        if(newStatus != hasState(state))
            changeState(state, newStatus);
    }
}

void UIWidget::setEnabled(bool enabled)
{
    if(isExplicitlyEnabled() == enabled)
        return;
    setFlag(FlagExplicitlyEnabled, enabled);
    updateState(Fw::DisabledState);
    updateState(Fw::ActiveState);
    if(!isDestroyed())
        callLuaField("onEnabled", enabled);
}

void UIWidget::setVisible(bool visible)
{
    if(isExplicitlyVisible() == visible)
        return;
    const UIWidgetPtr self = this->self();
    setFlag(FlagExplicitlyVisible, visible);
    if(!visible && isFocused() && m_parent)
        m_parent->focusPreviousChild(Fw::ActiveFocusReason, true);
    updateParentLayout();
    updateState(Fw::ActiveState);
    updateState(Fw::HiddenState);
    if(visible)
        playSound(DisplaySound);
    g_ui.onWidgetVisibilityChanged(self);
    updateAutoSizeAncestors(true);
}

void UIWidget::setDisplay(DisplayType display)
{
    if(display == m_display)
        return;
    // Shown or hidden by anything else, the widget no longer waits on a condition.
    if(m_rarePart.exists())
        rarePart().hiddenByCondition = false;
    const DisplayType oldDisplay = m_display;
    m_display = display;
    if(display == DisplayNone)
        setVisible(false);
    else if(oldDisplay == DisplayNone)
        setVisible(true);
    scheduleHtmlUpdate(HtmlPass::Display);
    // A flex container lays its items out in its size pass and a table its rows and cells, which
    // a container without pending size rules would otherwise wait for something else to ask for.
    if(laysOutInSizePass() && !isDestroyed())
        scheduleHtmlUpdate(HtmlPass::Size);
    // One that declares no height is as high as its content, as with "height: auto".
    if(sizesToTableContent(display) && isOnHtml() && !getHtmlBox().height.declared && !isDestroyed())
        setDimension(false, SizeUnit::Auto, 0);
}

void UIWidget::setConditionIf(bool condition)
{
    if(condition && m_display != DisplayNone)
        return;
    if(condition) {
        setDisplay(rarePart().displayBeforeCondition);
        return;
    }
    // A second false keeps the display the first one saw, or true could never show the widget;
    // one hidden otherwise remembers none and stays hidden.
    if(!rarePart().hiddenByCondition)
        rarePart().displayBeforeCondition = m_display;
    setDisplay(DisplayNone);
    // The visibility handlers may have shown it again.
    if(m_display == DisplayNone)
        rarePart().hiddenByCondition = true;
}

void UIWidget::show()
{
    if(!isExplicitlyVisible())
        setVisible(true);
}

void UIWidget::showChildren()
{
    const ChildrenSnapshot children = childrenSnapshot();
    for(const UIWidgetPtr& child : children)
        child->show();
}

void UIWidget::hideChildren()
{
    const ChildrenSnapshot children = childrenSnapshot();
    for(const UIWidgetPtr& child : children)
        child->setVisible(false);
}

void UIWidget::setFocusable(bool focusable)
{
    if(isFocusable() == focusable)
        return;
    setFlag(FlagFocusable, focusable);
    if(!m_parent)
        return;
    if(focusable && !m_parent->getFocusedChild() && m_parent->getAutoFocusPolicy() != Fw::AutoFocusNone)
        focus();
    else if(!focusable && isFocused())
        m_parent->focusPreviousChild(Fw::ActiveFocusReason, true);
}

void UIWidget::setChecked(bool checked)
{
    const uint32_t oldStates = m_states;
    if(checked)
        m_states |= Fw::CheckedState;
    else
        m_states &= ~static_cast<uint32_t>(Fw::CheckedState);
    if(m_states == oldStates)
        return;
    updateStyle();
    callLuaField("onCheckChange", checked);
}

void UIWidget::setOn(bool on)
{
    const uint32_t oldStates = m_states;
    if(on)
        m_states |= Fw::OnState;
    else
        m_states &= ~static_cast<uint32_t>(Fw::OnState);
    if(m_states != oldStates)
        updateStyle();
}
