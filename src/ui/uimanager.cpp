/*
 * Turns window input into calls on widgets and keeps track of which one is hovered, pressed or
 * dragged. Keys go to the keyboard receiver, while mouse events go down a list of targets until
 * one handler answers true. A left press is remembered and becomes a click on release, unless a
 * drag took the release. Plain widgets use single pointers for hover and press, and HTML elements
 * use chains. State is swapped before handlers run, and local shared pointers keep widgets alive,
 * since handlers may re-enter the manager or destroy widgets. init() must run first; after
 * terminate() the null root stops input, rendering and pending hover passes.
 */
#include "ui/uimanager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "foundation/memory/recycledblocks.h"
#include "foundation/modules/modulemanager.h"
#include "foundation/stats/stats.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/graphics.h"
#include "lua/luainterface.h"
#include "platform/input.h"
#include "platform/platformwindow.h"
#include "ui/uiwidget.h"

void UIManager::init()
{
    m_rootWidget = makeRecycled<UIWidget>();
    m_rootWidget->setId("root");
    // The containing block of absolute boxes that have no positioned ancestor.
    m_rootWidget->setPositionType(PositionType::Relative);
    // The input handlers call through both receivers without a null check, so each must name a
    // widget for as long as the root exists. Ungrabbing therefore goes back to the root, not to
    // null.
    m_mouseReceiver = m_rootWidget;
    m_keyboardReceiver = m_rootWidget;
}

void UIManager::terminate()
{
    // Destroyed while the manager's other members are still set, so that code run by the
    // destruction finds them; the references are dropped only afterwards.
    if(m_rootWidget)
        m_rootWidget->destroy();
    m_mouseReceiver = nullptr;
    m_keyboardReceiver = nullptr;
    m_rootWidget = nullptr;
    m_draggingWidget = nullptr;
    m_hoveredWidget = nullptr;
    m_pressedWidget = nullptr;
    m_destroyedWidgets.clear();
    m_checkEvent = nullptr;
    m_hoveredWidgets.clear();
    m_pressedWidgets.clear();
    m_hoveredText.clear();
    clearStyles();
}

void UIManager::resize(const Size& size)
{
    // Only the size changes: the root keeps its top-left corner.
    if(m_rootWidget)
        m_rootWidget->setRect(Rect(m_rootWidget->getRect().topLeft(), size));
}

void UIManager::inputEvent(const InputEvent& event)
{
    if(!m_rootWidget)
        return;
    // Handlers may grab or ungrab: the receiver of this event stays the one it started with.
    const UIWidgetPtr keyboardReceiver = m_keyboardReceiver;
    switch(event.type) {
    case Fw::KeyTextInputEvent:
        keyboardReceiver->dispatchKeyText(event.text);
        break;
    case Fw::KeyDownInputEvent:
        keyboardReceiver->dispatchKeyDown(event.key, event.modifiers);
        break;
    case Fw::KeyPressInputEvent:
        keyboardReceiver->dispatchKeyPress(event.key, event.modifiers, event.repeatTicks);
        break;
    case Fw::KeyUpInputEvent:
        keyboardReceiver->dispatchKeyUp(event.key, event.modifiers);
        break;
    case Fw::MousePressInputEvent:
        mousePress(event);
        break;
    case Fw::MouseReleaseInputEvent:
        mouseRelease(event);
        break;
    case Fw::MouseMoveInputEvent:
        mouseMove(event);
        break;
    case Fw::MouseWheelInputEvent:
        mouseWheel(event);
        break;
    default:
        break;
    }
}

UIManager::UIWidgetList UIManager::collectMouseTargets(const UIWidgetPtr& receiver, const Point& position) const
{
    UIWidgetList targets;
    receiver->collectMouseTargets(position, targets, false);
    return targets;
}

void UIManager::mousePress(const InputEvent& event)
{
    const Point& position = event.mousePosition;
    const UIWidgetPtr receiver = m_mouseReceiver;
    // Gathered before any press state changes, so the handlers below see the widgets that were
    // under the pointer when the button went down.
    const UIWidgetList targets = collectMouseTargets(receiver, position);

    if(event.mouseButton == Fw::MouseLeftButton && !receiver->isHidden()) {
        UIWidgetPtr pressed = receiver->recursiveGetChildByPos(position, false);
        // Read before a disabled widget is dropped: a press on a disabled HTML element still takes
        // the chain path, with an empty chain, and so ends any earlier press there.
        const bool onHtml = pressed && pressed->isOnHtml();
        if(pressed && pressed->isDisabled())
            pressed = nullptr;
        // A press of the other kind whose release never came (the window lost it) ends first,
        // without a click: each kind hands on only its own.
        if(onHtml && m_pressedWidgets.empty() && m_pressedWidget)
            updatePressedWidget(nullptr, position, false);
        else if(!onHtml && !m_pressedWidgets.empty())
            updatePressedWidgets({}, position, false);
        if(onHtml)
            updatePressedWidgets(pressed ? targets : UIWidgetList{}, position, true);
        else
            updatePressedWidget(pressed, position, true);
    }
    // Each target is offered focus and then the press, so those ahead of the one that takes the
    // press have been offered focus too. This runs for every button, not only the left one.
    for(const UIWidgetPtr& widget : targets) {
        widget->recursiveFocus(Fw::MouseFocusReason);
        if(widget->onMousePress(position, event.mouseButton))
            break;
    }
}

void UIManager::mouseRelease(const InputEvent& event)
{
    const Point& position = event.mousePosition;
    const bool leftButton = event.mouseButton == Fw::MouseLeftButton;
    // Only a left release ends a drag. When the drop or the leave is accepted, neither the release
    // handlers nor a click follow.
    const bool dragHandled = m_draggingWidget && leftButton && updateDraggingWidget(nullptr, position);

    if(!dragHandled) {
        UIWidgetList targets = collectMouseTargets(m_mouseReceiver, position);
        // The pressed widget hears of the release first, wherever the pointer went.
        if(const UIWidgetPtr pressed = m_pressedWidget) {
            // Taken out before it is put in front, so that a pressed widget still under the
            // pointer is not told twice.
            targets.erase(std::remove(targets.begin(), targets.end(), pressed), targets.end());
            targets.insert(targets.begin(), pressed);
        }
        for(const UIWidgetPtr& widget : targets)
            if(widget->onMouseRelease(position, event.mouseButton))
                break;
    }
    // Other buttons leave the press as it is, so a right release during a left press neither
    // clicks nor clears it.
    if(!leftButton)
        return;
    // The chain ends even when its first element was destroyed meanwhile.
    if(!m_pressedWidgets.empty())
        updatePressedWidgets({}, position, !dragHandled);
    else if(m_pressedWidget)
        updatePressedWidget(nullptr, position, !dragHandled);
}

void UIManager::mouseMove(const InputEvent& event)
{
    const Point& position = event.mousePosition;
    const Point& moved = event.mouseDelta;

    if(const UIWidgetPtr pressed = m_pressedWidget; pressed && pressed->isDraggable() && pressed != m_draggingWidget) {
        const Point from = pressed->getLastClickPosition();
        const auto dx = static_cast<float>(position.x - from.x);
        const auto dy = static_cast<float>(position.y - from.y);
        // The distance is measured in a straight line: 3 across and 3 down give about 4.24 and
        // start a drag, 3 and 2 give about 3.6 and do not. The drag enters at the position before
        // this move, because onDragMove below is handed the same delta; a pointer at (104, 50)
        // that moved by (4, 0) enters at (100, 50). If onDragEnter refuses, the next move past the
        // threshold tries again.
        if(std::sqrt(dx * dx + dy * dy) >= DragThreshold)
            updateDraggingWidget(pressed, position - moved);
    }

    computeHoveredWidget();
    if(m_hoveredWidget)
        computeHoveredText();

    // The dragged widget has first call on the move, then the pressed one; the targets under the
    // pointer hear of it only if both decline.
    if(const UIWidgetPtr dragging = m_draggingWidget; dragging && dragging->onDragMove(position, moved))
        return;
    if(const UIWidgetPtr pressed = m_pressedWidget; pressed && pressed->onMouseMove(position, moved))
        return;

    UIWidgetList targets;
    m_mouseReceiver->collectMouseMoveTargets(position, moved, targets);
    for(const UIWidgetPtr& widget : targets)
        if(widget->onMouseMove(position, moved))
            break;
}

void UIManager::mouseWheel(const InputEvent& event)
{
    // Under the pointer even while another widget holds the mouse.
    const UIWidgetList targets = collectMouseTargets(m_rootWidget, event.mousePosition);
    for(const UIWidgetPtr& widget : targets)
        if(widget->onMouseWheel(event.mousePosition, event.wheelDirection))
            break;
}

void UIManager::updatePressedWidget(const UIWidgetPtr& newPressed, const Point& clickPos, bool fireClicks)
{
    // Swapped before any handler runs, so onClick and both state updates already find the new
    // pressed widget in the manager.
    const UIWidgetPtr oldPressed = std::exchange(m_pressedWidget, newPressed);
    // The click comes at the end of a press, and only if the point still lies in the widget:
    // pressing, moving off and releasing gives none.
    if(fireClicks && oldPressed && !oldPressed->isDisabled() && oldPressed->containsPoint(clickPos))
        oldPressed->onClick(clickPos);
    if(newPressed)
        newPressed->updateState(Fw::PressedState);
    if(oldPressed)
        oldPressed->updateState(Fw::PressedState);
}

namespace {

bool holds(const std::vector<UIWidgetPtr>& widgets, const UIWidgetPtr& widget)
{
    return std::find(widgets.begin(), widgets.end(), widget) != widgets.end();
}

} // namespace

// The chains hold every target, but only the elements of a document take their hover, press and
// click from them; the other widgets there (the root, a document's host) keep the rules of the
// single hovered and pressed widget.
void UIManager::updatePressedWidgets(UIWidgetList newPressed, const Point& clickPos, bool fireClicks)
{
    const UIWidgetList oldPressed = std::exchange(m_pressedWidgets, std::move(newPressed));
    // The front of the chain doubles as the single pressed widget, which mouseMove and
    // mouseRelease read for drags and for the first call on a release. An empty chain clears it.
    const UIWidgetPtr oldFirst = std::exchange(m_pressedWidget, m_pressedWidgets.empty() ? nullptr : m_pressedWidgets.front());
    // Handlers run below may change the chain: each walk is over a copy.
    const UIWidgetList pressed = m_pressedWidgets;
    for(const UIWidgetPtr& widget : pressed)
        if(!widget->isDisabled())
            widget->updateState(Fw::PressedState, true);
    // Clicks run from the back of the old chain to its front, so the front target is clicked last.
    for(auto it = oldPressed.rbegin(); it != oldPressed.rend(); ++it) {
        const UIWidgetPtr& widget = *it;
        if(widget->isDestroyed() || (!widget->isOnHtml() && widget != oldFirst))
            continue;
        if(fireClicks && !widget->isDisabled() && widget->containsPoint(clickPos))
            widget->onClick(clickPos);
        // Looks in the member, not in the copy made above, so that a chain changed by onClick
        // decides whether the widget stays pressed.
        widget->updateState(Fw::PressedState, holds(m_pressedWidgets, widget));
    }
}

void UIManager::updateHoveredWidgets(UIWidgetList newHovered)
{
    // Only the difference between the chains is notified: going from A, B, C to B, C, D, A loses
    // its hover and D gains it, while B and C hear nothing. Leaves are all sent before the first
    // enter.
    const UIWidgetList oldHovered = std::exchange(m_hoveredWidgets, std::move(newHovered));
    const UIWidgetList hovered = m_hoveredWidgets;
    for(auto it = oldHovered.rbegin(); it != oldHovered.rend(); ++it) {
        const UIWidgetPtr& widget = *it;
        if(widget->isOnHtml() && !holds(hovered, widget)) {
            widget->updateState(Fw::HoverState, false);
            // Checked again after the state update, which may itself have led to the widget's
            // destruction.
            if(!widget->isDestroyed())
                widget->onHoverChange(false);
        }
    }
    for(const UIWidgetPtr& widget : hovered) {
        if(widget->isOnHtml() && !widget->isDisabled() && !holds(oldHovered, widget)) {
            widget->updateState(Fw::HoverState, true);
            if(!widget->isDestroyed())
                widget->onHoverChange(true);
        }
    }
}

bool UIManager::updateDraggingWidget(const UIWidgetPtr& draggingWidget, const std::optional<Point>& clickedPos)
{
    const Point position = clickedPos.value_or(Point());
    bool accepted = false;
    // Cleared before the drop handlers run, so they find no drag in progress and can't end the
    // same one twice.
    if(const UIWidgetPtr oldDragging = std::exchange(m_draggingWidget, nullptr)) {
        UIWidgetPtr droppedOn;
        if(clickedPos) {
            for(const UIWidgetPtr& widget : m_rootWidget->recursiveGetChildrenByPos(position)) {
                // The first widget to accept the drop ends the search. If none does, or there is
                // no position, onDragLeave gets a null target.
                if(widget->onDrop(oldDragging, position)) {
                    droppedOn = widget;
                    break;
                }
            }
        }
        accepted = oldDragging->onDragLeave(droppedOn, position);
        oldDragging->updateState(Fw::DraggingState);
    }
    // A widget becomes the dragged one only if it agrees; its acceptance makes the result true
    // whatever the old one answered.
    if(draggingWidget && draggingWidget->onDragEnter(position)) {
        m_draggingWidget = draggingWidget;
        draggingWidget->updateState(Fw::DraggingState);
        accepted = true;
    }
    return accepted;
}

void UIManager::updateHoveredWidget(bool now)
{
    if(now)
        computeHoveredWidget();
    else
        queueHoveredWidget();
}

void UIManager::updateHoveredText(bool now)
{
    if(now)
        computeHoveredText();
    else
        queueHoveredText();
}

void UIManager::queueHoveredWidget()
{
    // Requests made while a pass is waiting share it, so many changes in one poll cost a single
    // hit test.
    if(m_hoverUpdatePending)
        return;
    m_hoverUpdatePending = true;
    g_dispatcher.deferEvent([this] { computeHoveredWidget(); });
}

void UIManager::queueHoveredText()
{
    if(m_hoverTextUpdatePending)
        return;
    m_hoverTextUpdatePending = true;
    g_dispatcher.deferEvent([this] { computeHoveredText(); });
}

void UIManager::computeHoveredWidget()
{
    // Cleared before any handler runs, so a change made by one of them can queue another pass.
    m_hoverUpdatePending = false;
    if(!m_rootWidget)
        return;
    const Point position = g_window.getMousePosition();
    UIWidgetPtr hovered = m_rootWidget->recursiveGetChildByPos(position, false);
    // Over a document every element under the pointer is hovered, not only the topmost; off it,
    // none is.
    if(hovered && hovered->isOnHtml())
        updateHoveredWidgets(collectMouseTargets(m_mouseReceiver, position));
    else if(!m_hoveredWidgets.empty())
        updateHoveredWidgets({});
    // The chain's handlers may have destroyed the candidate, or the manager itself.
    if(!m_rootWidget)
        return;
    // A disabled widget on top leaves nothing hovered; the search does not go on to what lies
    // beneath it.
    if(hovered && (hovered->isDisabled() || hovered->isDestroyed()))
        hovered = nullptr;
    if(hovered == m_hoveredWidget)
        return;

    // An element of a document has its hover from the chain.
    const UIWidgetPtr oldHovered = std::exchange(m_hoveredWidget, hovered);
    if(oldHovered) {
        if(!oldHovered->isOnHtml()) {
            oldHovered->updateState(Fw::HoverState);
            oldHovered->onHoverChange(false);
        }
        // The text is emptied before the handler is told, so it is not reported as left a second
        // time.
        if(oldHovered->hasEventListener(EVENT_TEXT_HOVER) && !m_hoveredText.empty())
            oldHovered->onTextHoverChange(std::exchange(m_hoveredText, {}), false);
    }
    // The old one's handlers may have destroyed the new one or moved the hover on.
    if(hovered && hovered == m_hoveredWidget && !hovered->isDestroyed() && !hovered->isOnHtml()) {
        hovered->updateState(Fw::HoverState);
        hovered->onHoverChange(true);
    }
}

void UIManager::computeHoveredText()
{
    m_hoverTextUpdatePending = false;
    const UIWidgetPtr hovered = m_hoveredWidget;
    if(!m_rootWidget || !hovered || !hovered->hasEventListener(EVENT_TEXT_HOVER))
        return;
    std::string text = hovered->getTextByPos(g_window.getMousePosition());
    if(text == m_hoveredText)
        return;
    // Both texts are copied because a handler may change the member. The old text is left before
    // the new one is entered, and an empty text on either side sends nothing.
    const std::string oldText = std::exchange(m_hoveredText, std::move(text));
    const std::string newText = m_hoveredText;
    if(!oldText.empty())
        hovered->onTextHoverChange(oldText, false);
    if(!newText.empty())
        hovered->onTextHoverChange(newText, true);
}

void UIManager::onWidgetVisibilityChanged(const UIWidgetPtr& widget)
{
    // A change away from the pointer can't alter what is under it, so it costs no hover pass.
    if(!widget || !widget->containsPoint(g_window.getMousePosition()))
        return;
    queueHoveredWidget();
    if(m_hoveredWidget)
        queueHoveredText();
}

void UIManager::onWidgetDestroy(const UIWidgetPtr& widget)
{
    // The widget has left its parent by now, so the id alone names it.
    AutoStat stat(1, "UIManager::onWidgetDestroy", widget->getId());

    if(widget == m_keyboardReceiver)
        resetKeyboardReceiver();
    if(widget == m_mouseReceiver)
        resetMouseReceiver();
    if(widget == m_hoveredWidget) {
        // The hovered widget is replaced by the queued pass, not here, so the manager may hold the
        // destroyed one until then.
        queueHoveredWidget();
        queueHoveredText();
    }
    if(widget == m_pressedWidget) {
        // Cleared ahead of the state update, so that the manager no longer names the widget as
        // pressed when its state is worked out.
        m_pressedWidget = nullptr;
        widget->updateState(Fw::PressedState);
    }
    if(widget == m_draggingWidget)
        updateDraggingWidget(nullptr, std::nullopt);
    // An element leaves the chains here; a plain widget there (the root, a document's host) stays
    // until the chain is next made, and every walk of a chain passes over it.
    if(widget->isOnHtml())
        for(UIWidgetList* chain : {&m_pressedWidgets, &m_hoveredWidgets})
            if(const auto it = std::find(chain->begin(), chain->end(), widget); it != chain->end())
                chain->erase(it);
    scheduleLeftoverCheck(widget);
}

void UIManager::scheduleLeftoverCheck(const UIWidgetPtr& widget)
{
    if(!g_modules.isAutoReloadEnabled() || !m_rootWidget || widget == m_rootWidget)
        return;
    // The list keeps the widget alive until the check, which needs it for its id and its reference
    // count.
    m_destroyedWidgets.push_back(widget);
    // One check serves the whole batch: a widget destroyed 400 into the wait is looked at 600
    // later, together with the first.
    if(m_checkEvent && !m_checkEvent->isExecuted())
        return;
    m_checkEvent = g_dispatcher.scheduleEvent([this] {
        g_lua.collectGarbage();
        // A second pass lets the garbage of the first collection's finalisers go as well.
        g_dispatcher.scheduleEvent([widgets = std::exchange(m_destroyedWidgets, {})]() mutable {
            g_lua.collectGarbage();
            reportLeftovers(std::exchange(widgets, {}));
        }, 1);
    }, LeftoverCheckDelay);
}

void UIManager::reportLeftovers(const UIWidgetList& widgets)
{
    for(const UIWidgetPtr& widget : widgets) {
        // One reference is the list's own and is not counted: a use count of 3 reports 2, and a
        // count of 1 reports nothing. The loop takes the pointer by reference, as a copy would add
        // one more.
        if(const long others = widget.use_count() - 1; others > 0)
            g_logger.warning(fmt::format("Widget '{}' destroyed but still have {} reference(s) left", widget->getId(), others));
    }
}

void UIManager::render(DrawPoolType drawPane)
{
    if(drawPane != DrawPoolType::FOREGROUND || !m_rootWidget)
        return;
    // The area is given by its two corner points, hence the minus one: an 800 by 600 viewport runs
    // from (0, 0) to (799, 599).
    const Size viewport = g_graphics.getViewportSize();
    g_drawPool.preDraw(
        drawPane, [this, drawPane] { m_rootWidget->draw(m_rootWidget->getRect(), drawPane); }, nullptr,
        Rect(Point(0, 0), Point(viewport.width() - 1, viewport.height() - 1)), Rect(), Color::alpha);
}
