/*
 * Opens the X connection, builds a window with a current GLX context and changes that window on
 * request. init sets things up in an order where each step uses the results of earlier ones, and
 * terminate releases them, closing the display last. Calls such as move and setTitle copy their
 * arguments into a closure for onMainThread, so the change may happen after the call has returned.
 * States wanted while the window is hidden wait in flags that show writes to a property; for a
 * shown window, setWindowState asks the window manager instead.
 */
#include "platform/x11window.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <string_view>

#include <dlfcn.h>
#include <link.h>

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "foundation/dispatch/threadnumber.h"
#include "foundation/text/unicode.h"
#include "platform/x11keys.h"

namespace {

// Other clients' windows may vanish while we answer them (a clipboard requestor, say): Xlib's
// default handler would end the program for that.
int logXError(Display* display, XErrorEvent* error)
{
    // The buffer starts zeroed and XGetErrorText ends its text with a null, so it can be logged as
    // a C string. Xlib ignores the handler's return value; returning at all is what lets the
    // program go on.
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof(text));
    g_logger.debugFormatted("X request {} failed: {}", static_cast<int>(error->request_code), text);
    return 0;
}

// Unlike the handler above, this one cannot keep the program alive by returning: Xlib ends the
// process after an I/O error handler comes back.
int reportLostServer(Display*)
{
    g_logger.fatal("The connection to the X server was lost");
    return 0;
}

// Bits of a _NET_WM_STATE client message.
constexpr long NetWmStateRemove = 0;
constexpr long NetWmStateAdd = 1;

// The X server refuses a connection for a moment (EAGAIN) when many clients connect at once;
// a short wait and another try is all it needs.
Display* openDisplay()
{
    constexpr int Attempts = 20;
    for(int attempt = 0;; ++attempt) {
        // Cleared before each try, so that the test below sees an error of this attempt and not an
        // older EAGAIN.
        errno = 0;
        if(Display* display = XOpenDisplay(nullptr))
            return display;
        // Any other error gives up at once. With EAGAIN each time, attempts 0 to 18 are followed
        // by a wait and attempt 19 returns null, so the waits add up to 19 * 50 = 950 ms.
        if(errno != EAGAIN || attempt + 1 == Attempts)
            return nullptr;
        stdext::millisleep(50);
    }
}

// Mesa loads its driver with the first context and unloads it when the display closes. It stays
// for the program's life instead: a window made again does not load it again, and what the driver
// keeps in its globals stays reachable, so leak checkers do not report it from a vanished module.
void keepGlDriverLoaded()
{
    // The callback visits each loaded module, and its return value of 0 keeps the walk going.
    // RTLD_NOLOAD means that dlopen only finds a library already present, so this has an effect
    // only once a context has brought the driver in.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            // Opening again takes a reference, and RTLD_NODELETE makes the library outlive it.
            if(name.ends_with("_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

} // namespace

X11Window::X11Window()
{
    m_size = Size(600, 480);
    m_minimumSize = Size(600, 480);
    // Copies the shared table into this window's lookup map. Where a keysym occurs twice, the
    // later pair would win.
    for(const auto& [keysym, key] : X11Keys::table())
        m_keyMap[static_cast<int32_t>(keysym)] = key;
}

// Limits width and height separately, so the aspect ratio may change: 10000x20 becomes 7680x32.
Size X11Window::clampSize(const Size& size)
{
    return {std::clamp(size.width(), MinimumClampedSize.width(), MaximumClampedSize.width()),
            std::clamp(size.height(), MinimumClampedSize.height(), MaximumClampedSize.height())};
}

// The work may run later, so closures must own what they use: capture values, not references or
// string views. They also hold this, which has to outlive the queue.
void X11Window::onMainThread(std::function<void()> work)
{
    g_graphicsDispatcher.addEvent(std::move(work));
}

void X11Window::init()
{
    // The handlers belong to the whole process, not to one display, and can therefore be set
    // before the connection exists.
    XSetErrorHandler(logXError);
    XSetIOErrorHandler(reportLostServer);
    m_display = openDisplay();
    if(!m_display)
        g_logger.fatal("Unable to open the X display");

    const int screen = DefaultScreen(m_display);
    // Must precede createWindow, which centres the window on this size. The atoms are needed there
    // as well, for the close protocol.
    m_displaySize = Size(DisplayWidth(m_display, screen), DisplayHeight(m_display, screen));
    internAtoms();
    findNumLockMask();

    const GLXFBConfig config = chooseConfig();
    createWindow(config);
    createContext(config);

    // Held keys then repeat as presses alone, without a release before each.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(m_display, True, &detectable);

    char empty = 0;
    // The single bit is 0 and the bitmap serves as both shape and mask, so the cursor draws no
    // pixel at all. The cursor does not depend on the pixmap afterwards, which is why it can be
    // freed right away.
    const Pixmap pixmap = XCreateBitmapFromData(m_display, m_window, &empty, 1, 1);
    XColor black{};
    m_blankCursor = XCreatePixmapCursor(m_display, pixmap, pixmap, &black, &black, 0, 0);
    XFreePixmap(m_display, pixmap);
    // Needs the finished window, so it comes after createWindow.
    m_clipboard.init(m_display, m_window);
    XFlush(m_display);
}

void X11Window::internAtoms()
{
    auto atom = [this](const char* name) { return XInternAtom(m_display, name, False); };
    m_wmProtocols = atom("WM_PROTOCOLS");
    m_wmDeleteWindow = atom("WM_DELETE_WINDOW");
    m_netWmName = atom("_NET_WM_NAME");
    m_utf8String = atom("UTF8_STRING");
    m_netWmState = atom("_NET_WM_STATE");
    m_netWmStateFullscreen = atom("_NET_WM_STATE_FULLSCREEN");
    m_netWmStateMaximizedVert = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    m_netWmStateMaximizedHorz = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    m_netWmStateHidden = atom("_NET_WM_STATE_HIDDEN");
    m_netWmIcon = atom("_NET_WM_ICON");
}

// Finds which modifier bit Num Lock sits on, since X does not fix it. The map has 8 rows of
// max_keypermod keycodes: with 4 per row, a match at index 16 is row 4, giving 1 << 4 = 16, the
// Mod2 bit. Without a match the mask keeps its value.
void X11Window::findNumLockMask()
{
    const KeyCode numLock = XKeysymToKeycode(m_display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(m_display);
    if(!map)
        return;
    for(int modifier = 0; modifier < 8; ++modifier) {
        for(int i = 0; i < map->max_keypermod; ++i) {
            // Unused slots of the map hold keycode 0, so a keyboard without Num Lock (numLock ==
            // 0) would match them if it were not excluded.
            if(numLock != 0 && map->modifiermap[modifier * map->max_keypermod + i] == numLock)
                m_numLockMask = 1u << modifier;
        }
    }
    XFreeModifiermap(map);
}

GLXFBConfig X11Window::chooseConfig()
{
    // The list is pairs of name and value closed by None. Colour sizes are minimums; 0 for depth
    // and stencil means that neither buffer is required.
    const int attributes[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                              GLX_DOUBLEBUFFER, True, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                              GLX_ALPHA_SIZE, 8, GLX_DEPTH_SIZE, 0, GLX_STENCIL_SIZE, 0, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(m_display, DefaultScreen(m_display), attributes, &count);
    if(!configs || count == 0)
        g_logger.fatal("Could not find a suitable pixel format");
    // GLX sorts the matches, best first. Only the array is freed; the config itself is a handle
    // that stays usable with this display.
    const GLXFBConfig config = configs[0];
    XFree(configs);
    return config;
}

void X11Window::createWindow(GLXFBConfig config)
{
    XVisualInfo* visual = glXGetVisualFromFBConfig(m_display, config);
    if(!visual)
        g_logger.fatal("Could not find a suitable pixel format");
    const Window root = RootWindow(m_display, visual->screen);
    // The chosen visual may differ from the root window's. X then refuses a window that merely
    // inherits its colormap and border, so both are given explicitly in the attributes.
    m_colormap = XCreateColormap(m_display, root, visual->visual, AllocNone);

    const Size size = getSize();
    const Size display = getDisplaySize();
    // Half of the space left over goes on each side: 600x480 on a 1920x1080 display starts at
    // (660, 300). A window larger than the display gets a negative position.
    m_position = Point(static_cast<int>((display.width() - size.width()) * 0.5),
                       static_cast<int>((display.height() - size.height()) * 0.5));
    updateUnmaximizedCoords();

    XSetWindowAttributes attributes{};
    attributes.colormap = m_colormap;
    attributes.background_pixel = WhitePixel(m_display, visual->screen);
    attributes.border_pixel = 0;
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            StructureNotifyMask | FocusChangeMask | PropertyChangeMask | ExposureMask;
    const Point pos = getPosition();
    m_window = XCreateWindow(m_display, root, pos.x, pos.y, static_cast<unsigned>(size.width()),
                             static_cast<unsigned>(size.height()), 0, visual->depth, InputOutput, visual->visual,
                             CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    // The visual's depth and screen are read up to this point, so it cannot be freed earlier.
    XFree(visual);
    if(!m_window)
        g_logger.fatal("Unable to create window");

    // With this protocol set, the window manager's close button sends a client message; without
    // it, the manager may cut the connection instead.
    XSetWMProtocols(m_display, m_window, &m_wmDeleteWindow, 1);
    XClassHint classHint{};
    // A writable array, because XClassHint holds plain char pointers. Xlib copies the text into a
    // property, so a local is enough.
    char className[] = "BASED_ON_VORLA_GAME_ENGINE";
    classHint.res_name = className;
    classHint.res_class = className;
    XSetClassHint(m_display, m_window, &classHint);
    updateSizeHints();
}

// The order matters: the context must be current before glewInit can look up GL functions, and the
// driver has to be loaded before keepGlDriverLoaded can find it.
void X11Window::createContext(GLXFBConfig config)
{
    m_glContext = glXCreateNewContext(m_display, config, GLX_RGBA_TYPE, nullptr, True);
    if(!m_glContext)
        g_logger.fatal("Unable to create GL context");
    if(!glXMakeCurrent(m_display, m_window, m_glContext))
        g_logger.fatal("Unable to make current GLX context");
    keepGlDriverLoaded();
    if(const GLenum result = glewInit(); result != GLEW_OK)
        g_logger.fatalFormatted("Unable to initialize GLEW: {}", reinterpret_cast<const char*>(glewGetErrorString(result)));
}

void X11Window::updateSizeHints()
{
    XSizeHints* hints = XAllocSizeHints();
    if(!hints)
        return;
    const Size minimum = getMinimumSize();
    const Point pos = getPosition();
    hints->flags = PPosition | PMinSize;
    hints->x = pos.x;
    hints->y = pos.y;
    // A minimum of 0 or less is raised to 1, as an X window cannot have an empty side.
    hints->min_width = std::max(minimum.width(), 1);
    hints->min_height = std::max(minimum.height(), 1);
    XSetWMNormalHints(m_display, m_window, hints);
    XFree(hints);
}

// A second call, or one without a display, returns at once. X resources are freed while the
// connection is still open, and each handle is reset so that init can start again from empty.
void X11Window::terminate()
{
    if(!m_display)
        return;
    if(m_window)
        XUndefineCursor(m_display, m_window);
    for(const CursorEntry& entry : m_cursors) {
        for(const Cursor frame : entry.frames)
            XFreeCursor(m_display, frame);
    }
    m_cursors.clear();
    // Cursor ids index m_cursors, so the counter has to go back to 0 together with the list.
    m_nextCursorId = 0;
    for(Cursor* cursor : {&m_systemCursor, &m_blankCursor}) {
        if(*cursor)
            XFreeCursor(m_display, *cursor);
        *cursor = 0;
    }
    m_currentCursor = 0;
    m_selectedCursor = -1;

    if(m_glContext) {
        // Unbinds the context first; GLX puts off destroying one that is still current.
        if(!glXMakeCurrent(m_display, None, nullptr))
            g_logger.error("Release of dc and rc failed.");
        glXDestroyContext(m_display, m_glContext);
        m_glContext = nullptr;
    }
    if(m_window) {
        XDestroyWindow(m_display, m_window);
        m_window = 0;
    }
    if(m_colormap) {
        XFreeColormap(m_display, m_colormap);
        m_colormap = 0;
    }
    XCloseDisplay(m_display);
    m_display = nullptr;
    m_visible = false;
    // Makes a later maximize record its flag instead of sending a request.
    m_hidden = true;
    setKeyboardFocus(false);
}

void X11Window::move(const Point& pos)
{
    onMainThread([this, pos] {
        m_position = pos;
        if(m_window)
            XMoveWindow(m_display, m_window, pos.x, pos.y);
    });
}

// A size below the minimum in either direction is dropped, not raised: with a minimum of 600x480,
// a request for 800x479 changes nothing. m_size is not written here.
void X11Window::resize(const Size& size)
{
    onMainThread([this, size] {
        const Size minimum = getMinimumSize();
        if(!m_window || size.width() < minimum.width() || size.height() < minimum.height())
            return;
        XResizeWindow(m_display, m_window, static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height()));
    });
}

void X11Window::show()
{
    onMainThread([this] {
        if(!m_window)
            return;
        m_hidden = false;
        // A window not yet mapped takes its states from the property; a window manager reads
        // it when mapping.
        std::vector<Atom> states;
        if(m_maximized) {
            states.push_back(m_netWmStateMaximizedVert);
            states.push_back(m_netWmStateMaximizedHorz);
        }
        if(m_fullscreen)
            states.push_back(m_netWmStateFullscreen);
        // Replaces the whole list, so states from an earlier show do not linger, and an empty list
        // clears it. Format 32 means an array of long in Xlib, which Atom matches; the length
        // counts elements, not bytes.
        XChangeProperty(m_display, m_window, m_netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
        XMapRaised(m_display, m_window);
        XFlush(m_display);
    });
}

void X11Window::hide()
{
    onMainThread([this] {
        // Set even without a window, so that maximize and setFullscreen know to leave the state to
        // show.
        m_hidden = true;
        if(!m_window)
            return;
        // Withdrawing also notifies the window manager, which a plain unmap may not do for an
        // iconified window.
        XWithdrawWindow(m_display, m_window, DefaultScreen(m_display));
        XFlush(m_display);
    });
}

void X11Window::maximize()
{
    onMainThread([this] {
        if(m_hidden) {
            m_maximized = true; // applied by the next show
            return;
        }
        setWindowState(m_netWmStateMaximizedVert, m_netWmStateMaximizedHorz, true);
    });
}

// Asks for a change of state on a window that is already mapped; the manager decides and carries
// it out. state2 is None when only one state changes, while maximizing passes both directions in
// one message.
void X11Window::setWindowState(Atom state1, Atom state2, bool enable)
{
    if(!m_window)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    event.xclient.message_type = m_netWmState;
    event.xclient.format = 32;
    event.xclient.data.l[0] = enable ? NetWmStateAdd : NetWmStateRemove;
    event.xclient.data.l[1] = static_cast<long>(state1);
    event.xclient.data.l[2] = static_cast<long>(state2);
    event.xclient.data.l[3] = 1; // a normal application
    // The message goes to the root window with these two masks because that is where a window
    // manager listens.
    XSendEvent(m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(m_display);
}

// The flag changes at once on the calling thread, the window only when the closure runs. While
// hidden no message is sent, and show reads the flag instead. Repeating the current value does
// nothing.
void X11Window::setFullscreen(bool fullscreen)
{
    if(m_fullscreen == fullscreen)
        return;
    m_fullscreen = fullscreen;
    onMainThread([this, fullscreen] {
        if(!m_hidden)
            setWindowState(m_netWmStateFullscreen, None, fullscreen);
    });
}

// Does not go through onMainThread, so it must be called where the context is current.
void X11Window::swapBuffers()
{
    if(m_display && m_window)
        glXSwapBuffers(m_display, m_window);
}

void X11Window::setTitle(std::string_view title)
{
    onMainThread([this, latin1 = std::string(title)] {
        if(!m_window)
            return;
        // WM_NAME's STRING type is Latin-1 itself; newer managers read the UTF-8 name.
        XChangeProperty(m_display, m_window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
        // The same title in two encodings: the byte 0xE9 (é) stays one byte in WM_NAME and becomes
        // 0xC3 0xA9 in the UTF-8 property.
        const std::string utf8 = stdext::latin1_to_utf8(latin1);
        XChangeProperty(m_display, m_window, m_netWmName, m_utf8String, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
        XFlush(m_display);
    });
}

void X11Window::setMinimumSize(const Size& minimumSize)
{
    onMainThread([this, minimumSize] {
        // Kept even without a window; createWindow writes the size hints when there is one.
        m_minimumSize = minimumSize;
        if(m_window)
            updateSizeHints();
    });
}

void X11Window::setVerticalSync(bool enable)
{
    m_verticalSync = enable;
    onMainThread([this, enable] {
        if(!m_display || !m_window)
            return;
        const char* extensions = glXQueryExtensionsString(m_display, DefaultScreen(m_display));
        auto has = [extensions](const char* name) { return extensions && std::strstr(extensions, name) != nullptr; };
        const int interval = enable ? 1 : 0;
        // The extension string is checked first because a non-null address from GLX does not prove
        // support. The EXT call sets the interval for this window, the MESA one for the current
        // context. With neither extension, the interval is left as it was.
        if(has("GLX_EXT_swap_control")) {
            using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
            if(auto swap = reinterpret_cast<SwapIntervalExt>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT"))))
                swap(m_display, m_window, interval);
        } else if(has("GLX_MESA_swap_control")) {
            using SwapIntervalMesa = int (*)(unsigned);
            if(auto swap = reinterpret_cast<SwapIntervalMesa>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA"))))
                swap(static_cast<unsigned>(interval));
        }
    });
}

void X11Window::setClipboardText(std::string_view text)
{
    onMainThread([this, latin1 = std::string(text)] { m_clipboard.setText(latin1); });
}

std::string X11Window::getClipboardText()
{
    if(currentThreadNumber() == g_mainThreadId)
        return m_clipboard.getText();
    // The answer comes from the main thread; a main thread that is gone or stuck gives nothing.
    auto answer = std::make_shared<std::promise<std::string>>();
    auto future = answer->get_future();
    g_graphicsDispatcher.addEvent([this, answer] { answer->set_value(m_clipboard.getText()); });
    // Waits at most two seconds. A late answer still goes into the shared promise, where nobody
    // reads it.
    if(future.wait_for(std::chrono::seconds(2)) != std::future_status::ready)
        return {};
    return future.get();
}
