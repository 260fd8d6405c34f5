#pragma once

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

#include <GL/glew.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include "foundation/dispatch/timer.h"
#include "platform/platformwindow.h"
#include "platform/x11clipboard.h"

// The window on X11: an Xlib window with a GLX context, its events turned into input. Xlib and
// OpenGL are used on the main thread only; calls from other threads are handed to it through the
// graphics dispatcher (which runs them at once when the caller is the main thread).
class X11Window : public PlatformWindow
{
public:
    static constexpr Size MinimumClampedSize{32, 32};
    static constexpr Size MaximumClampedSize{7680, 4320};

    X11Window();

    void init() override;
    void terminate() override;
    void move(const Point& pos) override;
    void resize(const Size& size) override;
    void show() override;
    void hide() override;
    void maximize() override;
    void poll() override;
    void swapBuffers() override;
    void showMouse() override;
    void hideMouse() override;
    void setMouseCursor(int cursorId) override;
    void restoreMouseCursor() override;
    void setSystemCursor(const std::string& name) override;
    void setTitle(std::string_view title) override;
    void setMinimumSize(const Size& minimumSize) override;
    void setFullscreen(bool fullscreen) override;
    void setVerticalSync(bool enable) override;
    void setIcon(const std::string& iconFile) override;
    void setClipboardText(std::string_view text) override;
    Size getDisplaySize() override { return m_displaySize.load(); }
    std::string getClipboardText() override;
    std::string getPlatformType() override { return "X11-GLX"; }
    int createMouseCursor(const ImagePtr& image, const Point& hotSpot) override;

    // The native handles, for tests that drive the window from another X client.
    Display* getDisplay() const { return m_display; }
    Window getNativeWindow() const { return m_window; }

    static Size clampSize(const Size& size);

private:
    struct CursorEntry
    {
        std::vector<Cursor> frames;
        std::vector<int> delays; // milliseconds per frame
    };

    // Runs the work on the main thread: at once there, else at the next graphics poll.
    void onMainThread(std::function<void()> work);

    void createWindow(GLXFBConfig config);
    GLXFBConfig chooseConfig();
    void createContext(GLXFBConfig config);
    void internAtoms();
    void findNumLockMask();

    void handleEvent(XEvent& event);
    void handleKey(XKeyEvent& event, bool press);
    void handleButton(const XButtonEvent& event, bool press);
    void handleMotion(const XMotionEvent& event);
    void handleConfigure(const XConfigureEvent& event);
    void handleClientMessage(const XClientMessageEvent& event);
    void readWindowState();
    // A press of the same key at the same time right after a release is the server's auto-repeat.
    bool isAutoRepeatRelease(const XKeyEvent& event);

    Fw::Key translateKey(XKeyEvent& event);
    void updateModifiers(unsigned int state);
    void setWindowState(Atom state1, Atom state2, bool enable);
    void updateSizeHints();
    void buildCursor(int id, const Point& hotSpot, const std::vector<std::pair<ImagePtr, int>>& frames);
    void applyCursor();
    void animateCursor();

    Display* m_display{nullptr};
    Window m_window{0};
    Colormap m_colormap{0};
    GLXContext m_glContext{nullptr};
    X11Clipboard m_clipboard;
    std::atomic<Size> m_displaySize{Size()};
    unsigned int m_numLockMask{0};
    bool m_hidden{true};
    bool m_mouseHidden{false};

    Atom m_wmProtocols{0}, m_wmDeleteWindow{0}, m_netWmName{0}, m_utf8String{0}, m_netWmState{0},
        m_netWmStateFullscreen{0}, m_netWmStateMaximizedVert{0}, m_netWmStateMaximizedHorz{0},
        m_netWmStateHidden{0}, m_netWmIcon{0};

    std::vector<CursorEntry> m_cursors; // indexed by cursor id; main thread only
    std::atomic<int> m_nextCursorId{0};
    Cursor m_currentCursor{0}; // 0: the default arrow
    Cursor m_systemCursor{0};  // the last font cursor made by setSystemCursor
    Cursor m_blankCursor{0};
    int m_selectedCursor{-1};
    int m_cursorFrame{0};
    Timer m_cursorTimer;
};

// The one window; g_window refers to it.
extern X11Window g_x11Window;
