#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "foundation/text/color.h"
#include "foundation/dispatch/timer.h"
#include "graphics/declarations.h"
#include "graphics/geometry.h"
#include "platform/input.h"

// The program's one window as the rest of the system sees it. A platform layer implements the
// native side; the key states, key repeat, modifiers, mouse buttons and event composition are
// shared here. Native events arrive on the main thread; scripts read the state from the
// processing thread, hence the atomics.
class PlatformWindow
{
public:
    using CloseCallback = std::function<void()>;
    using ResizeCallback = std::function<void(const Size&)>;
    using InputEventCallback = std::function<void(const InputEvent&)>;

    static constexpr uint8_t DefaultKeyDelay = 30;
    // The repeat pass runs at most this often, in milliseconds.
    static constexpr int64_t KeyRepeatInterval = 2;

    PlatformWindow();
    virtual ~PlatformWindow() = default;
    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;

    virtual void init() = 0;
    virtual void terminate() = 0;
    virtual void move(const Point& pos) = 0;
    virtual void resize(const Size& size) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void maximize() = 0;
    virtual void poll() = 0;
    virtual void swapBuffers() = 0;
    virtual void showMouse() = 0;
    virtual void hideMouse() = 0;
    virtual void displayFatalError(std::string_view /*message*/) {}
    // Loads a four-channel image file as a cursor; -1 when that fails.
    virtual int loadMouseCursor(const std::string& file, const Point& hotSpot);
    virtual void setMouseCursor(int cursorId) = 0;
    virtual void restoreMouseCursor() = 0;
    virtual void setSystemCursor(const std::string& /*name*/) {}
    virtual void setTitle(std::string_view title) = 0;
    virtual void setMinimumSize(const Size& minimumSize) = 0;
    virtual void setFullscreen(bool fullscreen) = 0;
    virtual void setVerticalSync(bool enable) = 0;
    virtual void setIcon(const std::string& iconFile) = 0;
    virtual void setClipboardText(std::string_view text) = 0;
    virtual void setTitleBarColor(const Color& /*color*/) {}
    virtual Size getDisplaySize() = 0;
    virtual std::string getClipboardText() = 0;
    virtual std::string getPlatformType() = 0;
    virtual int createMouseCursor(const ImagePtr& image, const Point& hotSpot) = 0;
    virtual void updateDisplayDensity() {}

    Size getSize() const { return m_size.load(); }
    int getWidth() const { return getSize().width(); }
    int getHeight() const { return getSize().height(); }
    Size getUnmaximizedSize() const { return m_unmaximizedSize.load(); }
    Point getPosition() const { return m_position.load(); }
    int getX() const { return getPosition().x; }
    int getY() const { return getPosition().y; }
    Point getUnmaximizedPos() const { return m_unmaximizedPos.load(); }
    Size getMinimumSize() const { return m_minimumSize.load(); }
    int getDisplayWidth() { return getDisplaySize().width(); }
    int getDisplayHeight() { return getDisplaySize().height(); }
    Point getMousePosition() const { return m_mousePosition.load(); }
    int getKeyboardModifiers() const { return m_modifiers.load(); }

    bool isKeyPressed(uint8_t key) const { return key < Fw::KeyCount && m_keyStates[key].pressed.load(); }
    bool isMouseButtonPressed(uint8_t button) const;
    bool isVisible() const { return m_visible.load(); }
    bool hasFocus() const { return m_focused.load(); }
    bool isFullscreen() const { return m_fullscreen.load(); }
    bool isMaximized() const { return m_maximized.load(); }
    bool isVerticalSync() const { return m_verticalSync.load(); }
    float getDisplayDensity() const { return m_displayDensity.load(); }

    void setKeyDelay(uint8_t key, uint8_t delay);
    void setDisplayDensity(float density);

    void setCloseCallback(CloseCallback callback) { m_onClose = std::move(callback); }
    void setResizeCallback(ResizeCallback callback) { m_onResize = std::move(callback); }
    void setInputEventCallback(InputEventCallback callback) { m_onInputEvent = std::move(callback); }
    // A listener that may die before the window should hold its owner weakly.
    void addInputListener(InputEventCallback listener);

    // Used by the platform layer while it turns native events into input.
    void pressKey(uint8_t key);
    void releaseKey(uint8_t key);
    void releaseAllKeys();
    void processKeyRepeats();
    void updateUnmaximizedCoords();
    void fireInputEvent();

protected:
    struct KeyState
    {
        int64_t firstPressTicks{0};
        int64_t lastRepeatTicks{0};
        std::atomic<bool> pressed{false};
        std::atomic<uint8_t> delay{DefaultKeyDelay};
    };

    // Event composition for the platform layer; each fills the current event and delivers it.
    void fireKeyText(uint8_t character);
    void pressMouseButton(Fw::MouseButton button);
    // Delivers the release first; the bit clears on g_dispatcher, so handlers still see it held.
    void releaseMouseButton(Fw::MouseButton button);
    void fireMouseWheel(Fw::MouseWheelDirection direction);
    // `nativePosition` is in window pixels; the event carries it divided by the display density.
    void fireMouseMove(const Point& nativePosition);
    // Calls the listeners when the native event was a key event or a modifier is held.
    void notifyInputListeners(bool wasKeyEvent);

    void setModifiers(int modifiers);
    int modifiers() const { return m_inputEvent.modifiers; }
    void setKeyboardFocus(bool focused) { m_focused = focused; }

    absl::flat_hash_map<int32_t, Fw::Key> m_keyMap;
    std::array<KeyState, Fw::KeyCount> m_keyStates;
    Timer m_keyRepeatTimer;
    std::atomic<Size> m_size{Size()};
    std::atomic<Size> m_minimumSize{Size()};
    std::atomic<Point> m_position{Point()};
    std::atomic<Size> m_unmaximizedSize{Size()};
    std::atomic<Point> m_unmaximizedPos{Point()};
    InputEvent m_inputEvent;
    std::atomic<uint32_t> m_mouseButtonBits{0};
    std::atomic<bool> m_visible{false};
    std::atomic<bool> m_focused{false};
    std::atomic<bool> m_fullscreen{false};
    std::atomic<bool> m_maximized{false};
    std::atomic<bool> m_verticalSync{false};
    std::atomic<float> m_displayDensity{1.0f};
    // Mirrors of the current event's modifiers and mouse position for readers on other threads.
    std::atomic<int> m_modifiers{0};
    std::atomic<Point> m_mousePosition{Point()};

    CloseCallback m_onClose;
    ResizeCallback m_onResize;
    InputEventCallback m_onInputEvent;

private:
    void modifyModifiers(int bits, bool set);
    static int modifierBitsOf(uint8_t key);
    void firePress(uint8_t key, int64_t now);

    std::mutex m_listenersMutex;
    std::vector<InputEventCallback> m_inputListeners;
};

// The one window, defined by the platform layer.
extern PlatformWindow& g_window;
