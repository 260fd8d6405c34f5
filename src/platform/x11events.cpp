// The X11 window's event loop: native events turned into input, sizes, focus and close requests.
#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "foundation/stats/stats.h"
#include "platform/x11keys.h"
#include "platform/x11window.h"

void X11Window::poll()
{
    AutoStat stat(2, "PollWindow");
    processKeyRepeats();
    while(m_display && XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        handleEvent(event);
    }
    updateUnmaximizedCoords();
    animateCursor();
}

void X11Window::handleEvent(XEvent& event)
{
    if(m_clipboard.handleEvent(event))
        return;
    switch(event.type) {
        case KeyPress:
        case KeyRelease: {
            if(event.type == KeyRelease && isAutoRepeatRelease(event.xkey))
                return;
            handleKey(event.xkey, event.type == KeyPress);
            notifyInputListeners(true);
            break;
        }
        case ButtonPress:
        case ButtonRelease:
            handleButton(event.xbutton, event.type == ButtonPress);
            notifyInputListeners(false);
            break;
        case MotionNotify:
            handleMotion(event.xmotion);
            notifyInputListeners(false);
            break;
        case ConfigureNotify:
            handleConfigure(event.xconfigure);
            break;
        case MapNotify:
            m_visible = true;
            // Like a restore: the size is announced again even when it did not change.
            if(m_onResize)
                m_onResize(getSize());
            break;
        case UnmapNotify:
            m_visible = false;
            break;
        case FocusIn:
        case FocusOut:
            if(event.xfocus.detail == NotifyPointer)
                break;
            setKeyboardFocus(event.type == FocusIn);
            releaseAllKeys();
            break;
        case ClientMessage:
            handleClientMessage(event.xclient);
            break;
        case MappingNotify:
            // The keyboard was remapped (another client may add keysyms for a moment).
            XRefreshKeyboardMapping(&event.xmapping);
            if(event.xmapping.request == MappingModifier)
                findNumLockMask();
            break;
        case PropertyNotify:
            if(event.xproperty.atom == m_netWmState)
                readWindowState();
            break;
        default:
            break;
    }
}

bool X11Window::isAutoRepeatRelease(const XKeyEvent& event)
{
    if(XEventsQueued(m_display, QueuedAfterReading) == 0)
        return false;
    XEvent next;
    XPeekEvent(m_display, &next);
    return next.type == KeyPress && next.xkey.keycode == event.keycode && next.xkey.time == event.time;
}

void X11Window::updateModifiers(unsigned int state)
{
    int modifiers = 0;
    if(state & ControlMask)
        modifiers |= Fw::KeyboardCtrlModifier;
    if(state & ShiftMask)
        modifiers |= Fw::KeyboardShiftModifier;
    if(state & Mod1Mask)
        modifiers |= Fw::KeyboardAltModifier;
    if(state & Mod4Mask)
        modifiers |= Fw::KeyboardMetaModifier;
    setModifiers(modifiers);
}

Fw::Key X11Window::translateKey(XKeyEvent& event)
{
    const KeySym keysym = XLookupKeysym(&event, 0);
    // Keypad digits are text while Num Lock is on (or held); with it off they are keys of their own.
    if(X11Keys::isKeypadNavigation(static_cast<uint32_t>(keysym))) {
        if((event.state & m_numLockMask) != 0 || isKeyPressed(Fw::KeyNumLock))
            return Fw::KeyUnknown;
        if(const Fw::Key key = X11Keys::keypadKey(static_cast<uint32_t>(keysym)))
            return key;
    }
    const auto it = m_keyMap.find(static_cast<int32_t>(keysym));
    return it == m_keyMap.end() ? Fw::KeyUnknown : it->second;
}

void X11Window::handleKey(XKeyEvent& event, bool press)
{
    // The state holds the modifiers from before this event; the modifier keys' own press or
    // release then adjusts them through pressKey and releaseKey.
    updateModifiers(event.state);
    const Fw::Key key = translateKey(event);
    if(!press) {
        releaseKey(key);
        return;
    }

    // Alt+F4 asks to close, as window managers do, and is no key.
    if(key == Fw::KeyF4 && (modifiers() & Fw::KeyboardAltModifier)) {
        if(m_onClose)
            m_onClose();
        return;
    }
    pressKey(key);

    char text[8];
    KeySym keysym = NoSymbol;
    const int length = XLookupString(&event, text, sizeof(text), &keysym, nullptr);
    // Control and Alt chords are commands, not typing; nor is Delete, whose DEL byte Xlib gives.
    if(length == 1 && (event.state & (ControlMask | Mod1Mask)) == 0 && keysym != XK_Delete)
        fireKeyText(static_cast<uint8_t>(text[0]));
}

void X11Window::handleButton(const XButtonEvent& event, bool press)
{
    updateModifiers(event.state);
    Fw::MouseButton button = Fw::MouseNoButton;
    switch(event.button) {
        case Button1: button = Fw::MouseLeftButton; break;
        case Button2: button = Fw::MouseMidButton; break;
        case Button3: button = Fw::MouseRightButton; break;
        case Button4:
        case Button5:
            if(press)
                fireMouseWheel(event.button == Button4 ? Fw::MouseWheelUp : Fw::MouseWheelDown);
            return;
        case 8: button = Fw::MouseXButton1; break;
        case 9: button = Fw::MouseXButton2; break;
        default: return;
    }
    if(press)
        pressMouseButton(button);
    else
        releaseMouseButton(button);
}

void X11Window::handleMotion(const XMotionEvent& event)
{
    updateModifiers(event.state);
    // While a button is held the pointer is grabbed and may report points outside the window.
    const Size size = getSize();
    const Point native(std::clamp(event.x, 0, std::max(size.width(), 0)), std::clamp(event.y, 0, std::max(size.height(), 0)));
    fireMouseMove(native);
}

void X11Window::handleConfigure(const XConfigureEvent& event)
{
    // Positions of a reparented window are relative to the frame: ask for the root's view.
    int x = event.x, y = event.y;
    Window child = 0;
    XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    m_position = Point(x, y);

    const Size size = clampSize({event.width, event.height});
    if(size == getSize())
        return;
    m_size = size;
    if(m_visible && m_onResize)
        m_onResize(size);
}

void X11Window::handleClientMessage(const XClientMessageEvent& event)
{
    if(event.message_type == m_wmProtocols && static_cast<Atom>(event.data.l[0]) == m_wmDeleteWindow) {
        if(m_onClose)
            m_onClose();
    }
}

void X11Window::readWindowState()
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if(XGetWindowProperty(m_display, m_window, m_netWmState, 0, 64, False, XA_ATOM, &type, &format, &count,
                          &remaining, &data) != Success)
        return;
    bool vertical = false, horizontal = false, fullscreen = false, hidden = false;
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for(unsigned long i = 0; data && format == 32 && i < count; ++i) {
        vertical |= atoms[i] == m_netWmStateMaximizedVert;
        horizontal |= atoms[i] == m_netWmStateMaximizedHorz;
        fullscreen |= atoms[i] == m_netWmStateFullscreen;
        hidden |= atoms[i] == m_netWmStateHidden;
    }
    if(data)
        XFree(data);
    // The property is ours until the window is mapped; only the manager's view counts after.
    if(m_hidden)
        return;
    m_maximized = vertical && horizontal;
    m_fullscreen = fullscreen;
    if(hidden)
        m_visible = false;
}
