#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/inlined_vector.h>

#include "foundation/dispatch/timer.h"
#include "foundation/text/color.h"
#include "foundation/zrml/zrmlnode.h"
#include "graphics/alignment.h"
#include "graphics/declarations.h"
#include "graphics/drawpool/drawpooltype.h"
#include "graphics/geometry.h"
#include "graphics/text/bitmapfont.h"
#include "lua/luaobject.h"
#include "ui/layout/htmlbox.h"
#include "ui/uideclarations.h"
#include "ui/uiwidgetpart.h"

// The one class behind every element of the user interface. A widget is a node of the widget
// tree: it owns its children (and they hold it back as their parent until one of them is
// destroyed), keeps one focused child, may lock a child, and tells scripts what happens to it by
// calling its "on..." fields.
class UIWidget : public LuaObject
{
public:
    // In order; the first child is drawn first.
    using UIWidgetList = std::vector<UIWidgetPtr>;
    // A copy of the children to walk while the handlers it calls may change them; most widgets
    // have a few, copied without an allocation.
    using ChildrenSnapshot = absl::InlinedVector<UIWidgetPtr, 4>;

    // Bits of the property word; the rest of the word belongs to other parts of the widget.
    enum Flag : uint64_t
    {
        FlagTextWrap = 1ull << 0,
        FlagTextVerticalAutoResize = 1ull << 1,
        FlagTextHorizontalAutoResize = 1ull << 2,
        FlagTextOnlyUpperCase = 1ull << 3,
        FlagExplicitlyEnabled = 1ull << 4,
        FlagExplicitlyVisible = 1ull << 5,
        FlagFocusable = 1ull << 6,
        FlagFixedSize = 1ull << 7,
        FlagPhantom = 1ull << 8,
        FlagDraggable = 1ull << 9,
        FlagDestroyed = 1ull << 10,
        FlagClipping = 1ull << 11,
        FlagCustomId = 1ull << 12,
        FlagRectChangePending = 1ull << 13,
        FlagMovePending = 1ull << 14,
        // A style is being applied; a re-style asked meanwhile waits for the end of the poll.
        FlagApplyingStyle = 1ull << 15,
        FlagStyleUpdatePending = 1ull << 16,
        FlagFirstOnStyle = 1ull << 17,
        FlagImageBordered = 1ull << 18,
        FlagImageFixedRatio = 1ull << 19,
        FlagImageRepeated = 1ull << 20,
        FlagImageSmooth = 1ull << 21,
        FlagImageAutoResize = 1ull << 22,
        FlagImageIndividualAnimation = 1ull << 23,
        FlagIndexStatesPending = 1ull << 24,
        FlagUpdatesDisabledTemporarily = 1ull << 25,
        // The destruction is running (its handlers are being called).
        FlagDestroying = 1ull << 26,
        DefaultFlags = FlagExplicitlyEnabled | FlagExplicitlyVisible | FlagFocusable | FlagFirstOnStyle
    };

    // The layers never go above the pool's last draw order.
    static constexpr uint8_t MaxDrawOrder = 5;

    // A clickable or hoverable span of the text: its text and its byte range in the shown text.
    struct TextEvent
    {
        std::string text;
        std::size_t start{0};
        std::size_t end{0};
        bool noUnderline{false};
    };
    // One hit area of a span per line it covers, in screen coordinates.
    struct TextEventBox
    {
        Rect rect;
        std::string text;
    };

    // Sound events of the sound map.
    static constexpr int ClickSound = 1;
    static constexpr int DisplaySound = 2;
    // Two left presses at most this far apart make a double click.
    static constexpr int64_t DoubleClickMillis = 200;

    UIWidget();
    ~UIWidget() override;

    // Lifecycle.
    void destroy();
    void destroyChildren();
    void addOnDestroyCallback(const std::string& name, std::function<void()> callback);
    void removeOnDestroyCallback(const std::string& name);

    // Tree building and ordering.
    void addChild(const UIWidgetPtr& child);
    void insertChild(int index, const UIWidgetPtr& child);
    void removeChild(const UIWidgetPtr& child);
    void removeChildByIndex(int index);
    void removeChildren();
    void moveChildToIndex(const UIWidgetPtr& child, int index);
    void lowerChild(const UIWidgetPtr& child);
    void raiseChild(const UIWidgetPtr& child);
    void reorderChildren(const std::vector<UIWidgetPtr>& children);
    void lower();
    void raise();
    void setParent(const UIWidgetPtr& parent);

    // Focus, locks and grabs.
    void focusChild(const UIWidgetPtr& child, Fw::FocusReason reason);
    void focusNextChild(Fw::FocusReason reason, bool rotate = false);
    void focusPreviousChild(Fw::FocusReason reason, bool rotate = false);
    void focus();
    // Focuses the widget in its parent when it can take the focus, then the parent in its own,
    // up to the root: a mouse press gives the focus to the chain under the pointer.
    void recursiveFocus(Fw::FocusReason reason);
    // The same up the whole chain, focusable or not: a clicked text edit is active only so, and
    // keys reach it through a panel that never takes the focus itself.
    void focusEveryAncestor(Fw::FocusReason reason);
    void lockChild(const UIWidgetPtr& child);
    void unlockChild(const UIWidgetPtr& child);
    void lock();
    void unlock();
    void grabMouse();
    void ungrabMouse();
    void grabKeyboard();
    void ungrabKeyboard();

    // Lookups among the children.
    bool hasChild(const UIWidgetPtr& child) const;
    bool hasChildren() const { return !m_children.empty(); }
    int getChildIndex(const UIWidgetPtr& child = nullptr) const;
    int getChildCount() const { return static_cast<int>(m_children.size()); }
    UIWidgetPtr getChildById(std::string_view id) const;
    UIWidgetPtr backwardsGetWidgetById(std::string_view id);
    UIWidgetPtr getChildByIndex(int index) const;
    UIWidgetPtr getFirstChild() const { return getChildByIndex(1); }
    UIWidgetPtr getLastChild() const { return m_children.empty() ? nullptr : m_children.back(); }
    UIWidgetPtr getChildAfter(const UIWidgetPtr& relativeChild) const;
    UIWidgetPtr getChildBefore(const UIWidgetPtr& relativeChild) const;
    UIWidgetPtr getChildByPos(const Point& position) const;
    UIWidgetPtr getNearestChild(const Point& position) const;
    UIWidgetPtr getChildByState(Fw::WidgetState state) const;
    UIWidgetPtr getChildByStyleName(std::string_view styleName) const;
    UIWidgetPtr getHoveredChild() const;
    UIWidgetPtr getFocusedChild() const { return m_focusedChild; }
    UIWidgetPtr getRootParent();
    UIWidgetPtr getParent() const { return m_parent; }
    UIWidgetPtr getNextWidget() const;
    UIWidgetPtr getPrevWidget() const;
    bool isChildLocked(const UIWidgetPtr& child) const;
    const UIWidgetList& getChildren() const { return m_children; }
    ChildrenSnapshot childrenSnapshot() const { return {m_children.begin(), m_children.end()}; }
    UIWidgetList getReverseChildren() const { return {m_children.rbegin(), m_children.rend()}; }
    UILayoutPtr getLayout() const { return m_layout; }
    bool hasLayout() const { return m_layout != nullptr; }
    // Where the next child built for this widget goes (1-based); -1 appends.
    void setInsertPosition(int position) { m_insertPosition = position; }
    int getInsertPosition() const { return m_insertPosition; }

    // Searches of the whole subtree.
    UIWidgetPtr recursiveGetChildById(std::string_view id) const;
    UIWidgetPtr recursiveGetChildByPos(const Point& position, bool wantsPhantom) const;
    UIWidgetPtr recursiveGetChildByState(Fw::WidgetState state, bool wantsPhantom) const;
    UIWidgetList recursiveGetChildren() const;
    UIWidgetList recursiveGetChildrenByPos(const Point& position) const;
    UIWidgetList recursiveGetChildrenByMarginPos(const Point& position) const;
    UIWidgetList recursiveGetChildrenByState(Fw::WidgetState state) const;
    UIWidgetList recursiveGetChildrenByStyleName(std::string_view styleName) const;

    // States: the mask is recomputed from the tree, the flags and the UI manager's pointer state.
    // The hover and pressed states of a widget built from HTML are the status given: the manager
    // keeps a chain of such widgets under the pointer.
    void updateState(Fw::WidgetState state, bool htmlStatus = false);
    void updateStates();
    void updateChildrenIndexStates();
    bool hasState(Fw::WidgetState state) const;
    bool isActive() const { return hasState(Fw::ActiveState); }
    bool isFocused() const { return hasState(Fw::FocusState); }
    bool isPressed() const { return hasState(Fw::PressedState); }
    bool isDisabled() const { return hasState(Fw::DisabledState); }
    bool isEnabled() const { return !hasState(Fw::DisabledState); }
    bool isChecked() const { return hasState(Fw::CheckedState); }
    bool isOn() const { return hasState(Fw::OnState); }
    bool isFirst() const { return hasState(Fw::FirstState); }
    bool isMiddle() const { return hasState(Fw::MiddleState); }
    bool isLast() const { return hasState(Fw::LastState); }
    bool isAlternate() const { return hasState(Fw::AlternateState); }
    bool isDragging() const { return hasState(Fw::DraggingState); }
    bool isHidden() const { return hasState(Fw::HiddenState); }
    bool isVisible() const { return !hasState(Fw::HiddenState); }

    // Flags.
    bool isExplicitlyEnabled() const { return hasFlag(FlagExplicitlyEnabled); }
    bool isExplicitlyVisible() const { return hasFlag(FlagExplicitlyVisible); }
    bool isFocusable() const { return hasFlag(FlagFocusable); }
    bool isFixedSize() const { return hasFlag(FlagFixedSize); }
    bool isPhantom() const { return hasFlag(FlagPhantom); }
    bool isDraggable() const { return hasFlag(FlagDraggable); }
    bool isDestroyed() const { return hasFlag(FlagDestroyed); }
    // An element of a document that scrolls or clips does so whatever its clipping flag says.
    bool isClipping() const
    {
        return hasFlag(FlagClipping) || ((m_overflow == OverflowScroll || m_overflow == OverflowClip) && isOnHtml());
    }
    bool isFirstOnStyle() const { return hasFlag(FlagFirstOnStyle); }

    // State and behaviour setters.
    void setEnabled(bool enabled);
    void setDisabled(bool disabled) { setEnabled(!disabled); }
    void enable() { setEnabled(true); }
    void disable() { setEnabled(false); }
    void setVisible(bool visible);
    void show();
    void hide() { setVisible(false); }
    void showChildren();
    void hideChildren();
    void setFocusable(bool focusable);
    void setChecked(bool checked);
    void setOn(bool on);
    void setPhantom(bool phantom) { setFlag(FlagPhantom, phantom); }
    void setDraggable(bool draggable) { setFlag(FlagDraggable, draggable); }
    void setFixedSize(bool fixed);
    void setClipping(bool clipping) { setFlag(FlagClipping, clipping); }
    // "hidden", "scroll" and "clip" clip the children; entering "scroll" gives the widget a
    // vertical scroll bar beside it.
    void setOverflow(std::string_view overflow);
    OverflowType getOverflow() const { return m_overflow; }
    // "none" hides the widget; leaving "none" shows it again.
    void setDisplay(DisplayType display);
    DisplayType getDisplay() const { return m_display; }
    // False hides the widget through display "none" and keeps the display it had; true brings
    // that display back while the widget is at "none".
    void setConditionIf(bool condition);
    // Shown by its state and by its display alike: either one hides it.
    bool isEffectivelyVisible() const { return isVisible() && m_display != DisplayNone; }
    void setAutoFocusPolicy(Fw::AutoFocusPolicy policy) { m_autoFocusPolicy = policy; }
    Fw::AutoFocusPolicy getAutoFocusPolicy() const { return m_autoFocusPolicy; }
    void setLastFocusReason(Fw::FocusReason reason) { m_lastFocusReason = reason; }
    Fw::FocusReason getLastFocusReason() const { return m_lastFocusReason; }
    void setAutoRepeatDelay(int delay) { rarePart().autoRepeatDelay = static_cast<uint16_t>(delay); }
    int getAutoRepeatDelay() const { return rarePart().autoRepeatDelay; }

    // Identity.
    void setId(std::string_view id);
    const std::string& getId() const { return m_id; }
    const std::string& getSource() const { return m_source; }
    ZRMLNodePtr getStyle() const { return m_style; }
    ZRMLNodePtr getStateStyle() const { return m_stateStyle; }
    std::string getStyleName() const;

    // Styles. setStyle applies a copy of a defined style, setStyleFromNode the node itself; both
    // keep it and apply the entries of the states the widget is in ("$hover", "$!disabled"...).
    void setStyle(const std::string& styleName);
    void setStyleFromNode(const ZRMLNodePtr& styleNode);
    // Runs the parsers over the node; a bad value ends the application with a logged error and
    // leaves the entries before it applied. "!key" entries are evaluated in Lua first, in place.
    void applyStyle(const ZRMLNodePtr& styleNode);
    void mergeStyle(const ZRMLNodePtr& styleNode);
    // Rebuilds the state style from the states; during an application it waits for the poll's end.
    void updateStyle();
    // Sets or clears a behaviour flag; with notify, a change raises "onPropertyChange".
    void setProp(Flag flag, bool value, bool notify = false);
    // The parsers of the keys of a style node; each skips the keys it does not know.
    void parseBaseStyle(const ZRMLNodePtr& styleNode);
    void parseImageStyle(const ZRMLNodePtr& styleNode);
    void parseTextStyle(const ZRMLNodePtr& styleNode);

    // Text-event listeners.
    void setEventListener(WidgetEvents events);
    void removeEventListener(WidgetEvents events);
    bool hasEventListener(WidgetEvents events) const { return (m_eventListeners & events) != 0; }

    // Sounds: event kind -> sound effect id.
    void addSound(int event, int soundId);
    void setClickSound(int soundId) { addSound(ClickSound, soundId); }
    void removeSound(int event);
    void playSound(int event);

    // Geometry. Every change of the rectangle goes through setRect, which applies the size
    // limits, updates the layouts and notifies once per poll.
    bool setRect(const Rect& rect);
    // Whether setRect would change the rectangle; when it would not, it runs nothing else (no
    // layout, no notice, no script).
    bool rectWouldChange(const Rect& rect) const { return limitedRect(rect) != m_rect; }
    void move(int x, int y);
    void resize(int width, int height) { setRect(Rect(m_rect.topLeft(), Size(width, height))); }
    void setSize(const Size& size) { resize(size.width(), size.height()); }
    // The layouts' width and height setters: the other edge stays where it is.
    void resizeWidth(int width) { setRect(Rect(m_rect.topLeft(), Point(Rect::lastOf(m_rect.x1, width), m_rect.y2))); }
    void resizeHeight(int height) { setRect(Rect(m_rect.topLeft(), Point(m_rect.x2, Rect::lastOf(m_rect.y1, height)))); }
    void setPosition(const Point& position) { move(position.x, position.y); }
    void setX(int x) { move(x, m_rect.y1); }
    void setY(int y) { move(m_rect.x1, y); }
    // CSS lengths ("120", "120px", "2em"); the relative ones belong to widgets built from HTML.
    void setWidth(std::string_view width);
    void setHeight(std::string_view height);
    // Keeps the widget inside its parent's padding rectangle; a larger one aligns to its top left.
    void bindRectToParent();
    void setVirtualOffset(const Point& offset);
    const Rect& getRect() const { return m_rect; }
    int getX() const { return m_rect.x(); }
    int getY() const { return m_rect.y(); }
    int getWidth() const { return m_rect.width(); }
    int getHeight() const { return m_rect.height(); }
    Point getPosition() const { return m_rect.topLeft(); }
    Size getSize() const { return m_rect.size(); }
    Point getCenter() const { return m_rect.center(); }
    const Point& getVirtualOffset() const { return rarePart().virtualOffset; }
    Rect getPaddingRect() const
    {
        return Rect(Point(m_rect.left() + m_padding.left, m_rect.top() + m_padding.top),
                    Point(m_rect.right() - m_padding.right, m_rect.bottom() - m_padding.bottom));
    }
    Rect getMarginRect() const;
    // The margin rectangles of the visible children together, at least as large as the padding
    // rectangle; the padding rectangle when no visible child has a valid rectangle.
    Rect getChildrenRect() const;
    bool containsPoint(const Point& point) const { return m_rect.contains(point); }
    bool containsPaddingPoint(const Point& point) const { return getPaddingRect().contains(point); }
    bool containsMarginPoint(const Point& point) const { return getMarginRect().contains(point); }
    bool intersects(const Rect& rect) const;
    bool intersectsMargin(const Rect& rect) const;
    bool intersectsPadding(const Rect& rect) const;
    Point getLastClickPosition() const { return eventPart().lastClickPosition; }

    // Size limits; -1 is no limit.
    void setMinWidth(int width);
    void setMinHeight(int height);
    void setMaxWidth(int width);
    void setMaxHeight(int height);
    void setMinSize(const Size& size);
    void setMaxSize(const Size& size);
    int getMinWidth() const { return rarePart().minSize.width(); }
    int getMinHeight() const { return rarePart().minSize.height(); }
    int getMaxWidth() const { return rarePart().maxSize.width(); }
    int getMaxHeight() const { return rarePart().maxSize.height(); }
    Size getMinSize() const { return rarePart().minSize; }
    Size getMaxSize() const { return rarePart().maxSize; }

    // Margins move the widget inside its parent's layout; paddings shrink the room of its children.
    void setMargin(int margin);
    void setMarginHorizontal(int margin);
    void setMarginVertical(int margin);
    void setMarginTop(int margin);
    void setMarginRight(int margin);
    void setMarginBottom(int margin);
    void setMarginLeft(int margin);
    void setPadding(int padding);
    void setPaddingHorizontal(int padding);
    void setPaddingVertical(int padding);
    void setPaddingTop(int padding);
    void setPaddingRight(int padding);
    void setPaddingBottom(int padding);
    void setPaddingLeft(int padding);
    int getMarginTop() const { return m_margin.top; }
    int getMarginRight() const { return m_margin.right; }
    int getMarginBottom() const { return m_margin.bottom; }
    int getMarginLeft() const { return m_margin.left; }
    int getPaddingTop() const { return m_padding.top; }
    int getPaddingRight() const { return m_padding.right; }
    int getPaddingBottom() const { return m_padding.bottom; }
    int getPaddingLeft() const { return m_padding.left; }

    // Where the text sits in the widget; fixed-size children of the box layouts follow it too.
    void setTextAlign(Fw::AlignmentFlag align) { m_textAlign = align; }
    Fw::AlignmentFlag getTextAlign() const { return m_textAlign; }

    // Anchors, kept by the parent's anchor layout.
    void addAnchor(Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge);
    void removeAnchor(Fw::AnchorEdge anchoredEdge) { addAnchor(anchoredEdge, "none", Fw::AnchorNone); }
    void centerIn(std::string_view hookedWidgetId);
    void fill(std::string_view hookedWidgetId);
    void breakAnchors();
    UIAnchorLayoutPtr getAnchoredLayout() const;
    bool hasAnchoredLayout() const { return getAnchoredLayout() != nullptr; }
    bool isAnchored() const;
    std::vector<Fw::AnchorEdge> getAnchors() const;
    Fw::AnchorEdge getAnchorType(Fw::AnchorEdge anchoredEdge) const;

    // The shader the widget is drawn with: an empty name drops it at once, any other takes the
    // shader of that name when the dispatcher next runs its events.
    virtual void setShader(std::string_view name);
    virtual bool hasShader() const { return rarePart().shader != nullptr; }

    // Input routing. A key goes down the chain of focused children and climbs back until a widget
    // handles it; the results say whether one did.
    bool dispatchKeyText(std::string_view keyText);
    bool dispatchKeyDown(uint8_t keyCode, int keyboardModifiers);
    bool dispatchKeyPress(uint8_t keyCode, int keyboardModifiers, int autoRepeatTicks);
    bool dispatchKeyUp(uint8_t keyCode, int keyboardModifiers);
    // The widgets a press, release or wheel at the position reaches, deepest first; true when an
    // opaque widget took the position, so that the siblings below it are left out.
    bool collectMouseTargets(const Point& position, UIWidgetList& widgets, bool checkOwnRect);
    // The widgets a move reaches: every enabled, visible child under the position, then this one.
    bool collectMouseMoveTargets(const Point& position, const Point& moved, UIWidgetList& widgets);
    bool isHovered(bool includeChildren = false) const;
    bool isChildHovered() const { return getHoveredChild() != nullptr; }
    // The text-event span under the position, or an empty text.
    std::string getTextByPos(const Point& position) const;

    // Drawing: records the widget and its subtree into the pool being recorded.
    virtual void drawSelf(DrawPoolType drawPane);
    virtual void draw(const Rect& visibleRect, DrawPoolType drawPane);
    virtual void drawChildren(const Rect& visibleRect, DrawPoolType drawPane);
    void repaint();

    // Background and border.
    void setBackgroundColor(const Color& color);
    void setBackgroundDrawOrder(int order) { m_backgroundDrawOrder = drawOrder(order); }
    // Relative to the widget's top-left corner; an invalid rectangle only offsets the whole one.
    void setBackgroundRect(const Rect& rect);
    void setBackgroundOffset(const Point& offset);
    void setBackgroundOffsetX(int x);
    void setBackgroundOffsetY(int y);
    void setBackgroundSize(const Size& size);
    void setBackgroundWidth(int width);
    void setBackgroundHeight(int height);
    void setBorderColor(const Color& color);
    void setBorderColorTop(const Color& color);
    void setBorderColorRight(const Color& color);
    void setBorderColorBottom(const Color& color);
    void setBorderColorLeft(const Color& color);
    void setBorderWidth(int width);
    void setBorderWidthTop(int width);
    void setBorderWidthRight(int width);
    void setBorderWidthBottom(int width);
    void setBorderWidthLeft(int width);
    void setBorderDrawOrder(int order) { m_borderDrawOrder = drawOrder(order); }
    const Color& getBackgroundColor() const { return m_backgroundColor; }
    int getBackgroundDrawOrder() const { return m_backgroundDrawOrder; }
    const Rect& getBackgroundRect() const { return boxPart().backgroundRect; }
    Point getBackgroundOffset() const { return boxPart().backgroundRect.topLeft(); }
    int getBackgroundOffsetX() const { return boxPart().backgroundRect.x1; }
    int getBackgroundOffsetY() const { return boxPart().backgroundRect.y1; }
    int getBackgroundWidth() const { return boxPart().backgroundRect.width(); }
    int getBackgroundHeight() const { return boxPart().backgroundRect.height(); }
    Size getBackgroundSize() const { return boxPart().backgroundRect.size(); }
    int getBorderTopWidth() const { return boxPart().borderWidth.top; }
    int getBorderRightWidth() const { return boxPart().borderWidth.right; }
    int getBorderBottomWidth() const { return boxPart().borderWidth.bottom; }
    int getBorderLeftWidth() const { return boxPart().borderWidth.left; }
    const Color& getBorderTopColor() const { return boxPart().borderColor.top; }
    const Color& getBorderRightColor() const { return boxPart().borderColor.right; }
    const Color& getBorderBottomColor() const { return boxPart().borderColor.bottom; }
    const Color& getBorderLeftColor() const { return boxPart().borderColor.left; }

    // Icon. The texture is looked up when the dispatcher next runs its events.
    void setIcon(const std::string& path);
    void setIconColor(const Color& color);
    void setIconRect(const Rect& rect);
    void setIconSize(const Size& size);
    void setIconWidth(int width);
    void setIconHeight(int height);
    void setIconClip(const Rect& rect);
    void setIconAlign(Fw::AlignmentFlag align);
    void setIconOffset(const Point& offset);
    void setIconOffsetX(int x);
    void setIconOffsetY(int y);
    void setIconDrawOrder(int order) { m_iconDrawOrder = drawOrder(order); }
    const TexturePtr& getIcon() const { return iconPart().icon; }
    const Color& getIconColor() const { return iconPart().iconColor; }
    const Rect& getIconRect() const { return iconPart().iconRect; }
    const Rect& getIconClip() const { return iconPart().iconClip; }
    Fw::AlignmentFlag getIconAlign() const { return iconPart().iconAlign; }
    // Views of the icon rectangle; the icon offset that setIconOffset moves has no getter.
    Point getIconOffset() const { return iconPart().iconRect.topLeft(); }
    int getIconOffsetX() const { return iconPart().iconRect.x1; }
    int getIconOffsetY() const { return iconPart().iconRect.y1; }
    int getIconWidth() const { return iconPart().iconRect.width(); }
    int getIconHeight() const { return iconPart().iconRect.height(); }
    Size getIconSize() const { return iconPart().iconRect.size(); }

    // Image: a texture path, or base64 PNG bytes when base64 is set.
    void setImageSource(std::string_view source, bool base64 = false);
    void setImageColor(const Color& color);
    void setImageRect(const Rect& rect);
    void setImageOffset(const Point& offset);
    void setImageOffsetX(int x);
    void setImageOffsetY(int y);
    void setImageSize(const Size& size);
    void setImageWidth(int width);
    void setImageHeight(int height);
    void setImageClip(const Rect& rect);
    // Any border draws the image in nine slices.
    void setImageBorder(int border);
    void setImageBorderTop(int border);
    void setImageBorderRight(int border);
    void setImageBorderBottom(int border);
    void setImageBorderLeft(int border);
    void setImageFixedRatio(bool fixedRatio);
    void setImageRepeated(bool repeated);
    void setImageSmooth(bool smooth) { setFlag(FlagImageSmooth, smooth); }
    void setImageAutoResize(bool autoResize) { setFlag(FlagImageAutoResize, autoResize); }
    void setImageIndividualAnimation(bool individual) { setFlag(FlagImageIndividualAnimation, individual); }
    void setImageDrawOrder(int order) { m_imageDrawOrder = drawOrder(order); }
    const TexturePtr& getImageTexture() const { return imagePart().imageTexture; }
    const std::string& getImageSource() const { return imagePart().imageSource; }
    const Color& getImageColor() const { return imagePart().imageColor; }
    const Rect& getImageRect() const { return imagePart().imageRect; }
    Point getImageOffset() const { return imagePart().imageRect.topLeft(); }
    int getImageOffsetX() const { return imagePart().imageRect.x1; }
    int getImageOffsetY() const { return imagePart().imageRect.y1; }
    int getImageWidth() const { return imagePart().imageRect.width(); }
    int getImageHeight() const { return imagePart().imageRect.height(); }
    Size getImageSize() const { return imagePart().imageRect.size(); }
    const Rect& getImageClip() const { return imagePart().imageClip; }
    int getImageTextureWidth() const;
    int getImageTextureHeight() const;
    int getImageBorderTop() const { return imagePart().imageBorder.top; }
    int getImageBorderRight() const { return imagePart().imageBorder.right; }
    int getImageBorderBottom() const { return imagePart().imageBorder.bottom; }
    int getImageBorderLeft() const { return imagePart().imageBorder.left; }
    bool isImageBordered() const { return hasFlag(FlagImageBordered); }
    bool isImageFixedRatio() const { return hasFlag(FlagImageFixedRatio); }
    bool isImageRepeated() const { return hasFlag(FlagImageRepeated); }
    bool isImageSmooth() const { return hasFlag(FlagImageSmooth); }
    bool isImageAutoResize() const { return hasFlag(FlagImageAutoResize); }

    // Colour, font and the whole widget's look.
    void setColor(const Color& color);
    void setFont(const std::string& name);
    void setFontScale(float scale);
    void setOpacity(float opacity);
    void setRotation(float degrees);
    // A TrueType font at a size, with an outline when the stroke width is above 0; a font that
    // does not load is logged and leaves the widget as it was.
    void setTTFFont(const std::string& file, int size, int strokeWidth = 0, const Color& strokeColor = Color::black);
    void setStroke(int width, const Color& color);
    const std::string& getTTFFontPath() const { return textPart().ttfPath; }
    const std::string& getTTFFontFamily() const { return textPart().ttfFamily; }
    int getTTFFontSize() const { return textPart().ttfSize; }
    int getStrokeWidth() const { return textPart().strokeWidth; }
    const Color& getStrokeColor() const { return textPart().strokeColor; }
    const Color& getColor() const { return m_color; }
    std::string getFont() const { return m_font ? m_font->getName() : std::string(); }
    const BitmapFontPtr& getBitmapFont() const { return m_font; }
    float getFontScale() const { return textPart().fontScale; }
    float getOpacity() const { return m_opacity; }
    float getRotation() const { return rarePart().rotation; }

    // Text. An unchanged text costs one comparison.
    void setText(std::string_view text, bool dontFireLuaCall = false);
    // "{text, colour}" runs; text outside them keeps the widget colour.
    void setColoredText(std::string_view coloredText, bool dontFireLuaCall = false);
    // Fires the text event like any other change.
    void clearText() { setText(""); }
    // Re-wraps and measures the text; the glyphs are rebuilt by the next draw.
    virtual void updateText();
    // Text edits lay out their own text, also on HTML.
    virtual bool isTextEdit() const { return false; }
    void resizeToText();
    void setTextWrap(bool wrap);
    void setTextHorizontalAutoResize(bool autoResize);
    void setTextVerticalAutoResize(bool autoResize);
    void setTextAutoResize(bool autoResize);
    void setTextOnlyUpperCase(bool upperCase) { setFlag(FlagTextOnlyUpperCase, upperCase); }
    void setTextOffset(const Point& offset);
    void setTextOverflowCharacter(std::string_view character);
    void setTextOverflowLength(uint16_t length);
    void setTextDrawOrder(int order) { m_textDrawOrder = drawOrder(order); }
    void setTextWrapOptions(const TextWrapOptions& options);
    void setTextLang(std::string_view lang) { textPart().textLang = lang; }
    const std::string& getTextLang() const { return textPart().textLang; }
    const std::string& getText() const { return textPart().text; }
    const std::string& getDrawText() const { return textPart().drawText; }
    const Size& getTextSize() const { return textPart().textSize; }
    const Point& getTextOffset() const { return textPart().textOffset; }
    const std::string& getTextOverflowCharacter() const { return textPart().textOverflowCharacter; }
    uint16_t getTextOverflowLength() const { return textPart().textOverflowLength; }
    const TextWrapOptions& getTextWrapOptions() const { return textPart().textWrapOptions; }
    // The options the text wraps with: an HTML text node wraps with its element's, where the
    // white-space rules write them.
    const TextWrapOptions& getWrappingOptions() const;
    bool isTextWrap() const { return hasFlag(FlagTextWrap); }
    bool isTextHorizontalAutoResize() const { return hasFlag(FlagTextHorizontalAutoResize); }
    bool isTextVerticalAutoResize() const { return hasFlag(FlagTextVerticalAutoResize); }
    bool isTextOnlyUpperCase() const { return hasFlag(FlagTextOnlyUpperCase); }
    const TextColorRanges& getTextColorRuns() const { return textPart().textColorRuns; }
    const std::vector<TextEvent>& getTextEvents() const { return textPart().textEvents; }
    const std::vector<TextEventBox>& getTextEventBoxes() const { return textPart().textEventAreas; }
    const CoordsBufferPtr& getTextEventCoordsBuffer() const { return textPart().textEventCoordsBuffer; }

    // The CSS box of a widget built from HTML, and the passes that lay out its children by it.
    HtmlBox& getHtmlBox() { return m_htmlBox.edit(); }
    // The CSS properties of the box; each requests the layout update it needs.
    void setFlexGrow(float grow);
    void setFlexShrink(float shrink);
    void setFlexBasis(FlexBasisKind kind, float value);
    // "auto", "none", or grow, shrink and basis.
    void setFlex(std::string_view flex);
    void setGap(int rowGap, int columnGap);
    void setLineHeight(std::string_view lineHeight);
    // side: "top", "right", "bottom" or "left".
    void setPositionOffset(std::string_view side, std::string_view offset);
    // Absolute widgets size to their content unless told otherwise: their rules are applied again.
    void setPositionType(PositionType type);
    // A pixel offset of a positioned widget's side.
    void setTop(int top) { setPixelInset(0, top); }
    void setRight(int right) { setPixelInset(1, right); }
    void setBottom(int bottom) { setPixelInset(2, bottom); }
    void setLeft(int left) { setPixelInset(3, left); }
    // Where the widget goes in the room its HTML parent gives it ("top-left", "center"...).
    void setPlacement(std::string_view placement);
    Fw::AlignmentFlag getPlacement() const { return Fw::AlignmentFlag(getHtmlBox().placement); }
    void setMarginTopAuto(bool isAuto);
    void setMarginBottomAuto(bool isAuto);
    const HtmlBox& getHtmlBox() const { return m_htmlBox.view(); }
    // Built from an element of an HTML document.
    bool isOnHtml() const { return getHtmlBox().node != nullptr; }
    // CSS selectors over the widget's element and its descendants; their widgets, in document
    // order. Nothing for a widget not on HTML.
    UIWidgetPtr querySelector(std::string_view selector) const;
    UIWidgetList querySelectorAll(std::string_view selector) const;
    // Destroys every widget querySelectorAll finds and tells how many there were.
    uint64_t remove(std::string_view selector);
    void updateTableLayout();
    void layoutFlex();
    // Subtrees to measure again, coalesced per flex nesting level: a queued ancestor covers its
    // descendants. The flush marks the auto and percentage sizes below each queued widget dirty.
    static void queueSizeReset(const UIWidgetPtr& widget);
    static void flushSizeResets();
    void resetChildAutoSizes();

    // The document side of a widget built from HTML: its node, document and generated id.
    const std::shared_ptr<HtmlNode>& getHtmlNode() const { return getHtmlBox().node; }
    void setHtmlNode(const std::shared_ptr<HtmlNode>& node, uint32_t documentId);
    uint32_t getHtmlDocumentId() const { return getHtmlBox().documentId; }
    const std::string& getHtmlId() const { return getHtmlBox().htmlId; }
    // A fresh "html_<n>" id; the node's "id" attribute becomes the widget id unless another node
    // of the document holds it.
    void ensureUniqueHtmlId();
    // Fragments of HTML built under this widget in its document; nil without a node.
    UIWidgetPtr html(const std::string& text);
    UIWidgetPtr append(const std::string& text);
    UIWidgetPtr insert(int position, const std::string& text);
    UIWidgetPtr prepend(const std::string& text);
    void setInHtmlFlow(bool inFlow) { getHtmlBox().inFlow = inFlow; }

    // The deferred passes of HTML layout: a mark queues the widget once, one flush per poll runs
    // the size pass, then the display pass, of every queued widget.
    void scheduleHtmlUpdate(HtmlPass pass);
    void scheduleParentHtmlUpdate();
    static void flushHtmlUpdates();
    void updateAutoSizeAncestors(bool markSiblings);
    // "auto", "fit-content", pixels, "em" (as pixels) or a percentage.
    void applyDimensionText(bool isWidth, std::string_view text);
    void setDimension(bool isWidth, SizeUnit unit, int value);
    void updateHtmlSize();
    void applyAvailableSize(int availableWidth, int availableHeight);
    // Raises width to the content width and adds the content height; resolves own auto sizes.
    void measureHtmlContent(int& width, int& height);
    void fitTableColumns();
    void applyHtmlFlow();
    void clearHtmlAnchors();
    std::string lookupTableStyle(std::string_view name) const;
    // The node's white-space rules on the text, then its unwrapped size.
    void applyHtmlWhiteSpace();
    void measureHtmlText();
    bool isFlexContainer() const { return m_display == DisplayFlex || m_display == DisplayInlineFlex; }
    // A flex container or a table: its size pass lays its children out, whatever sizes it declares.
    bool laysOutInSizePass() const { return isFlexContainer() || m_display == DisplayTable; }
    static bool isBlockLevelDisplay(DisplayType display);

    // Layout.
    void setLayout(const UILayoutPtr& layout);
    void updateLayout();
    void updateParentLayout();
    // Holds the widget's own layout until the end of the poll, then updates it once.
    void disableUpdateTemporarily();

    // Event operations; each raises the script event of its name.
    virtual void onGeometryChange(const Rect& oldRect, const Rect& newRect);
    virtual void onLayoutUpdate();
    virtual void onFocusChange(bool focused, Fw::FocusReason reason);
    virtual void onChildFocusChange(const UIWidgetPtr& focusedChild, const UIWidgetPtr& unfocusedChild, Fw::FocusReason reason);
    virtual void onHoverChange(bool hovered);
    virtual void onVisibilityChange(bool visible);
    virtual bool onDragEnter(const Point& mousePos);
    virtual bool onDragLeave(const UIWidgetPtr& droppedWidget, const Point& mousePos);
    virtual bool onDragMove(const Point& mousePos, const Point& mouseMoved);
    virtual bool onDrop(const UIWidgetPtr& draggedWidget, const Point& mousePos);
    virtual bool onKeyText(std::string_view keyText);
    virtual bool onKeyDown(uint8_t keyCode, int keyboardModifiers);
    virtual bool onKeyPress(uint8_t keyCode, int keyboardModifiers, int autoRepeatTicks);
    virtual bool onKeyUp(uint8_t keyCode, int keyboardModifiers);
    virtual bool onMousePress(const Point& mousePos, uint8_t button);
    virtual bool onMouseRelease(const Point& mousePos, uint8_t button);
    virtual bool onMouseMove(const Point& mousePos, const Point& mouseMoved);
    virtual bool onMouseWheel(const Point& mousePos, uint8_t direction);
    virtual bool onClick(const Point& mousePos);
    virtual bool onDoubleClick(const Point& mousePos);
    virtual void onTextHoverChange(std::string_view text, bool hovered);
    virtual void onTextChange(std::string_view text, std::string_view oldText);
    virtual void onFontChange(std::string_view font);
    // A widget's reaction to a style node: the id, the parsers, the class's own keys, a repaint.
    // Overrides call it before or after keys of their own (the item widgets after theirs).
    virtual void onStyleApply(const std::string& styleName, const ZRMLNodePtr& styleNode);
    // The keys of a widget class of its own; nothing for the plain widget.
    virtual void parseCustomStyle(const ZRMLNodePtr& /*styleNode*/) {}

protected:
    bool hasFlag(Flag flag) const { return (m_flags & flag) != 0; }
    static uint8_t drawOrder(int order) { return static_cast<uint8_t>(std::clamp(order, 0, int(MaxDrawOrder))); }
    void setFlag(Flag flag, bool on)
    {
        const uint64_t old = m_flags;
        if(on)
            m_flags |= flag;
        else
            m_flags &= ~static_cast<uint64_t>(flag);
        if(((old ^ m_flags) & (FlagExplicitlyEnabled | FlagExplicitlyVisible)) != 0)
            inheritedInputChanged();
    }
    UIWidgetPtr self() { return std::static_pointer_cast<UIWidget>(shared_from_this()); }

    // The layers of drawSelf into the current pool, for widgets that draw their own content
    // between them: the background, the image, then icon, text and border.
    void drawBackgroundLayer();
    void drawImageLayer();
    void drawOverlayLayers();

    // An image made by the widget itself (no source file): drawn, clipped and scaled like any
    // widget image; null clears it.
    void setGeneratedImageTexture(const TexturePtr& texture);

    // The style node the widget was built from; its tag is the style name.
    ZRMLNodePtr m_style;
    // The state entries applied last, merged into one node.
    ZRMLNodePtr m_stateStyle;
    // The state styles built for the current style, by the last one and the states.
    struct StateStyleCache;
    std::shared_ptr<StateStyleCache> m_stateStyleCache;

private:
    // The text edit lays out and draws the widget's own text fields in its own way.
    friend class UITextEdit;

    void focusUpTheChain(Fw::FocusReason reason, bool focusableOnly);

    struct EdgeGroup
    {
        int top{0}, right{0}, bottom{0}, left{0};
        void setAll(int v) { top = right = bottom = left = v; }
    };
    struct EdgeColors
    {
        Color top{Color::black}, right{Color::black}, bottom{Color::black}, left{Color::black};
    };

    // Layers of drawSelf, each into the screen rectangle.
    void drawBackground(const Rect& screenRect);
    void drawBorder(const Rect& screenRect);
    void drawIcon(const Rect& screenRect);
    void drawImage(const Rect& screenRect);
    void drawText(const Rect& screenRect);
    void rebuildImageCoords(const Rect& screenRect, const AtlasRegion* region, const Rect& visibleArea);
    void resetImageCache();
    // Glyph rectangles of the shown text for the text events, then their hit areas.
    void updateTextEventGlyphs();
    void updateTextEventBoxes(const std::vector<Rect>& glyphRects);
    void parseTextEvents();
    // Appends the piece without its event markup to out; its spans are recorded where they
    // land in out.
    void appendWithoutTextEvents(std::string_view piece, std::string& out);
    // Whether a child's id may name it in this widget's script fields: not over a method, and
    // never an "on..." name, the place of an event handler.
    bool mayNameChildField(std::string_view id);
    // What this widget's script field of that name holds: whether anything, and which widget.
    // A child's id names it there only over nothing or another widget, and is cleared only
    // while it still names that child: the other fields are the scripts' own.
    struct FieldWidget
    {
        bool present{false};
        const UIWidget* widget{nullptr};
    };
    FieldWidget fieldWidget(std::string_view key);
    void clearTextMarkup();
    void resizeToTextSize(const Size& textSize, bool onlyAutoSides);

    void evaluateComputedEntries(ZRMLNodePtr& styleNode);
    ZRMLNodePtr buildStateStyle() const;
    ZRMLNodePtr cachedStateStyle();
    void applyFirstStyleFocus();
    // self is this widget, held by the caller for the call.
    void internalDestroy(const UIWidgetPtr& self, bool firstTime);
    void callDestroyHandler();
    void chooseSource();
    bool computeState(Fw::WidgetState state, bool htmlStatus = false) const;
    // The states of the wanted mask that are set, as computeState gives each.
    uint32_t computeStates(uint32_t wanted, bool htmlStatus = false) const;
    // As updateState on each state of the mask in turn, from the lowest one.
    void updateStatesIn(uint32_t mask);
    // Active, disabled and hidden follow the parent's.
    static bool isInheritedState(Fw::WidgetState state)
    {
        return state == Fw::ActiveState || state == Fw::DisabledState || state == Fw::HiddenState;
    }
    // Sets a state that computeState found changed, then tells the children, style and handlers.
    void changeState(Fw::WidgetState state, bool newStatus);
    bool refusesChild(const UIWidgetPtr& child, std::string_view verb) const;
    bool takeChild(const UIWidgetPtr& child);
    void adoptChild(const UIWidgetPtr& child);
    // A child added to a widget built from HTML joins its node's children at the same position.
    void mirrorChildNode(const UIWidgetPtr& child, std::size_t position);
    // A child moved among the children takes its node along, to that position in this node.
    void moveChildNode(const UIWidgetPtr& child, std::size_t position);
    // This node's children follow the order of the children.
    void reorderChildNodes();
    // An absolute widget's size and offsets from its insets in the containing block.
    void placeAbsolutely(UIWidget& block);
    // The size pass itself, without the notice to a flex container of what it changed.
    void resolveHtmlSize();
    // Takes the items of a flex container along when it is moved outside its own pass.
    void moveFlexItems(const Point& delta);
    void placeInHtmlFlow();
    bool failsClipTest(const Point& position) const { return isClipping() && !getPaddingRect().contains(position); }
    void collectChildren(UIWidgetList& out) const;
    void collectChildrenByPos(const Point& position, bool byMargin, UIWidgetList& out) const;
    void collectChildrenByState(Fw::WidgetState state, UIWidgetList& out) const;
    void collectChildrenByStyleName(std::string_view styleName, UIWidgetList& out) const;
    void renumberChildren(std::size_t from, std::size_t to);
    // Moves a listed child to a 0-based position, counted after it left its own.
    void relocateChild(const UIWidgetPtr& child, std::size_t to);
    // The inherited states (active, disabled, hidden) as the tree's flags, parent links and
    // focused children give them, remembered until any of those changes.
    bool inheritedState(Fw::WidgetState state) const;
    bool knowsInheritedState(uint16_t bit) const;
    void rememberInheritedState(uint16_t bit, bool value) const;
    // Forgets what this widget and its subtree remembered of the inherited states.
    void inheritedInputChanged();
    // Forgets what every widget remembered of the inherited states.
    static void forgetInheritedStates();
    // The geometry notices asked for one after another run as one deferred event (see
    // queueGeometryNotice).
    struct GeometryNotices;
    void queueGeometryNotice(const Rect& oldRect);
    static void runGeometryNotices(const std::shared_ptr<GeometryNotices>& batch);
    void notifyGeometry(const Rect& oldRect);
    // Applies the minimum and maximum sizes to a requested rectangle, keeping its top-left corner.
    Rect limitedRect(const Rect& rect) const
    {
        if(!m_rarePart.exists())
            return rect;
        return rarePart().minSize == Size(-1, -1) && rarePart().maxSize == Size(-1, -1) ? rect : applySizeLimits(rect);
    }
    // What setRect does once the rectangle changes.
    void changeRect(const Rect& rect);
    Rect applySizeLimits(const Rect& rect) const;
    // Keeps the children that no anchor places inside this widget.
    void bindChildrenToSelf();
    // The rectangle shifted into the parent's padding rectangle, as bindRectToParent sets it.
    Rect rectBoundToParent() const;
    bool parentUsesAnchors() const;
    // Side 0 top, 1 right, 2 bottom, 3 left.
    void setPixelInset(int side, int value);
    void createVerticalScrollBar();

    // Identity and tree.
    std::string m_id;
    UIWidgetPtr m_parent;
    UIWidgetList m_children;
    std::string m_source;
    // Wider than the 16 bits a parent needs for ordinary trees, so that indexes never wrap.
    int32_t m_childIndex{-1};
    int32_t m_insertPosition{-1};
    uint32_t m_statsSlot{0}; // the widget's place in the statistics' list of live widgets
    uint8_t m_eventListeners{EVENT_NONE};

    // Geometry.
    Rect m_rect;
    EdgeGroup m_margin;
    EdgeGroup m_padding;
    Fw::AlignmentFlag m_textAlign{Fw::AlignCenter};
    DisplayType m_display{DisplayInline};
    // The CSS box, made for widgets built from HTML and by the first CSS property set.
    UIWidgetPart<HtmlBox> m_htmlBox;
    OverflowType m_overflow{OverflowHidden};

    // Layout, children and lifecycle bookkeeping.
    UILayoutPtr m_layout;
    UIWidgetPtr m_focusedChild;
    // The children by id; an empty map allocates nothing, so the first child allocates its table.
    absl::flat_hash_map<std::string, UIWidgetPtr> m_childrenById;
    Fw::FocusReason m_lastFocusReason{Fw::ActiveFocusReason};
    Fw::AutoFocusPolicy m_autoFocusPolicy{Fw::AutoFocusLast};
    uint64_t m_flags{DefaultFlags};
    uint32_t m_states{0};
    mutable uint64_t m_inheritedEpoch{0};
    mutable uint16_t m_inheritedKnown{0};
    mutable uint16_t m_inheritedValues{0};


    // Appearance.
    float m_opacity{1.0f};
    Color m_color{Color::white};
    Color m_backgroundColor{Color::alpha};
    uint8_t m_backgroundDrawOrder{0};
    uint8_t m_imageDrawOrder{0};
    uint8_t m_iconDrawOrder{0};
    uint8_t m_borderDrawOrder{0};
    uint8_t m_textDrawOrder{0};

    // The font the text is drawn with; the text itself is in the text part.
    BitmapFontPtr m_font;

    // The parts most widgets never use, each made by its first change (see UIWidgetPart).
    // Rarely set values and what only some widgets keep.
    struct RarePart
    {
        Point virtualOffset;
        Size minSize;
        Size maxSize;
        float rotation{0.0f};
        uint16_t autoRepeatDelay{500};
        DisplayType displayBeforeCondition{DisplayInline};
        // Whether the display is none because setConditionIf(false) made it so.
        bool hiddenByCondition{false};
        PainterShaderProgramPtr shader;
        UIWidgetList lockedChildren;
        // The scroll bar that "scroll" made, reused while it stays beside the widget.
        std::weak_ptr<UIWidget> verticalScrollBar;
    };
    struct EventPart
    {
        EventPart() { clickTimer.stop(); }
        absl::flat_hash_map<std::string, std::function<void()>> onDestroyCallbacks;
        absl::flat_hash_map<int, int> sounds;
        Timer clickTimer;
        Point lastClickPosition;
    };
    struct BoxPart
    {
        Rect backgroundRect;
        EdgeColors borderColor;
        EdgeGroup borderWidth;
    };
    struct IconPart
    {
        TexturePtr icon;
        Color iconColor{Color::white};
        Rect iconRect;
        Rect iconClip;
        Fw::AlignmentFlag iconAlign{Fw::AlignNone};
        Point iconOffset;
    };
    // The image and its cached vertices.
    struct ImagePart
    {
        TexturePtr imageTexture;
        std::string imageSource;
        Color imageColor{Color::white};
        Rect imageRect;
        Rect imageClip;
        EdgeGroup imageBorder;
        CoordsBufferPtr imageCoordsBuffer;
        Rect imageCachedScreenRect;
        // what could be seen of a tiled image when its tiles were made: only those meeting it are
        Rect imageCachedVisibleArea;
        const AtlasRegion* imageAtlasRegion{nullptr};
        uint32_t imageAnimationFrame{0};
        Timer imageAnimationTimer;
    };
    // The text's layout, its cached glyphs, its coloured runs and its events.
    struct TextPart
    {
        std::string text;
        float fontScale{1.0f};
        TextWrapOptions textWrapOptions{.overflowWrap = 1, .hyphens = 1, .noBreakSpace = true, .softHyphen = true,
                                        .zeroWidthSpace = true, .wordJoiner = true};
        std::string drawText;
        Point textOffset;
        Size textSize;
        uint16_t textOverflowLength{0};
        std::string textOverflowCharacter{"..."};
        std::string textLang;
        std::string ttfPath;
        std::string ttfFamily;
        int ttfSize{0};
        int strokeWidth{0};
        Color strokeColor{Color::black};
        std::vector<Point> glyphsPositions;
        std::vector<Rect> glyphsRects;
        CoordsBufferPtr textCoordsBuffer;
        Rect textCachedScreenRect;
        const AtlasRegion* lastFontTexture{nullptr};
        // Coloured runs (positions in the text, and in the shown text after wrapping).
        TextColorRanges textColorRuns;
        TextColorRanges wrappedTextColorRuns;
        Color textSegmentColor{Color::white};
        std::vector<std::pair<Color, CoordsBufferPtr>> colorCoordsBuffers;
        // Text events, their hit areas and the underlines of those.
        std::vector<TextEvent> textEvents;
        std::vector<TextEventBox> textEventAreas;
        CoordsBufferPtr textEventCoordsBuffer;
    };
    // The non-const accessors make the part; the const ones read its defaults while it is absent.
    RarePart& rarePart() { return m_rarePart.edit(); }
    const RarePart& rarePart() const { return m_rarePart.view(); }
    EventPart& eventPart() { return m_eventPart.edit(); }
    const EventPart& eventPart() const { return m_eventPart.view(); }
    BoxPart& boxPart() { return m_boxPart.edit(); }
    const BoxPart& boxPart() const { return m_boxPart.view(); }
    IconPart& iconPart() { return m_iconPart.edit(); }
    const IconPart& iconPart() const { return m_iconPart.view(); }
    ImagePart& imagePart() { return m_imagePart.edit(); }
    const ImagePart& imagePart() const { return m_imagePart.view(); }
    TextPart& textPart() { return m_textPart.edit(); }
    const TextPart& textPart() const { return m_textPart.view(); }
    UIWidgetPart<RarePart> m_rarePart;
    UIWidgetPart<EventPart> m_eventPart;
    UIWidgetPart<BoxPart> m_boxPart;
    UIWidgetPart<IconPart> m_iconPart;
    UIWidgetPart<ImagePart> m_imagePart;
    UIWidgetPart<TextPart> m_textPart;
};
