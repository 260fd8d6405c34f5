#pragma once

#include <optional>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "foundation/dispatch/scheduledevent.h"
#include "foundation/zrml/zrmldocument.h"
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

    // Styles, keyed by name and by lower-case name. A name beginning with "UI" that is not
    // declared is the plain style of that widget class.
    ZRMLNodePtr getStyle(const std::string& name);
    std::string getStyleName(const std::string& name);
    std::string getStyleClass(const std::string& name);
    bool isDefinedStyle(const ZRMLNodePtr& node) const;
    void clearStyles();

    // zrui files. The loaders log their failures and answer false or nothing.
    bool importStyle(const std::string& file, bool checkDeviceStyles = false);
    // "Name < Base" (or "#Name < Base", a style later declarations without '#' leave alone).
    void importStyleFromZRML(const ZRMLNodePtr& declaration);
    void importStylesFromDocument(const ZRMLDocumentPtr& document);
    // The one top-level widget declaration, or nothing; a second one throws.
    ZRMLNodePtr findMainWidgetNode(const ZRMLDocumentPtr& document);
    UIWidgetPtr loadUI(const std::string& file, const UIWidgetPtr& parent);
    UIWidgetPtr displayUI(const std::string& file) { return loadUI(file, m_rootWidget); }
    // Markup that did not come from the client's own files is loaded data-only: its script
    // entries ("@", "&" and "!" keys) are dropped with a logged error instead of run.
    UIWidgetPtr loadUIFromString(const std::string& text, const UIWidgetPtr& parent, bool dataOnly = false);
    ZRMLNodePtr loadDeviceUI(const std::string& file);
    ZRMLNodePtr loadOsUI(const std::string& file);
    // These throw on failure; a widget whose subtree fails is destroyed before the error leaves.
    UIWidgetPtr createWidget(const std::string& styleName, const UIWidgetPtr& parent);
    UIWidgetPtr createWidgetFromZRML(const ZRMLNodePtr& node, const UIWidgetPtr& parent);
    // "/ui/styles/buttons.zrui" and "mobile" give "/ui/styles/mobile.buttons".
    static std::string getVariantFilePath(std::string_view file, std::string_view name);
    // Removes the entries that would run Lua from the node's subtree; how many there were.
    static int removeScriptEntries(const ZRMLNodePtr& node);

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
    // The press chain of an HTML document: every element under the pointer is pressed and clicked.
    void updatePressedWidgets(UIWidgetList newPressed, const Point& clickPos, bool fireClicks);
    // The hover chain of an HTML document: every element under the pointer is hovered.
    void updateHoveredWidgets(UIWidgetList newHovered);
    // True when the old dragging widget's leave handled the event or the new one took the drag.
    // Without a position (the dragged widget was destroyed) no drop target is sought.
    bool updateDraggingWidget(const UIWidgetPtr& draggingWidget, const std::optional<Point>& clickedPos);
    void computeHoveredWidget();
    void computeHoveredText();
    void queueHoveredWidget();
    void queueHoveredText();

    void registerStyle(const std::string& name, const ZRMLNodePtr& style);
    ZRMLNodePtr loadVariantUI(const std::string& file, const std::string& shortName, std::string_view kind);
    // Imports the declarations and answers the main widget node; copies the variables.
    ZRMLNodePtr readDocument(const ZRMLDocumentPtr& document);
    // The main widget node of markup loaded as data, whose declarations and variables are refused.
    ZRMLNodePtr readDataDocument(const ZRMLDocumentPtr& document);

    void scheduleLeftoverCheck(const UIWidgetPtr& widget);
    static void reportLeftovers(const UIWidgetList& widgets);

    UIWidgetPtr m_rootWidget;
    UIWidgetPtr m_mouseReceiver;
    UIWidgetPtr m_keyboardReceiver;
    UIWidgetPtr m_draggingWidget;
    UIWidgetPtr m_hoveredWidget;
    UIWidgetPtr m_pressedWidget;
    UIWidgetList m_hoveredWidgets;
    UIWidgetList m_pressedWidgets;
    bool m_hoverUpdatePending{false};
    bool m_drawDebugBoxes{false};
    bool m_hoverTextUpdatePending{false};
    std::string m_hoveredText;
    UIWidgetList m_destroyedWidgets;
    ScheduledEventPtr m_checkEvent;
    absl::flat_hash_map<std::string, ZRMLNodePtr> m_styles;
    ZRMLVariables m_variables;
};

extern UIManager g_ui;
