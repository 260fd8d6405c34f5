#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/dispatch/event.h"
#include "foundation/dispatch/scheduledevent.h"

struct DispatcherContext;

// Lets any thread hand work to the one thread that polls the dispatcher: events run at the next
// poll, scheduled events when due on `g_clock`, deferred events before the current poll returns
// (within a bound of rounds).
// Each caller queues into the context of its thread number, so queueing threads rarely share a lock.
class EventDispatcher
{
public:
    // Whether `addEvent` from the main thread runs the work at once instead of queueing it.
    enum class MainThreadAdd { Queue, RunAtOnce };

    // Timing-statistics types: a poll counts as loop work (the Lua thread's dispatcher) or as
    // drawing work (the others); each event is counted under its own name.
    static constexpr int LoopPollStats = 1;
    static constexpr int DrawingPollStats = 2;
    static constexpr int EventStats = 3;

    explicit EventDispatcher(MainThreadAdd mainThreadAdd = MainThreadAdd::Queue, int pollStatsType = DrawingPollStats);
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // One context per worker-pool thread. Called once; queueing before it does nothing.
    void init();
    void poll();
    // Runs what is queued (and what that queues) until nothing is left, for at most
    // MaxShutdownRounds rounds, then drops the rest.
    void shutdown();
    bool isShutdown() const { return m_shutdown.load(std::memory_order_acquire); }

    EventPtr addEvent(Event::Callback callback) { return addEventEx("Event", std::move(callback)); }
    EventPtr addEventEx(std::string name, Event::Callback callback);
    ScheduledEventPtr scheduleEvent(Event::Callback callback, int32_t delay)
    {
        return scheduleEventEx("ScheduledEvent", std::move(callback), delay);
    }
    ScheduledEventPtr scheduleEventEx(std::string name, Event::Callback callback, int32_t delay);
    ScheduledEventPtr cycleEvent(Event::Callback callback, int32_t delay)
    {
        return cycleEventEx("CycleEvent", std::move(callback), delay);
    }
    ScheduledEventPtr cycleEventEx(std::string name, Event::Callback callback, int32_t delay);
    void deferEvent(Event::Callback callback) { deferEventEx("DeferEvent", std::move(callback)); }
    void deferEventEx(std::string name, Event::Callback callback);
    // Rounds of deferred work (each running what the round before deferred) within one poll;
    // what is deferred past them waits for the next poll. Far more than any layout takes to settle.
    static constexpr int MaxDeferredRounds = 256;
    // Rounds of events (each running what the round before queued) that shutdown runs before it
    // drops what is left: an event that queues another without end must not hold the exit.
    static constexpr int MaxShutdownRounds = 256;

    // Changes whenever the calling thread queues a deferred event or its deferred events are taken
    // to run: while it stays the same, the last deferred event that thread queued is still the last
    // one waiting, so that work added to it runs where an event queued now would. Meant for the
    // polling thread, for which nothing takes its events between the reading and the adding.
    uint64_t deferredMark();

private:
    // A pending timer; the due time is copied so the order holds even if the event changes. The
    // event itself waits in a slot of its own, so that reordering the heap moves plain values.
    struct ScheduledEntry
    {
        int64_t ticks;
        uint64_t mergeOrder; // equal due times run in the order they were merged
        uint32_t slot;       // in m_timerSlots
    };

    ScheduledEventPtr queueScheduled(std::string&& name, Event::Callback&& callback, int32_t delay, int32_t maxCycles);
    // Runs `append` on the caller's context under its lock; false when the dispatcher refuses work.
    template<typename Append>
    bool appendToCallerContext(Append&& append);

    void mergeEventsAndTimers();
    void runEventList();
    void runDueTimers();
    // Runs the deferred events, and those they defer, for at most MaxDeferredRounds rounds.
    void runDeferredRounds();
    void pushScheduled(ScheduledEventPtr event);

    const MainThreadAdd m_mainThreadAdd;
    const int m_pollStatsType;
    std::atomic<bool> m_shutdown{false};
    // Fixed after init: queueing threads index it without a lock.
    std::vector<std::unique_ptr<DispatcherContext>> m_contexts;
    std::vector<EventPtr> m_eventList;
    std::vector<Event> m_deferList;
    std::vector<ScheduledEventPtr> m_mergeScratch;
    std::vector<ScheduledEntry> m_scheduled; // a min-heap on (ticks, mergeOrder)
    std::vector<ScheduledEventPtr> m_timerSlots;
    std::vector<uint32_t> m_freeTimerSlots;
    uint64_t m_nextMergeOrder{0};
    // Whether the last poll ended with deferred work still deferring more.
    bool m_deferredUnsettled{false};
};

// Polled on the logic thread, where Lua runs.
extern EventDispatcher g_dispatcher;
// Polled by the logic thread right before the map is recorded, or on the main thread while hidden.
extern EventDispatcher g_mapDispatcher;
// Polled on the main thread, which owns the window and OpenGL.
extern EventDispatcher g_graphicsDispatcher;
