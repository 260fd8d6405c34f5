#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/dispatch/scheduledevent.h"
#include "graphics/drawpool/drawpooltype.h"
#include "graphics/geometry.h"
#include "ui/uideclarations.h"

struct InputEvent;

// Owner of the widget tree: the root widget, and which widgets receive the mouse and the keyboard
// and are hovered, pressed or dragged. Every input event of the window passes through here and
// becomes key propagation, mouse targets, clicks, hover changes and drag and drop.
class UIManager
{
public:
    // A pointer this far from the press position starts dragging a draggable widget.
    static constexpr float DragThreshold = 4.0f;
    // Destroyed widgets are checked for leftover references this long after their destruction.
    static constexpr int LeftoverCheckDelay = 1000;

    void init();
    void terminate();

    void resize(const Size& size);
    void inputEvent(const InputEvent& event);
    // Records the widget tree into the FOREGROUND pool; nothing for the other pools.
    void render(DrawPoolType drawPane);

    // Now, or once at the end of the dispatcher poll however often it is asked.
    void updateHoveredWidget(bool now = false);
    void updateHoveredText(bool now = false);

    // A widget appeared or disappeared: the hover is recomputed later when the pointer is over it.
    void onWidgetVisibilityChanged(const UIWidgetPtr& widget);
    // A destroyed widget is let go of wherever the manager holds it.
    void onWidgetDestroy(const UIWidgetPtr& widget);

    const UIWidgetPtr& getRootWidget() const { return m_rootWidget; }
    const UIWidgetPtr& getMouseReceiver() const { return m_mouseReceiver; }
    const UIWidgetPtr& getKeyboardReceiver() const { return m_keyboardReceiver; }
    const UIWidgetPtr& getHoveredWidget() const { return m_hoveredWidget; }
    const UIWidgetPtr& getPressedWidget() const { return m_pressedWidget; }
    const UIWidgetPtr& getDraggingWidget() const { return m_draggingWidget; }
    const std::string& getHoveredText() const { return m_hoveredText; }
    void setMouseReceiver(const UIWidgetPtr& widget) { m_mouseReceiver = widget; }
    void setKeyboardReceiver(const UIWidgetPtr& widget) { m_keyboardReceiver = widget; }
    void resetMouseReceiver() { m_mouseReceiver = m_rootWidget; }
    void resetKeyboardReceiver() { m_keyboardReceiver = m_rootWidget; }
    bool isMouseGrabbed() const { return m_mouseReceiver != m_rootWidget; }
    bool isKeyboardGrabbed() const { return m_keyboardReceiver != m_rootWidget; }

    void setDebugBoxesDrawing(bool enabled) { m_drawDebugBoxes = enabled; }
    bool isDrawingDebugBoxes() const { return m_drawDebugBoxes; }

private:
    using UIWidgetList = std::vector<UIWidgetPtr>;

    void mousePress(const InputEvent& event);
    void mouseRelease(const InputEvent& event);
    void mouseMove(const InputEvent& event);
    void mouseWheel(const InputEvent& event);
    UIWidgetList collectMouseTargets(const UIWidgetPtr& receiver, const Point& position) const;

    void updatePressedWidget(const UIWidgetPtr& newPressed, const Point& clickPos, bool fireClicks);
    // True when the old dragging widget's leave handled the event or the new one took the drag.
    // Without a position (the dragged widget was destroyed) no drop target is sought.
    bool updateDraggingWidget(const UIWidgetPtr& draggingWidget, const std::optional<Point>& clickedPos);
    void computeHoveredWidget();
    void computeHoveredText();
    void queueHoveredWidget();
    void queueHoveredText();

    void scheduleLeftoverCheck(const UIWidgetPtr& widget);
    static void reportLeftovers(const UIWidgetList& widgets);

    UIWidgetPtr m_rootWidget;
    UIWidgetPtr m_mouseReceiver;
    UIWidgetPtr m_keyboardReceiver;
    UIWidgetPtr m_draggingWidget;
    UIWidgetPtr m_hoveredWidget;
    UIWidgetPtr m_pressedWidget;
    bool m_hoverUpdatePending{false};
    bool m_drawDebugBoxes{false};
    bool m_hoverTextUpdatePending{false};
    std::string m_hoveredText;
    UIWidgetList m_destroyedWidgets;
    ScheduledEventPtr m_checkEvent;
};

extern UIManager g_ui;
