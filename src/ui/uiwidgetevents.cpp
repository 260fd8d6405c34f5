// The widget's event operations: each raises the script event of its name. Notifications drop
// the handler's results; the input queries answer whether the script handled the event.

#include "lua/luainterface.h"
#include "platform/input.h"
#include "ui/uiwidget.h"

void UIWidget::onGeometryChange(const Rect& oldRect, const Rect& newRect)
{
    // Wrapped lines depend on the width (and the text box on the size).
    if(isTextWrap() && oldRect.size() != newRect.size())
        updateText();
    // Children are brought back inside the new rectangle before the script hears of it; anchored
    // and hidden ones are passed over.
    bindChildrenToSelf();
    // The new rectangle goes first, the reverse of this method's parameters and of the order
    // onResize gets.
    callLuaField("onGeometryChange", newRect, oldRect);
}

void UIWidget::onLayoutUpdate()
{
    callLuaField("onLayoutUpdate");
}

void UIWidget::onFocusChange(bool focused, Fw::FocusReason reason)
{
    callLuaField("onFocusChange", focused, reason);
}

// focusChild sends this last, and either pointer may be null: the first when the focus is cleared,
// the second when no child had it.
void UIWidget::onChildFocusChange(const UIWidgetPtr& focusedChild, const UIWidgetPtr& unfocusedChild, Fw::FocusReason reason)
{
    callLuaField("onChildFocusChange", focusedChild, unfocusedChild, reason);
}

void UIWidget::onHoverChange(bool hovered)
{
    callLuaField("onHoverChange", hovered);
}

void UIWidget::onVisibilityChange(bool visible)
{
    // bindChildrenToSelf skips a hidden child, so one whose parent moved or shrank meanwhile is
    // fitted back in when it is shown. Anchored widgets are left out.
    if(!isAnchored())
        bindRectToParent();
    callLuaField("onVisibilityChange", visible);
}

bool UIWidget::onDragEnter(const Point& mousePos)
{
    return callLuaField<bool>("onDragEnter", mousePos);
}

bool UIWidget::onDragLeave(const UIWidgetPtr& droppedWidget, const Point& mousePos)
{
    return callLuaField<bool>("onDragLeave", droppedWidget, mousePos);
}

bool UIWidget::onDragMove(const Point& mousePos, const Point& mouseMoved)
{
    return callLuaField<bool>("onDragMove", mousePos, mouseMoved);
}

bool UIWidget::onDrop(const UIWidgetPtr& draggedWidget, const Point& mousePos)
{
    return callLuaField<bool>("onDrop", draggedWidget, mousePos);
}

bool UIWidget::onKeyText(std::string_view keyText)
{
    return callLuaField<bool>("onKeyText", keyText);
}

bool UIWidget::onKeyDown(uint8_t keyCode, int keyboardModifiers)
{
    return callLuaField<bool>("onKeyDown", keyCode, keyboardModifiers);
}

bool UIWidget::onKeyPress(uint8_t keyCode, int keyboardModifiers, int autoRepeatTicks)
{
    return callLuaField<bool>("onKeyPress", keyCode, keyboardModifiers, autoRepeatTicks);
}

bool UIWidget::onKeyUp(uint8_t keyCode, int keyboardModifiers)
{
    return callLuaField<bool>("onKeyUp", keyCode, keyboardModifiers);
}

bool UIWidget::onMousePress(const Point& mousePos, uint8_t button)
{
    if(button == Fw::MouseLeftButton) {
        // The first left press starts the timer, and a second one counts as a double click while
        // no more than DoubleClickMillis have passed, the limit itself included.
        if(eventPart().clickTimer.isStopped() || eventPart().clickTimer.ticksElapsed() > DoubleClickMillis)
            eventPart().clickTimer.restart();
        else {
            // A handled double click ends the press here: the position is not stored and
            // onMousePress is not raised.
            if(onDoubleClick(mousePos))
                return true;
            // Once the timer is stopped, a third quick press begins a new pair instead of making a
            // second double click.
            eventPart().clickTimer.stop();
        }
        eventPart().lastClickPosition = mousePos;
    }
    return callLuaField<bool>("onMousePress", mousePos, button);
}

bool UIWidget::onMouseRelease(const Point& mousePos, uint8_t button)
{
    return callLuaField<bool>("onMouseRelease", mousePos, button);
}

bool UIWidget::onMouseMove(const Point& mousePos, const Point& mouseMoved)
{
    return callLuaField<bool>("onMouseMove", mousePos, mouseMoved);
}

bool UIWidget::onMouseWheel(const Point& mousePos, uint8_t direction)
{
    return callLuaField<bool>("onMouseWheel", mousePos, direction);
}

// The text click comes first and its result is dropped; the click itself is raised as well, and
// only its answer is returned. An onTextClick needs both a listener and text at the position.
bool UIWidget::onClick(const Point& mousePos)
{
    playSound(ClickSound);
    if(hasEventListener(EVENT_TEXT_CLICK)) {
        if(const std::string text = getTextByPos(mousePos); !text.empty())
            callLuaField("onTextClick", text, mousePos);
    }
    return callLuaField<bool>("onClick", mousePos);
}

bool UIWidget::onDoubleClick(const Point& mousePos)
{
    return callLuaField<bool>("onDoubleClick", mousePos);
}

void UIWidget::onTextHoverChange(std::string_view text, bool hovered)
{
    callLuaField("onTextHoverChange", text, hovered);
}

void UIWidget::onTextChange(std::string_view text, std::string_view oldText)
{
    callLuaField("onTextChange", text, oldText);
}

void UIWidget::onFontChange(std::string_view font)
{
    callLuaField("onFontChange", font);
}
