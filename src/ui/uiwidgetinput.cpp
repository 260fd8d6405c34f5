// Input routing through the tree: keys down the focused chain, the widgets under the pointer for
// presses, releases, wheel and moves, and the hover queries.

#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

// Offers a key event to the enabled, visible, focused children; the copy is taken first, so a
// handler may change the tree.
template<typename Offer>
bool offerToFocusedChildren(const UIWidget& widget, const Offer& offer)
{
    UIWidget::UIWidgetList focused;
    for(const UIWidgetPtr& child : widget.getChildren())
        if(child->isExplicitlyEnabled() && child->isExplicitlyVisible() && child->isFocused())
            focused.push_back(child);
    for(const UIWidgetPtr& child : focused)
        if(offer(*child))
            return true;
    return false;
}

} // namespace

bool UIWidget::dispatchKeyText(std::string_view keyText)
{
    return offerToFocusedChildren(*this, [&](UIWidget& child) { return child.dispatchKeyText(keyText); }) ||
           onKeyText(keyText);
}

bool UIWidget::dispatchKeyDown(uint8_t keyCode, int keyboardModifiers)
{
    return offerToFocusedChildren(*this, [&](UIWidget& child) { return child.dispatchKeyDown(keyCode, keyboardModifiers); }) ||
           onKeyDown(keyCode, keyboardModifiers);
}

bool UIWidget::dispatchKeyPress(uint8_t keyCode, int keyboardModifiers, int autoRepeatTicks)
{
    if(offerToFocusedChildren(*this, [&](UIWidget& child) {
           return child.dispatchKeyPress(keyCode, keyboardModifiers, autoRepeatTicks);
       }))
        return true;
    // Repeats come only once the key has been held for the widget's delay.
    if(autoRepeatTicks != 0 && autoRepeatTicks < getAutoRepeatDelay())
        return false;
    return onKeyPress(keyCode, keyboardModifiers, autoRepeatTicks);
}

bool UIWidget::dispatchKeyUp(uint8_t keyCode, int keyboardModifiers)
{
    return offerToFocusedChildren(*this, [&](UIWidget& child) { return child.dispatchKeyUp(keyCode, keyboardModifiers); }) ||
           onKeyUp(keyCode, keyboardModifiers);
}

bool UIWidget::collectMouseTargets(const Point& position, UIWidgetList& widgets, bool checkOwnRect)
{
    if(failsClipTest(position))
        return false;
    bool childTookIt = false;
    // Topmost first; children that overflow a widget that does not clip are still reached.
    for(auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        const UIWidgetPtr& child = *it;
        if(child->isExplicitlyEnabled() && child->isExplicitlyVisible() &&
           child->collectMouseTargets(position, widgets, true)) {
            childTookIt = true;
            break;
        }
    }
    if(checkOwnRect && !containsPoint(position))
        return childTookIt;
    widgets.push_back(self());
    // A phantom widget, or an element of an HTML document, is told of the event but lets it
    // through to what lies below, unless it can be dragged.
    return (!isPhantom() && !isOnHtml()) || isDraggable() || childTookIt;
}

bool UIWidget::collectMouseMoveTargets(const Point& position, const Point& moved, UIWidgetList& widgets)
{
    if(containsPaddingPoint(position)) {
        for(const UIWidgetPtr& child : m_children)
            if(child->isExplicitlyEnabled() && child->isExplicitlyVisible() && child->containsPoint(position))
                child->collectMouseMoveTargets(position, moved, widgets);
    }
    widgets.push_back(self());
    return true;
}

bool UIWidget::isHovered(bool includeChildren) const
{
    return hasState(Fw::HoverState) || (includeChildren && isChildHovered());
}

std::string UIWidget::getTextByPos(const Point& position) const
{
    for(const auto& [area, text] : textPart().textEventAreas)
        if(area.contains(position))
            return text;
    return {};
}
