#include <atomic>
#include <algorithm>
#include <barrier>
#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/stats/stats.h"
#include "support/logsince.h"

namespace {

using Trace = std::vector<std::string>;

void setClockMillis(int64_t millis)
{
    g_clock.setCachedMicros(millis * 1000);
}

// A dispatcher case: what is queued first, then polls at given clock values, each with what it
// must run. Runs are named in a trace so that order and timing are both checked.
struct PollStep
{
    int64_t clockMillis;
    Trace expectedRuns;
    std::function<void(EventDispatcher&, Trace&)> beforePoll = nullptr;
};

struct DispatcherCase
{
    const char* name;
    std::function<void(EventDispatcher&, Trace&)> queue;
    std::vector<PollStep> polls;
};

void PrintTo(const DispatcherCase& c, std::ostream* os)
{
    *os << c.name;
}

auto record(Trace& trace, std::string name)
{
    return [&trace, name = std::move(name)] { trace.push_back(name); };
}

constexpr int64_t SignedWrapMillis = int64_t{1} << 31;

const DispatcherCase dispatcherCases[] = {
    {"an event queued inside a poll runs at the next poll",
     [](EventDispatcher& d, Trace& t) {
         d.addEvent([&d, &t] {
             t.push_back("A");
             d.addEvent(record(t, "B"));
         });
     },
     {{0, {"A"}}, {0, {"B"}}, {0, {}}}},
    {"a zero-delay timer made inside a poll runs at the next poll",
     [](EventDispatcher& d, Trace& t) {
         d.addEvent([&d, &t] {
             t.push_back("A");
             d.scheduleEvent(record(t, "T"), 0);
         });
     },
     {{0, {"A"}}, {0, {"T"}}}},
    {"deferred events made inside a poll, also by deferred events, run in that poll",
     [](EventDispatcher& d, Trace& t) {
         d.addEvent([&d, &t] {
             t.push_back("A");
             d.deferEvent([&d, &t] {
                 t.push_back("D1");
                 d.deferEventEx("Chained", record(t, "D2"));
             });
         });
     },
     {{0, {"A", "D1", "D2"}}, {0, {}}}},
    {"a poll runs events, then due timers, then deferred events",
     [](EventDispatcher& d, Trace& t) {
         d.deferEvent(record(t, "D"));
         d.scheduleEvent(record(t, "T"), -5);
         d.addEvent(record(t, "E"));
     },
     {{0, {"E", "T", "D"}}}},
    {"equal due times run first in, first out, also across polls",
     [](EventDispatcher& d, Trace& t) {
         d.scheduleEvent(record(t, "A"), 100);
         d.scheduleEvent(record(t, "B"), 100);
         d.scheduleEvent(record(t, "C"), 20);
     },
     {{19, {}},
      {20, {"C"}},
      {50, {}, [](EventDispatcher& d, Trace& t) { d.scheduleEvent(record(t, "Late"), 50); }},
      {100, {"A", "B", "Late"}}}},
    {"a 100 ms cycle polled 250 ms late catches up one run per poll",
     [](EventDispatcher& d, Trace& t) { d.cycleEvent(record(t, "C"), 100); },
     {{350, {"C"}}, {350, {"C"}}, {350, {"C"}}, {350, {}}, {399, {}}, {400, {"C"}}}},
    {"events cancelled before their first run never run",
     [](EventDispatcher& d, Trace& t) {
         d.addEvent(record(t, "E"))->cancel();
         d.scheduleEvent(record(t, "T"), 10)->cancel();
         d.cycleEvent(record(t, "C"), 10)->cancel();
     },
     {{0, {}}, {10, {}}, {20, {}}}},
    {"a cycle event that cancels itself from its own run stops",
     [](EventDispatcher& d, Trace& t) {
         // The callback holds its own event; cancelling releases the callback and so the loop.
         struct Self { ScheduledEventPtr event; int runs = 0; };
         auto self = std::make_shared<Self>();
         self->event = d.cycleEvent(
             [&t, self] {
                 if(++self->runs == 2)
                     self->event->cancel();
                 // Still reads its captures after cancelling itself.
                 t.push_back("C" + std::to_string(self->runs));
             },
             10);
     },
     {{10, {"C1"}}, {20, {"C2"}}, {30, {}}, {40, {}}}},
    {"timers due after the 32-bit wrap of the clock do not hold earlier ones back",
     [](EventDispatcher& d, Trace& t) {
         setClockMillis(SignedWrapMillis - 10);
         d.scheduleEvent(record(t, "AfterWrap"), 20);
         d.scheduleEvent(record(t, "BeforeWrap"), 5);
     },
     {{SignedWrapMillis - 5, {"BeforeWrap"}}, {SignedWrapMillis + 9, {}}, {SignedWrapMillis + 10, {"AfterWrap"}}}},
};

class DispatcherCases : public testing::TestWithParam<DispatcherCase>
{};

TEST_P(DispatcherCases, RunsWhatIsDueInOrder)
{
    const DispatcherCase& c = GetParam();
    setClockMillis(0);
    EventDispatcher dispatcher;
    dispatcher.init();
    Trace trace;
    c.queue(dispatcher, trace);

    for(std::size_t i = 0; i < c.polls.size(); ++i) {
        const PollStep& step = c.polls[i];
        setClockMillis(step.clockMillis);
        if(step.beforePoll)
            step.beforePoll(dispatcher, trace);
        trace.clear();
        dispatcher.poll();
        EXPECT_EQ(trace, step.expectedRuns) << c.name << ", poll " << i << " at " << step.clockMillis;
    }
    dispatcher.shutdown();
}

// The description in camel case, as test names allow only letters, digits and underscores.
std::string caseName(const testing::TestParamInfo<DispatcherCase>& info)
{
    std::string name;
    bool upper = true;
    for(const char* c = info.param.name; *c; ++c) {
        if(std::isalnum(static_cast<unsigned char>(*c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EventDispatcher, DispatcherCases, testing::ValuesIn(dispatcherCases), caseName);

TEST(ScheduledEvent, ReportsItsCyclesAndDueTimeAsScriptsSeeThem)
{
    setClockMillis((int64_t{1} << 32) + 1000);
    EventDispatcher dispatcher;
    dispatcher.init();
    int runs = 0;
    const auto event = dispatcher.scheduleEventEx("Once", [&runs] { ++runs; }, 100);
    EXPECT_EQ(event->getName(), "Once");
    EXPECT_EQ(event->ticks(), 1100);
    EXPECT_EQ(event->delay(), 100);
    EXPECT_EQ(event->maxCycles(), 1);
    EXPECT_EQ(event->remainingTicks(), 100);

    setClockMillis((int64_t{1} << 32) + 1150);
    EXPECT_EQ(event->remainingTicks(), -50);
    dispatcher.poll();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(event->isExecuted());
    EXPECT_EQ(event->cyclesExecuted(), 1);
    EXPECT_FALSE(event->nextCycle());

    const auto cycle = dispatcher.cycleEvent([] {}, 5);
    EXPECT_EQ(cycle->getName(), "CycleEvent");
    EXPECT_EQ(cycle->maxCycles(), 0);
    dispatcher.shutdown();
}

TEST(Event, RunsAtMostOnceAndNotAfterCancel)
{
    int runs = 0;
    Event event("Event", [&runs] { ++runs; });
    event.execute();
    event.execute();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(event.isExecuted());

    Event canceled("Event", [&runs] { ++runs; });
    canceled.cancel();
    canceled.execute();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(canceled.isCanceled());
    EXPECT_FALSE(canceled.isExecuted());
}

TEST(GraphicsDispatcher, AddEventOnTheMainThreadRunsAtOnce)
{
    bool ran = false;
    const auto event = g_graphicsDispatcher.addEvent([&ran] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(event->getName(), "Event");
    EXPECT_FALSE(event->isExecuted());
    EXPECT_FALSE(event->isCanceled());

    // Only addEvent takes the short path, and only on the main thread.
    EventDispatcher dispatcher(EventDispatcher::MainThreadAdd::RunAtOnce);
    dispatcher.init();
    Trace trace;
    dispatcher.scheduleEvent(record(trace, "Scheduled"), 0);
    dispatcher.deferEvent(record(trace, "Deferred"));
    std::thread([&] { dispatcher.addEvent(record(trace, "FromWorker")); }).join();
    EXPECT_TRUE(trace.empty());
    dispatcher.poll();
    EXPECT_EQ(trace, (Trace{"FromWorker", "Scheduled", "Deferred"}));
    dispatcher.shutdown();
}

TEST(EventDispatcher, ShutdownRunsQueuedEventsAndDropsTimersAndDeferredEvents)
{
    setClockMillis(0);
    EventDispatcher dispatcher;
    dispatcher.init();
    Trace trace;
    dispatcher.addEvent([&] {
        trace.push_back("A");
        dispatcher.addEvent(record(trace, "B"));
        dispatcher.scheduleEvent(record(trace, "TimerFromA"), 0);
    });
    dispatcher.scheduleEvent(record(trace, "Timer"), 0);
    dispatcher.deferEvent(record(trace, "Deferred"));
    dispatcher.shutdown();
    EXPECT_TRUE(dispatcher.isShutdown());
    EXPECT_EQ(trace, (Trace{"A", "B"}));

    // Afterwards work is accepted in form only: the events never run.
    const auto event = dispatcher.addEventEx("Named", record(trace, "Late"));
    EXPECT_EQ(event->getName(), "Event");
    event->execute();
    const auto timer = dispatcher.scheduleEventEx("LateTimer", record(trace, "LateTimer"), 70);
    EXPECT_EQ(timer->getName(), "LateTimer");
    EXPECT_EQ(timer->delay(), 70);
    EXPECT_EQ(timer->maxCycles(), 1);
    timer->execute();
    dispatcher.deferEvent(record(trace, "LateDeferred"));
    dispatcher.poll();
    EXPECT_EQ(trace, (Trace{"A", "B"}));
}

TEST(EventDispatcher, TimesPollsAndEventsOnlyWhileStatisticsRun)
{
    EventDispatcher dispatcher;
    dispatcher.init();
    const auto slowWork = [] { stdext::microsleep(200); };
    dispatcher.addEventEx("WhilePaused", slowWork);
    dispatcher.poll();

    g_stats.resume();
    dispatcher.addEventEx("Measured", slowWork);
    dispatcher.deferEventEx("MeasuredDeferred", slowWork);
    dispatcher.poll();
    g_stats.pause();

    const std::string events = g_stats.get(EventDispatcher::EventStats, 10, false);
    const std::string polls = g_stats.get(EventDispatcher::DrawingPollStats, 10, false);
    g_stats.clearAll();
    EXPECT_NE(events.find("Measured"), std::string::npos) << events;
    EXPECT_NE(events.find("MeasuredDeferred"), std::string::npos) << events;
    EXPECT_EQ(events.find("WhilePaused"), std::string::npos) << events;
    EXPECT_NE(polls.find("PollDispatcher"), std::string::npos) << polls;
    dispatcher.shutdown();
}

// Deferred work that defers itself again without end: each poll runs a bounded number of rounds
// and returns, the chain goes on in the next one, and it is warned about once until it settles.
TEST(EventDispatcher, DeferredWorkWithoutEndRunsBoundedRoundsAPollAndWarnsOncePerChain)
{
    EventDispatcher dispatcher;
    dispatcher.init();
    LogSince log;
    log.mark();
    int runs = 0;
    bool endless = true;
    std::function<void()> again = [&] {
        ++runs;
        if(endless)
            dispatcher.deferEvent(again);
    };
    dispatcher.deferEvent(again);
    dispatcher.poll();
    EXPECT_EQ(runs, EventDispatcher::MaxDeferredRounds);
    dispatcher.poll();
    dispatcher.poll();
    EXPECT_EQ(runs, 3 * EventDispatcher::MaxDeferredRounds) << "the chain goes on a bounded share a poll";
    const char* Warning = "Deferred work kept deferring more";
    EXPECT_EQ(log.count(Warning), 1);

    endless = false;
    dispatcher.poll();
    EXPECT_EQ(runs, 3 * EventDispatcher::MaxDeferredRounds + 1) << "what was left runs first";
    endless = true;
    dispatcher.deferEvent(again);
    dispatcher.poll();
    EXPECT_EQ(log.count(Warning), 2) << "a new chain after a settled poll";
    dispatcher.shutdown();
}

// The deferred mark stays while the last deferred event queued is still the last one waiting.
TEST(EventDispatcher, TheDeferredMarkMovesWhenDeferredWorkIsQueuedOrTaken)
{
    EventDispatcher dispatcher;
    const uint64_t beforeInit = dispatcher.deferredMark();
    dispatcher.deferEvent([] {});
    EXPECT_EQ(dispatcher.deferredMark(), beforeInit) << "refused work leaves it";
    dispatcher.init();
    Trace trace;
    const uint64_t empty = dispatcher.deferredMark();
    dispatcher.addEvent(record(trace, "Event"));
    dispatcher.scheduleEvent(record(trace, "Timer"), 0);
    EXPECT_EQ(dispatcher.deferredMark(), empty) << "only deferred work moves it";
    dispatcher.deferEvent([&] {
        trace.push_back("First");
        const uint64_t running = dispatcher.deferredMark();
        dispatcher.deferEvent(record(trace, "Later"));
        EXPECT_NE(dispatcher.deferredMark(), running);
    });
    const uint64_t queued = dispatcher.deferredMark();
    EXPECT_NE(queued, empty);
    EXPECT_EQ(dispatcher.deferredMark(), queued);
    dispatcher.poll();
    EXPECT_NE(dispatcher.deferredMark(), queued) << "taken to run";
    EXPECT_EQ(trace, (Trace{"Event", "Timer", "First", "Later"}));
    const uint64_t idle = dispatcher.deferredMark();
    dispatcher.poll();
    EXPECT_EQ(dispatcher.deferredMark(), idle) << "an empty queue taken is no change";
    dispatcher.deferEvent([] {});
    const uint64_t pending = dispatcher.deferredMark();
    dispatcher.shutdown();
    EXPECT_NE(dispatcher.deferredMark(), pending) << "dropped at shutdown";
}

// An object that holds its own pending event, whose work holds the object, is let go at shutdown:
// the timers that will never run give their captures back, whether merged or still queued.
TEST(EventDispatcher, ShutdownLetsGoOfWhatPendingWorkHolds)
{
    struct HoldsItsEvent
    {
        EventPtr pending;
    };
    EventDispatcher dispatcher;
    dispatcher.init();
    std::weak_ptr<HoldsItsEvent> merged, queued;
    {
        auto a = std::make_shared<HoldsItsEvent>();
        a->pending = dispatcher.scheduleEvent([a] {}, 60000);
        merged = a;
    }
    dispatcher.poll();
    {
        auto b = std::make_shared<HoldsItsEvent>();
        b->pending = dispatcher.scheduleEvent([b] {}, 60000);
        queued = b;
    }
    ASSERT_FALSE(merged.expired() || queued.expired());
    dispatcher.shutdown();
    EXPECT_TRUE(merged.expired());
    EXPECT_TRUE(queued.expired());
}

// Shutdown runs what events queue, round after round, but an event that queues another without
// end cannot hold it: after a bounded number of rounds the rest is dropped with one warning, and
// what the dropped event holds is let go.
TEST(EventDispatcher, ShutdownRunsChainsOfEventsWithinABound)
{
    struct Chain
    {
        const char* name;
        int length; // events in the chain, each queued by the one before; -1 without end
        int runs;
        int warnings;
    };
    const Chain chains[] = {
        {"a chain of ten", 10, 10, 0},
        {"a chain as long as the bound", EventDispatcher::MaxShutdownRounds, EventDispatcher::MaxShutdownRounds, 0},
        {"a chain without end", -1, EventDispatcher::MaxShutdownRounds, 1},
    };
    for(const Chain& chain : chains) {
        SCOPED_TRACE(chain.name);
        EventDispatcher dispatcher;
        dispatcher.init();
        LogSince log;
        log.mark();
        struct Held
        {};
        auto token = std::make_shared<Held>();
        const std::weak_ptr<Held> watched = token;
        int runs = 0;
        std::function<void(const std::shared_ptr<Held>&)> step = [&](const std::shared_ptr<Held>& held) {
            ++runs;
            if(chain.length < 0 || runs < chain.length)
                dispatcher.addEvent([&step, held] { step(held); });
        };
        dispatcher.addEvent([&step, held = std::move(token)] { step(held); });
        dispatcher.shutdown();
        EXPECT_EQ(runs, chain.runs);
        EXPECT_EQ(log.count("Events kept queueing more events"), chain.warnings);
        EXPECT_TRUE(watched.expired()) << "what the dropped event holds is let go";
    }
}

TEST(EventDispatcher, WorkQueuedBeforeInitIsRefused)
{
    EventDispatcher dispatcher;
    Trace trace;
    dispatcher.addEvent(record(trace, "Early"))->execute();
    dispatcher.deferEvent(record(trace, "EarlyDeferred"));
    dispatcher.init();
    dispatcher.poll();
    EXPECT_TRUE(trace.empty());
    dispatcher.shutdown();
}

TEST(EventDispatcher, ManyThreadsQueueingAtOnceEachEventRunsOnceInItsThreadsOrder)
{
    constexpr int Threads = 8;
    constexpr int EventsPerThread = 10'000;
    EventDispatcher dispatcher;
    dispatcher.init();
    // Written only by the polling thread, inside the events.
    std::vector<std::vector<int>> runs(Threads);
    std::atomic<int> finishedThreads{0};
    std::barrier start(Threads);

    std::vector<std::thread> threads;
    for(int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for(int i = 0; i < EventsPerThread; ++i)
                dispatcher.addEvent([&runs, t, i] { runs[t].push_back(i); });
            finishedThreads.fetch_add(1);
        });
    while(finishedThreads.load() < Threads)
        dispatcher.poll();
    for(auto& thread : threads)
        thread.join();
    dispatcher.poll();

    for(int t = 0; t < Threads; ++t) {
        ASSERT_EQ(runs[t].size(), static_cast<std::size_t>(EventsPerThread)) << "thread " << t;
        for(int i = 0; i < EventsPerThread; ++i)
            ASSERT_EQ(runs[t][i], i) << "thread " << t;
    }
    dispatcher.shutdown();
}

TEST(EventDispatcher, NothingQueuedDuringOrAfterShutdownEverRuns)
{
    constexpr int Threads = 4;
    EventDispatcher dispatcher;
    dispatcher.init();
    std::atomic<int> runs{0};
    std::atomic<bool> stop{false};
    std::vector<std::vector<EventPtr>> lateEvents(Threads);
    std::vector<std::atomic<bool>> queuedLate(Threads);

    std::vector<std::thread> threads;
    for(int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            while(!stop.load()) {
                // Paced below what the poll runs, or the queues (and shutdown's run) never drain.
                stdext::microsleep(20);
                const bool wasShutdown = dispatcher.isShutdown();
                auto event = dispatcher.addEvent([&runs] { runs.fetch_add(1); });
                dispatcher.scheduleEvent([&runs] { runs.fetch_add(1); }, 0);
                // Deferring all the time would keep a poll from returning, so only once it is over.
                if(wasShutdown) {
                    dispatcher.deferEvent([&runs] { runs.fetch_add(1); });
                    if(lateEvents[t].size() < 100)
                        lateEvents[t].push_back(std::move(event));
                    queuedLate[t] = true;
                }
            }
        });

    while(runs.load() < 1000)
        dispatcher.poll();
    dispatcher.shutdown();
    const int runsAtShutdown = runs.load();
    // Let the threads queue into the shut-down dispatcher for a while.
    while(!std::all_of(queuedLate.begin(), queuedLate.end(), [](const auto& queued) { return queued.load(); }))
        std::this_thread::yield();
    stop = true;
    for(auto& thread : threads)
        thread.join();

    dispatcher.poll();
    for(auto& events : lateEvents)
        for(auto& event : events)
            event->execute();
    EXPECT_EQ(runs.load(), runsAtShutdown);
}

} // namespace
