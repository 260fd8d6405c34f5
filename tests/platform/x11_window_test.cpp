/*
 * Drives the window from outside, through xdotool, xclip, raw Xlib requests and a second X
 * connection, and checks what its callbacks and getters report. Input takes the full route from
 * the X server through the fixture's pump into the recorded events, so a test acts first, then
 * pumps until the last effect it expects has shown up, and then looks at the rest. The tests share
 * one X server, so those that change its keyboard state put it back before they end. Text crosses
 * two encodings on the way: Latin-1 on the window's side, UTF-8 towards other clients.
 */
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "support/tempdir.h"
#include "x11_windowfixture.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>

namespace {

// Keys are compared by the upper-case letter's code, whether or not Shift is held.
constexpr uint8_t KeyB = 'B';

TEST_F(X11WindowTest, OpensWithAWorkingGLContextAndLatin1Title)
{
    EXPECT_EQ(window().getPlatformType(), "X11-GLX");
    EXPECT_EQ(window().getSize(), Size(600, 480));
    EXPECT_EQ(window().getDisplaySize(), Size(1280, 1024));
    // glGetString gives null when no context is current, so this shows that the context works on
    // this thread.
    ASSERT_NE(glGetString(GL_VERSION), nullptr);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    window().swapBuffers();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    window().setVerticalSync(true);
    EXPECT_TRUE(window().isVerticalSync());
    window().setVerticalSync(false);

    // The byte 0xe9 is e-acute in Latin-1. The modern title property must hold it as the UTF-8
    // pair 0xc3 0xa9, while the older one read by XFetchName keeps the single byte.
    window().setTitle("caf\xe9");
    std::vector<char> title;
    ASSERT_NO_FATAL_FAILURE(readProperty("_NET_WM_NAME", AnyPropertyType, 64, title));
    EXPECT_EQ(std::string(title.begin(), title.end()), "caf\xc3\xa9");
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(display(), native(), &name));
    EXPECT_EQ(std::string(name), "caf\xe9");
    // Xlib allocated the name and the caller has to free it.
    XFree(name);
}

TEST_F(X11WindowTest, KeysReachTheCallbackWithTheirCodesAndText)
{
    xdotool({"key", "F6"});
    xdotool({"type", "a"});
    xdotool({"key", "shift+b"});
    // The release of B is the last event asked for, so once it is recorded the earlier keys are in
    // the list too.
    ASSERT_TRUE(pumpUntil([this] { return sawKey(Fw::KeyUpInputEvent, KeyB); }));
    EXPECT_TRUE(sawKey(Fw::KeyDownInputEvent, Fw::KeyF6));
    EXPECT_TRUE(sawKey(Fw::KeyUpInputEvent, Fw::KeyF6));
    EXPECT_TRUE(sawKey(Fw::KeyDownInputEvent, Fw::KeyA));
    EXPECT_EQ(typed(), "aB");
    for(const Recorded& e : events) {
        if(e.type == Fw::KeyDownInputEvent && e.key == KeyB) {
            EXPECT_EQ(e.modifiers, Fw::KeyboardShiftModifier);
        }
    }
    EXPECT_FALSE(window().isKeyPressed(Fw::KeyF6));

    // Tab and Delete are keys but no text.
    for(const auto& [name, key] : {std::pair<std::string, uint8_t>{"Tab", Fw::KeyTab}, {"Delete", Fw::KeyDelete}}) {
        // Without this, text typed by the round before would count against this key.
        events.clear();
        xdotool({"key", name});
        ASSERT_TRUE(pumpUntil([&] { return sawKey(Fw::KeyUpInputEvent, key); })) << name;
        EXPECT_EQ(typed(), "") << name;
    }
}

TEST_F(X11WindowTest, RemappedKeyboardTypesLatin1Text)
{
    // Give a spare keycode the e-acute keysym, as input methods and xdotool do for a moment.
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(display(), &minCode, &maxCode);
    KeyCode spare = 0;
    // Searches downwards for a keycode with no symbol. Zero can mean "none found yet" because X
    // keycodes start at 8.
    for(int code = maxCode; code >= minCode && !spare; --code) {
        if(XkbKeycodeToKeysym(display(), static_cast<KeyCode>(code), 0, 0) == NoSymbol)
            spare = static_cast<KeyCode>(code);
    }
    ASSERT_NE(spare, 0);
    KeySym eacute = XK_eacute;
    XChangeKeyboardMapping(display(), spare, 1, &eacute, 1);
    XSync(display(), False);
    // sendKey finds the keycode from the keysym, so this connection's own table has to show the
    // new mapping first. The wait is at most two seconds.
    pumpUntil([spare] { return XKeysymToKeycode(display(), XK_eacute) == spare; }, 2000);

    sendKey(XK_eacute, 0, true);
    sendKey(XK_eacute, 0, false);
    EXPECT_TRUE(pumpUntil([this] { return typed() == "\xe9"; })) << typed();

    KeySym none = NoSymbol;
    // The mapping belongs to the server, which outlives this test, so the spare keycode is emptied
    // again.
    XChangeKeyboardMapping(display(), spare, 1, &none, 1);
    XSync(display(), False);
}

TEST_F(X11WindowTest, KeypadGivesKeysWithNumLockOffAndTextWithItOn)
{
    xdotool({"key", "KP_Home"});
    // The key comes from the keypad's Home symbol, yet is reported as the digit key 7 of the
    // keypad, with no text.
    ASSERT_TRUE(pumpUntil([this] { return sawKey(Fw::KeyUpInputEvent, Fw::KeyNumpad7); }));
    EXPECT_TRUE(sawKey(Fw::KeyDownInputEvent, Fw::KeyNumpad7));
    EXPECT_EQ(typed(), "");

    // With Num Lock on (Mod2 in the state, as the server reports it) the same key is text only.
    // Sent directly: xdotool would toggle Num Lock itself to reach the digit.
    events.clear();
    sendKey(XK_KP_Home, Mod2Mask, true);
    sendKey(XK_KP_Home, Mod2Mask, false);
    ASSERT_TRUE(pumpUntil([this] { return typed() == "7"; }));
    // Neither a key down nor a key up may be recorded here; otherwise the digit would act both as
    // a key and as text.
    for(const Recorded& e : events)
        EXPECT_EQ(e.type, Fw::KeyTextInputEvent) << int(e.key);
}

TEST_F(X11WindowTest, HeldKeyRepeatsOnTheClockNotOnTheServer)
{
    xdotool({"keydown", "a"});
    // Each comparison adds 0 or 1. Four repeats are enough to check below that their tick values
    // rise.
    ASSERT_TRUE(pumpUntil([this] {
        int presses = 0;
        for(const Recorded& e : events)
            presses += e.type == Fw::KeyPressInputEvent;
        return presses >= 4;
    }));
    xdotool({"keyup", "a"});
    ASSERT_TRUE(pumpUntil([this] { return sawKey(Fw::KeyUpInputEvent, Fw::KeyA); }));
    int downs = 0;
    // Starts below zero so that a first repeat at 0 ticks passes; each later one must be greater
    // than the one before.
    int32_t lastTicks = -1;
    for(const Recorded& e : events) {
        downs += e.type == Fw::KeyDownInputEvent;
        if(e.type == Fw::KeyPressInputEvent) {
            EXPECT_GT(e.repeatTicks, lastTicks);
            lastTicks = e.repeatTicks;
        }
    }
    // The server may send further presses for a held key; they must not show up as further key
    // downs.
    EXPECT_EQ(downs, 1);
}

TEST_F(X11WindowTest, AltF4AsksToCloseAndIsNoKey)
{
    xdotool({"key", "alt+F4"});
    // The close callback has run exactly once, and the F4 press must not also reach the input
    // callback.
    ASSERT_TRUE(pumpUntil([this] { return closes == 1; }));
    EXPECT_FALSE(sawKey(Fw::KeyDownInputEvent, Fw::KeyF4));
}

TEST_F(X11WindowTest, DeleteWindowMessageAsksToClose)
{
    // Sent the way a window manager does, from another client.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = native();
    // Atoms are numbered by the server, not by the connection, so the values interned here mean
    // the same to the window under test.
    event.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(other, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(other, native(), False, NoEventMask, &event);
    // Closing the connection also sends out what is still buffered, so no separate flush is
    // needed.
    XCloseDisplay(other);
    ASSERT_TRUE(pumpUntil([this] { return closes == 1; }));
}

TEST_F(X11WindowTest, MouseButtonsWheelAndMovement)
{
    const std::string id = std::to_string(native());
    // The pointer stays at this point for the whole table below, which is why every case expects
    // the position (100, 50).
    xdotool({"mousemove", "--window", id, "100", "50"});
    ASSERT_TRUE(pumpUntil([] { return g_window.getMousePosition() == Point(100, 50); }));

    // One X button number and the event it must turn into. X reports the wheel as buttons 4 and 5,
    // so these two must come out as wheel events with a direction, not as presses.
    struct Case
    {
        const char* xButton;
        uint8_t type;
        uint8_t button;
        uint8_t wheel;
    };
    const Case cases[] = {
        {"1", Fw::MousePressInputEvent, Fw::MouseLeftButton, Fw::MouseNoWheel},
        {"2", Fw::MousePressInputEvent, Fw::MouseMidButton, Fw::MouseNoWheel},
        {"3", Fw::MousePressInputEvent, Fw::MouseRightButton, Fw::MouseNoWheel},
        {"4", Fw::MouseWheelInputEvent, Fw::MouseMidButton, Fw::MouseWheelUp},
        {"5", Fw::MouseWheelInputEvent, Fw::MouseMidButton, Fw::MouseWheelDown},
        {"8", Fw::MousePressInputEvent, Fw::MouseXButton1, Fw::MouseNoWheel},
        {"9", Fw::MousePressInputEvent, Fw::MouseXButton2, Fw::MouseNoWheel},
    };
    for(const Case& c : cases) {
        // find returns the oldest match, so events from the case before have to go first.
        events.clear();
        xdotool({"click", c.xButton});
        ASSERT_TRUE(pumpUntil([&] { return find(c.type) != nullptr; })) << c.xButton;
        const Recorded* e = find(c.type);
        EXPECT_EQ(e->mouseButton, c.button) << c.xButton;
        EXPECT_EQ(e->wheelDirection, c.wheel) << c.xButton;
        EXPECT_EQ(e->mousePosition, Point(100, 50)) << c.xButton;
        // Wheel steps are not followed by a wait for a release; presses are, and the release must
        // name the same button.
        if(c.type == Fw::MousePressInputEvent) {
            ASSERT_TRUE(pumpUntil([&] { return find(Fw::MouseReleaseInputEvent) != nullptr; })) << c.xButton;
            EXPECT_EQ(find(Fw::MouseReleaseInputEvent)->mouseButton, c.button);
        }
    }
    // Dragged out of the window, the grabbed pointer reports points clamped to its edges.
    events.clear();
    // While a button is held the X server keeps sending motion to the window the press began in,
    // even outside it.
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", "0", "0"});
    ASSERT_TRUE(pumpUntil([] { return g_window.getMousePosition() == Point(0, 0); }));
    xdotool({"mousemove", "1279", "1023"});
    // Without --window the coordinates are those of the screen. Its last pixel (1279, 1023) is
    // clamped to the window's size, so the far edge is 600 and 480, not 599 and 479.
    ASSERT_TRUE(pumpUntil([] { return g_window.getMousePosition() == Point(600, 480); }));
    xdotool({"mouseup", "1"});

    // Released buttons clear once the dispatcher has run.
    EXPECT_TRUE(pumpUntil([] { return !g_window.isMouseButtonPressed(Fw::MouseNoButton); }));
}

TEST_F(X11WindowTest, FocusLossReleasesHeldKeys)
{
    xdotool({"keydown", "z"});
    ASSERT_TRUE(pumpUntil([] { return g_window.isKeyPressed(Fw::KeyZ); }));

    const Window other = XCreateSimpleWindow(display(), DefaultRootWindow(display()), 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(display(), other);
    // Focus can be given only to a viewable window, so the mapping has to reach the server before
    // the focus request.
    XSync(display(), False);
    XSetInputFocus(display(), other, RevertToParent, CurrentTime);
    ASSERT_TRUE(pumpUntil([] { return !g_window.hasFocus(); }));
    // The key is still down on the server, so this release must come from the window itself when
    // it loses focus.
    EXPECT_TRUE(sawKey(Fw::KeyUpInputEvent, Fw::KeyZ));
    EXPECT_FALSE(g_window.isKeyPressed(Fw::KeyZ));
    EXPECT_EQ(g_window.getKeyboardModifiers(), 0);
    // Lets the key go on the shared server, so that the next test does not start with it held.
    xdotool({"keyup", "z"});
    XDestroyWindow(display(), other);
}

TEST_F(X11WindowTest, ServerSizesAreClampedAndResizeKeepsTheMinimum)
{
    // Goes straight to the server, past the window's own resize. Width 10 is raised to 32 and
    // height 5000 is cut to 4320.
    XResizeWindow(display(), native(), 10, 5000);
    ASSERT_TRUE(pumpUntil([] { return g_window.getSize() == Size(32, 4320); }));
    ASSERT_FALSE(resizes.empty());
    EXPECT_EQ(resizes.back(), Size(32, 4320));

    resizes.clear();
    window().resize({500, 600}); // below the 600 x 480 minimum in width
    window().resize({700, 500});
    ASSERT_TRUE(pumpUntil([this] { return !resizes.empty(); }));
    // The list was emptied before the two calls, so 700 x 500 in front means that the 500-wide
    // request led to no resize, although its height was large enough.
    EXPECT_EQ(resizes.front(), Size(700, 500));
}

TEST_F(X11WindowTest, ClipboardRoundTripsWithAnotherClient)
{
    window().setClipboardText("caf\xe9");
    // The window answers xclip from its poll, so xclip has to run on another thread while this one
    // pumps; waiting for it here would block both.
    auto reading = std::async(std::launch::async, [] {
        return runProcess("/usr/bin/xclip", {"-selection", "clipboard", "-o"});
    });
    // A zero wait just asks whether the result is there and does not hold up the pump.
    ASSERT_TRUE(pumpUntil([&] { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(reading.get().out, "caf\xc3\xa9");
    EXPECT_EQ(window().getClipboardText(), "caf\xe9");

    // Another owner's text comes back as Latin-1 with what does not fit dropped.
    TempDir dir;
    // The text holds i-diaeresis, which fits Latin-1 as 0xef, and the euro sign, which has no
    // place there and vanishes, leaving the space and the exclamation mark.
    const auto file = dir.write("paste.txt", "na\xc3\xafve \xe2\x82\xac!");
    auto serving = std::async(std::launch::async, [&] {
        // -quiet keeps xclip in the foreground and -loops 1 lets it exit after serving the paste,
        // so that its exit code can be collected below.
        return runProcess("/usr/bin/xclip", {"-selection", "clipboard", "-i", "-quiet", "-loops", "1", file.string()});
    });
    const Atom clipboard = XInternAtom(display(), "CLIPBOARD", False);
    // Until xclip has taken the selection over, a read would still give the window's own text from
    // above.
    ASSERT_TRUE(pumpUntil([&] {
        const Window owner = XGetSelectionOwner(display(), clipboard);
        return owner != None && owner != native();
    }));
    EXPECT_EQ(window().getClipboardText(), "na\xefve !");
    EXPECT_EQ(serving.get().exitCode, 0);
}

TEST_F(X11WindowTest, ClipboardReadFromAnotherThreadIsAnsweredByTheMainThread)
{
    window().setClipboardText("abc");
    auto reading = std::async(std::launch::async, [] { return g_window.getClipboardText(); });
    // The reader depends on this thread's passes, so calling get before the result is ready would
    // leave both waiting.
    ASSERT_TRUE(pumpUntil([&] { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(reading.get(), "abc");
}

TEST_F(X11WindowTest, ClipboardTextComesBackWithoutControlCharacters)
{
    // Set by this window, read back by it: control characters other than tab, line feed and
    // carriage return, and the codes 128 to 159, are dropped, as from another client's text.
    window().setClipboardText("a\x01\tb\n\rc\x1f\x7f\x80\x9f\xa0\xff");
    // Code 0x7f stays. Of the high codes, 0x80 and 0x9f go as the two ends of the dropped range,
    // and 0xa0, just above it, stays.
    EXPECT_EQ(window().getClipboardText(), "a\tb\n\rc\x7f\xa0\xff");
}

TEST_F(X11WindowTest, StatesAskedForWhileHiddenAreHandedToTheManagerOnShow)
{
    window().hide();
    ASSERT_TRUE(pumpUntil([] { return !g_window.isVisible(); }));
    window().maximize();
    window().setFullscreen(true);
    // The getters already give the requested states, before the window is shown again.
    EXPECT_TRUE(window().isMaximized());
    EXPECT_TRUE(window().isFullscreen());
    window().show();
    ASSERT_TRUE(pumpUntil([] { return g_window.isVisible(); }));

    std::vector<Atom> states;
    ASSERT_NO_FATAL_FAILURE(readProperty("_NET_WM_STATE", XA_ATOM, 16, states));
    std::vector<std::string> names;
    for(const Atom state : states) {
        // Xlib allocates each name; it is copied into the vector and then freed.
        char* name = XGetAtomName(display(), state);
        names.emplace_back(name);
        XFree(name);
    }
    // Vectors compare element by element, so the order of the states counts as well, and an extra
    // state would fail the test.
    EXPECT_EQ(names, (std::vector<std::string>{"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                                               "_NET_WM_STATE_FULLSCREEN"}));
}

} // namespace
