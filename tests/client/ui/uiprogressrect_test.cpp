/*
 * Exercises UIProgressRect as a timer: its text, its steps, its lifetime when scripts drop or
 * destroy it, and the fan it draws. Time does not pass by itself here. A test sets the cached
 * clock with setMillis() and then polls the dispatcher, which runs the steps due at that moment,
 * so the two calls belong together in this order. Handlers written in Lua append to the global
 * `events`, and the tests compare that string as a whole to catch missing, extra or misordered
 * calls.
 */
#include <gtest/gtest.h>

#include "client/ui/uiprogressrect.h"
#include "foundation/dispatch/clock.h"
#include "foundation/zrml/zrmldocument.h"
#include "support/goldenimage.h"
#include "support/heldwidgets.h"
#include "support/widgettest.h"

using namespace widgettest;

namespace {

template<typename Base>
class ProgressScene : public ClientWidgetFixture<Base>
{
protected:
    // Puts the clock back to real time before the base cleans up, so that neither the clean-up nor
    // the next test runs on an invented time.
    void TearDown() override
    {
        g_clock.setCachedMicros(g_clock.realMicros());
        ClientWidgetFixture<Base>::TearDown();
    }
    // The clock counts microseconds, so 50000 milliseconds are stored as 50000000.
    static void setMillis(int64_t millis) { g_clock.setCachedMicros(millis * 1000); }
};

class UIProgressRectTest : public ProgressScene<::testing::Test>
{
protected:
    // The widget with handlers that log its events into the Lua global `events`.
    std::shared_ptr<UIProgressRect> timer()
    {
        // An update is logged as u, percent, remaining and elapsed milliseconds, the end as f. At
        // 100 of 1000 ms that reads "u10,900,100 "; %g leaves whole percents without decimals.
        const auto rect = make<UIProgressRect>(Rect(0, 0, 40, 40));
        lua(rect, "events = '' "
                  "function w:onProgressUpdate(p, r, e) events = events .. string.format('u%g,%d,%d ', p, r, e) end "
                  "function w:onProgressFinish() events = events .. 'f' end");
        return rect;
    }
    std::string events() const { return evalLua<std::string>("return events"); }
};

using UIProgressRectGoldenTest = ProgressScene<gltest::DrawPoolTest>;

} // namespace

TEST(UIProgressRectTexts, RemainingTimeHasFewerDecimalsAsItGrows)
{
    // Two decimals below a second, one below ten, none from there on. The range is chosen before
    // rounding: 999 is still under a second, so it rounds to 1.00s and not to 1.0s. Nothing left
    // gives an empty text.
    const std::pair<uint32_t, const char*> cases[] = {{0, ""}, {900, "0.90s"}, {999, "1.00s"}, {1000, "1.0s"},
                                                      {2550, "2.5s"}, {10000, "10s"}, {125400, "125s"}};
    for(const auto& [millis, text] : cases)
        EXPECT_EQ(UIProgressRect::timeText(millis), text) << millis;
}

TEST_F(UIProgressRectTest, ATimerWithoutDurationFinishesAtOnce)
{
    const auto rect = timer();
    // Everything happens inside start(), without a poll. The percent must not come from a division
    // by the duration, which is 0 here.
    lua(rect, "w:start()");
    EXPECT_EQ(events(), "u100,0,0 f");
    EXPECT_EQ(rect->getPercent(), 100.0f);
    EXPECT_EQ(rect->getText(), "");
}

TEST_F(UIProgressRectTest, ATimerTicksEveryTenthOfASecondUntilItEnds)
{
    // The clock is set before start(), which takes its starting moment from it.
    setMillis(50000);
    const auto rect = timer();
    lua(rect, "w:setDuration(1000) w:start()");
    EXPECT_EQ(rect->getText(), "1.0s");
    setMillis(50100);
    g_dispatcher.poll();
    EXPECT_EQ(rect->getText(), "0.90s");
    EXPECT_EQ(rect->getTimeElapsed(), 100u);
    // Nine more steps after the one above. The last, at 51000, reports 100 percent and then
    // finishes.
    for(int64_t now = 50200; now <= 51000; now += 100) {
        setMillis(now);
        g_dispatcher.poll();
    }
    // The first entry comes from start() itself, hence eleven updates for ten steps.
    EXPECT_EQ(events(), "u0,1000,0 u10,900,100 u20,800,200 u30,700,300 u40,600,400 u50,500,500 u60,400,600 "
                        "u70,300,700 u80,200,800 u90,100,900 u100,0,1000 f");
    EXPECT_EQ(rect->getText(), "");
    EXPECT_EQ(rect->getTimeElapsed(), 1000u);
}

TEST_F(UIProgressRectTest, ATimerThatScriptsLetGoRunsToItsEnd)
{
    setMillis(50000);
    // The widget has no parent and lives in a local variable, so after this chunk the script no
    // longer refers to it.
    evalLua<std::string>("events = '' local w = UIProgressRect.create() "
                         "function w:onProgressFinish() events = events .. 'f' end "
                         "w:setDuration(200) w:start() return ''");
    // Nothing else holds it once the widget's own pending tasks have run.
    g_dispatcher.poll();
    // Lua frees an object with a finaliser only in the cycle after the one that ran it, hence two
    // collections.
    evalLua<std::string>("collectgarbage() collectgarbage() return ''");
    for(int64_t now = 50100; now <= 50200; now += 100) {
        setMillis(now);
        g_dispatcher.poll();
    }
    EXPECT_EQ(events(), "f");
}

// A running timer destroyed (by its own handler or later) makes no further step: no update
// reaches the destroyed widget and nothing holds it once its pending step has passed.
TEST_F(UIProgressRectTest, ADestroyedTimerStopsAndLetsItsWidgetGo)
{
    // The first case is destroyed from outside after the step at 200, the second by its own
    // handler during that step. Both must leave the same log.
    const char* const destroys[] = {"", "if e >= 200 then self:destroy() end"};
    for(const char* inHandler : destroys) {
        SCOPED_TRACE(inHandler);
        setMillis(10000);
        evalLua<std::string>(std::string("events = '' progress = UIProgressRect.create() progress:setId('progress')"
                                         " function progress:onProgressUpdate(p, r, e) events = events .. e .. ' ' ") +
                             inHandler + " end progress:setDuration(1000) progress:start() return ''");
        setMillis(10100);
        g_dispatcher.poll();
        setMillis(10200);
        g_dispatcher.poll();
        // The global would keep the widget alive, so it is cleared along with the destruction.
        evalLua<std::string>("if not progress:isDestroyed() then progress:destroy() end progress = nil return ''");
        // Lets the moment of the step that was pending at the destruction pass; only then may
        // nothing hold the widget.
        setMillis(10300);
        g_dispatcher.poll();
        EXPECT_EQ(destroyedWidgetsStillHeld(), std::vector<std::string>());
        // Runs beyond 11000, when the timer would have ended, to show that no late step or finish
        // arrives.
        for(int64_t now = 10400; now <= 12000; now += 100) {
            setMillis(now);
            g_dispatcher.poll();
        }
        EXPECT_EQ(events(), "0 100 200 ");
    }
}

// start() from its own update handler restarts the one timer: a single chain of steps runs on
// from the restart, and the interrupted step schedules nothing of its own.
TEST_F(UIProgressRectTest, AStartFromTheUpdateHandlerLeavesOneChainOfSteps)
{
    setMillis(20000);
    const auto rect = timer();
    // Wraps the logging handler, so the update at 300 is logged before the restart. The
    // `restarted` flag limits this to once; otherwise the timer would start over at 300 each time
    // and never finish.
    lua(rect, "restarted = false local update = w.onProgressUpdate "
              "function w:onProgressUpdate(p, r, e) update(self, p, r, e) "
              "if e == 300 and not restarted then restarted = true self:start() end end "
              "w:setDuration(500) w:start()");
    for(int64_t now = 20100; now <= 21500; now += 100) {
        setMillis(now);
        g_dispatcher.poll();
    }
    // The restart logs its own u0 at 20300, and the steps then run from there to the end at 20800.
    // A surviving first chain would add entries between them.
    EXPECT_EQ(events(), "u0,500,0 u20,400,100 u40,300,200 u60,200,300 u0,500,0 u20,400,100 u40,300,200 "
                        "u60,200,300 u80,100,400 u100,0,500 f");
}

TEST_F(UIProgressRectTest, StopKeepsTheElapsedTime)
{
    setMillis(1000);
    const auto rect = timer();
    rect->setDuration(5000);
    rect->start();
    // Three step lengths pass before the poll, yet only one update follows: elapsed time is read
    // from the clock, not counted in steps. 300 of 5000 ms is 6 percent.
    setMillis(1300);
    g_dispatcher.poll();
    rect->stop();
    setMillis(4000);
    g_dispatcher.poll();
    EXPECT_EQ(rect->getTimeElapsed(), 300u);
    EXPECT_EQ(events(), "u0,5000,0 u6,4700,300 ");
}

TEST_F(UIProgressRectTest, LongTimersCountTheirPercentWithoutOverflow)
{
    setMillis(0);
    const auto rect = timer();
    rect->setDuration(50'000'000); // about 14 hours: elapsed * 100 passes 32 bits
    rect->start();
    setMillis(45'000'000);
    // No poll comes between, so only the restart can have set the percent: start() counts from 0
    // again.
    rect->stop();
    rect->start();
    EXPECT_EQ(rect->getPercent(), 0.0f);
    setMillis(45'000'100);
    g_dispatcher.poll();
    // 100 of 50000000 ms is 0.0002 percent, a value that whole-number arithmetic would turn into
    // 0.
    EXPECT_NEAR(rect->getPercent(), 0.0002f, 0.0001f);
    rect->stop();
    rect->setDuration(50'000'000);
    setMillis(0);
    rect->start();
    // 45000000 * 100 is 4500000000, above the 32-bit limit of 4294967295. Wrapped around, it would
    // give about 4 percent instead of 90.
    setMillis(45'000'000);
    g_dispatcher.poll();
    EXPECT_NEAR(rect->getPercent(), 90.0f, 0.01f);
}

TEST_F(UIProgressRectTest, PercentAndStyleKeys)
{
    const auto rect = timer();
    // Values outside 0 to 100 are brought to the nearer end instead of being refused.
    EXPECT_EQ(lua(rect, "w:setPercent(150) return w:getPercent()"), "100");
    EXPECT_EQ(lua(rect, "w:setPercent(-5) return w:getPercent()"), "0");
    rect->parseCustomStyle(ZRMLDocument::parseText("P\n  percent: 40\n  duration: 2500\n  percent-reverse: true\n"
                                                   "  show-time: false\n",
                                                   "test")
                               ->at("P"));
    EXPECT_EQ(rect->getPercent(), 40.0f);
    EXPECT_EQ(rect->getDuration(), 2500u);
    EXPECT_TRUE(rect->isPercentReverse());
    rect->start();
    EXPECT_EQ(rect->getText(), "") << "the time is not shown";
    // The text appears at once, without waiting for the next step.
    rect->showTime(true);
    EXPECT_EQ(rect->getText(), "2.5s");
}

TEST_F(UIProgressRectGoldenTest, TheFanFillsTheRestOrTheDonePart)
{
    // Draws two rows of five, the upper one normal and the lower one reversed, with the columns 40
    // pixels apart and the rows 50.
    const float percents[] = {0.0f, 10.0f, 30.0f, 55.0f, 95.0f};
    for(int reverse = 0; reverse < 2; ++reverse) {
        for(int i = 0; i < 5; ++i) {
            const auto rect = make<UIProgressRect>(Rect(4 + i * 40, 4 + reverse * 50, 36, 40));
            rect->setBackgroundColor(Color(0, 160, 255));
            rect->setPercentReverse(reverse == 1);
            rect->setPercent(percents[i]);
        }
    }
    show(m_widgets);
    EXPECT_TRUE(golden::matches(screen(), "tests/client/ui/golden/progressrects.png", 2));
    // Both probes are at the centre of the first 36 x 40 widget in their row. Blue tells filled
    // from empty, as the fill colour has 255 there.
    EXPECT_EQ(pixel(4 + 18, 4 + 20).b, 255) << "percent 0 fills everything";
    EXPECT_EQ(pixel(4 + 18, 54 + 20).b, 0) << "reversed, percent 0 fills nothing";
}
