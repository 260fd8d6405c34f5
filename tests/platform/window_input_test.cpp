/*
 * Drives the window's input handling without a real window: keys, repeats, modifiers, mouse and
 * listeners. Tests call the press, release and move methods directly, and the fixture's callback
 * records the events that come out. Time moves only when a test sets the cached clock, which makes
 * repeats exact. Some mouse state changes only when the global dispatcher is polled, so that test
 * initialises it first.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "support/nullwindow.h"

namespace {

// Key repeats run on each poll; time comes from the cached clock.
class FakeWindow : public NullWindow
{
public:
    void poll() override { processKeyRepeats(); }
    // Counts the calls, so a test can tell a real change of density from a repeated value.
    void updateDisplayDensity() override { ++densityUpdates; }

    using PlatformWindow::fireMouseMove;
    using PlatformWindow::notifyInputListeners;
    using PlatformWindow::pressMouseButton;
    using PlatformWindow::releaseMouseButton;

    int densityUpdates = 0;
};

struct Seen
{
    uint8_t type;
    uint8_t key;
    int32_t repeatTicks;
    // Comparing whole vectors with EXPECT_EQ needs this, and the stream operator below makes a
    // failed comparison readable.
    bool operator==(const Seen&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Seen& s)
    {
        // The casts matter: a uint8_t would be printed as a character instead of a number.
        return out << "{type " << int(s.type) << ", key " << int(s.key) << ", ticks " << s.repeatTicks << "}";
    }
};

class WindowInputTest : public ::testing::Test
{
protected:
    // Keeps modifiers in a list of their own, so the expected event lists need not mention them.
    void SetUp() override
    {
        window.setInputEventCallback([this](const InputEvent& event) {
            seen.push_back({event.type, event.key, event.repeatTicks});
            modifiersSeen.push_back(event.modifiers);
        });
    }

    // The clock counts in microseconds, the tests in milliseconds.
    void at(int64_t millis) { g_clock.setCachedMicros(millis * 1000); }
    void pollAt(int64_t millis)
    {
        at(millis);
        window.poll();
    }

    // Set before the window exists: its repeat timer starts on the cached clock.
    struct StartClock
    {
        StartClock() { g_clock.setCachedMicros(1000 * 1000); }
    } startClock;
    // Must stay below startClock: members are constructed in the order of their declaration, and
    // the window has to find the clock already at 1000 ms.
    FakeWindow window;
    std::vector<Seen> seen;
    std::vector<int32_t> modifiersSeen;
};

constexpr uint8_t Down = Fw::KeyDownInputEvent;
constexpr uint8_t Press = Fw::KeyPressInputEvent;
constexpr uint8_t Up = Fw::KeyUpInputEvent;

// The key goes down at 1000. The polls at 1010 and 1020 come too early and the one at 1030
// repeats. At 1045 only 15 ms have passed since that repeat, at 1061 it is 31 ms. Ticks count from
// the first press, hence 30 and then 61. The second press and the second release add no event.
TEST_F(WindowInputTest, HeldKeyRepeatsOnItsDelayAndIgnoresNativeRepeat)
{
    window.pressKey(Fw::KeyA);
    window.pressKey(Fw::KeyA); // native auto-repeat
    pollAt(1010);
    pollAt(1020);
    pollAt(1030);
    pollAt(1045);
    pollAt(1061);
    window.releaseKey(Fw::KeyA);
    window.releaseKey(Fw::KeyA);

    const std::vector<Seen> expected{{Down, Fw::KeyA, 0}, {Press, Fw::KeyA, 0}, {Press, Fw::KeyA, 30},
                                     {Press, Fw::KeyA, 61}, {Up, Fw::KeyA, 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(window.isKeyPressed(Fw::KeyA));
}

TEST_F(WindowInputTest, RepeatPassRunsAtMostEveryTwoMilliseconds)
{
    // With no delay every repeat pass yields one press event, so the number of events equals the
    // number of passes.
    window.setKeyDelay(Fw::KeySpace, 0);
    window.pressKey(Fw::KeySpace);
    // Drops the KeyDown and KeyPress of the press itself, leaving only repeats to count.
    seen.clear();
    for(int64_t t = 1001; t <= 1008; ++t)
        pollAt(t);
    // The timer was restarted at 1000: passes run at 1002, 1004, 1006 and 1008.
    EXPECT_EQ(seen.size(), 4u);
}

// Key codes arrive as plain numbers, so the window must check them before using them. Codes 0 and
// 151 produce no event, and asking about 200 simply gives false.
TEST_F(WindowInputTest, OutOfRangeKeysAreIgnored)
{
    window.setKeyDelay(151, 0);
    EXPECT_FALSE(window.isKeyPressed(200));
    window.pressKey(0);
    window.pressKey(151);
    EXPECT_TRUE(seen.empty());
}

// Modifier keys send no events and do not count as pressed keys; they only show in the modifier
// bits. Ctrl sets two bits, 16 + 1 = 17, and its release must clear both.
TEST_F(WindowInputTest, ModifierKeysOnlyChangeModifierBits)
{
    struct Case
    {
        uint8_t key;
        int bits;
    };
    for(const Case& c : {Case{Fw::KeyCtrl, 17}, Case{Fw::KeyAlt, 2}, Case{Fw::KeyShift, 4}, Case{Fw::KeyMeta, 8}}) {
        window.pressKey(c.key);
        EXPECT_EQ(window.getKeyboardModifiers(), c.bits) << int(c.key);
        EXPECT_FALSE(window.isKeyPressed(c.key));
        window.releaseKey(c.key);
        EXPECT_EQ(window.getKeyboardModifiers(), 0) << int(c.key);
    }
    EXPECT_TRUE(seen.empty());

    window.pressKey(Fw::KeyShift);
    window.pressKey(Fw::KeyZ);
    // The modifier reaches the callback with the next ordinary key: Z's event carries Shift's bit,
    // 4.
    EXPECT_EQ(modifiersSeen.back(), 4);
}

// Keypad 7 goes down before keypad 3, yet the releases are expected by ascending code, 144 and
// then 148. Num Lock's own release, code 18, comes last.
TEST_F(WindowInputTest, ReleasingNumLockReleasesHeldKeypadKeysFirst)
{
    window.pressKey(Fw::KeyNumLock);
    window.pressKey(Fw::KeyNumpad7);
    window.pressKey(Fw::KeyNumpad3);
    seen.clear();
    window.releaseKey(Fw::KeyNumLock);
    const std::vector<Seen> expected{{Up, 144, 0}, {Up, 148, 0}, {Up, 18, 0}};
    EXPECT_EQ(seen, expected);
}

// Keys are released by ascending code, not in the order they were pressed. Ctrl and the mouse
// button add nothing to the list, but their state must be cleared as well.
TEST_F(WindowInputTest, FocusLossReleasesKeysInAscendingOrder)
{
    window.pressKey(Fw::KeyZ);
    window.pressKey(Fw::KeyNumLock);
    window.pressKey(Fw::KeyNumpad1);
    window.pressKey(Fw::KeyEscape);
    window.pressKey(Fw::KeyCtrl);
    window.pressMouseButton(Fw::MouseRightButton);
    seen.clear();

    window.releaseAllKeys();

    // Num Lock's release takes the keypad key with it before its own KeyUp.
    const std::vector<Seen> expected{{Up, Fw::KeyEscape, 0}, {Up, Fw::KeyNumpad1, 0}, {Up, Fw::KeyNumLock, 0},
                                     {Up, Fw::KeyZ, 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(window.getKeyboardModifiers(), 0);
    // Asking about MouseNoButton means asking whether any button is held. Here the answer is false
    // without a dispatcher poll, unlike after a single button release.
    EXPECT_FALSE(window.isMouseButtonPressed(Fw::MouseNoButton));
}

// The window keeps the key state itself, so it must change even when nobody receives the events.
TEST_F(WindowInputTest, WithoutCallbackKeyStatesStillChange)
{
    window.setInputEventCallback(nullptr);
    window.pressKey(Fw::KeyF6);
    EXPECT_TRUE(window.isKeyPressed(Fw::KeyF6));
    window.releaseKey(Fw::KeyF6);
    EXPECT_FALSE(window.isKeyPressed(Fw::KeyF6));
}

// The release event is sent at once, but the button still counts as held during the callback and
// after it. The state is cleared by work queued on the dispatcher, so it changes only at the next
// poll.
TEST_F(WindowInputTest, MouseReleaseClearsTheButtonOnlyOnTheDispatcher)
{
    g_dispatcher.init();
    bool heldDuringRelease = false;
    window.setInputEventCallback([&](const InputEvent& event) {
        if(event.type == Fw::MouseReleaseInputEvent)
            heldDuringRelease = window.isMouseButtonPressed(event.mouseButton);
    });
    window.pressMouseButton(Fw::MouseXButton1);
    EXPECT_TRUE(window.isMouseButtonPressed(Fw::MouseNoButton));
    EXPECT_TRUE(window.isMouseButtonPressed(Fw::MouseXButton1));
    EXPECT_FALSE(window.isMouseButtonPressed(Fw::MouseLeftButton));

    window.releaseMouseButton(Fw::MouseXButton1);
    EXPECT_TRUE(heldDuringRelease);
    EXPECT_TRUE(window.isMouseButtonPressed(Fw::MouseXButton1));
    g_dispatcher.poll();
    EXPECT_FALSE(window.isMouseButtonPressed(Fw::MouseXButton1));
}

// Positions are divided by the density and cut to whole numbers: {201, 100} at 2.0 becomes (100,
// 50). The delta is taken between scaled positions, so from (40, 30) it is (60, 20).
TEST_F(WindowInputTest, MouseMoveUsesDisplayDensityAndCarriesDelta)
{
    Point delta;
    window.setInputEventCallback([&](const InputEvent& event) { delta = event.mouseDelta; });
    window.fireMouseMove({40, 30});
    window.setDisplayDensity(2.0f);
    window.fireMouseMove({201, 100});
    EXPECT_EQ(window.getMousePosition(), Point(100, 50));
    EXPECT_EQ(delta, Point(60, 20));

    // A density of zero must not be used as a divisor; the position is then taken unscaled.
    window.setDisplayDensity(0.0f);
    window.fireMouseMove({30, 40});
    EXPECT_EQ(window.getMousePosition(), Point(30, 40));
}

TEST_F(WindowInputTest, SameDisplayDensityDoesNotNotify)
{
    window.setDisplayDensity(1.0f);
    EXPECT_EQ(window.densityUpdates, 0);
    window.setDisplayDensity(1.5f);
    window.setDisplayDensity(1.5f);
    EXPECT_EQ(window.densityUpdates, 1);
}

// Listeners run in the order they were added. Passing false reaches them only while a modifier is
// held: the first such call adds nothing, the one made with Shift down adds a second "ab".
TEST_F(WindowInputTest, ListenersHearKeyEventsAndModifiedEventsInOrder)
{
    std::string order;
    window.addInputListener([&](const InputEvent&) { order += 'a'; });
    window.addInputListener([&](const InputEvent&) { order += 'b'; });
    window.notifyInputListeners(false);
    EXPECT_EQ(order, "");
    window.notifyInputListeners(true);
    EXPECT_EQ(order, "ab");
    window.pressKey(Fw::KeyShift);
    window.notifyInputListeners(false);
    EXPECT_EQ(order, "abab");
}

} // namespace
