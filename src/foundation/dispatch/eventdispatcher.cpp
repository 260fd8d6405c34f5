#include "foundation/dispatch/eventdispatcher.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "foundation/dispatch/clock.h"
#include "foundation/log/logger.h"
#include "foundation/stats/stats.h"
#include "foundation/dispatch/threadnumber.h"
#include "foundation/dispatch/threadpool.h"

namespace {

constexpr std::size_t ReservedEvents = 2000;

void cpuPause()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Held only for one append or one list swap, so spinning beats sleeping.
class SpinLock
{
public:
    void lock()
    {
        while(m_locked.exchange(1, std::memory_order_acquire))
            while(m_locked.load(std::memory_order_relaxed))
                cpuPause();
    }
    void unlock() { m_locked.store(0, std::memory_order_release); }

private:
    std::atomic<uint8_t> m_locked{0};
};

// Moves everything from `from` to the end of `to`, leaving `from` empty; a swap when `to` is empty.
template<typename T>
void moveAppend(std::vector<T>& to, std::vector<T>& from)
{
    if(to.empty()) {
        to.swap(from);
        return;
    }
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

} // namespace

// One per pool thread, each on its own cache lines so that queueing threads do not contend.
struct alignas(64) DispatcherContext
{
    DispatcherContext()
    {
        events.reserve(ReservedEvents);
        scheduledEvents.reserve(ReservedEvents);
    }

    SpinLock lock;
    std::vector<EventPtr> events;
    std::vector<Event> deferredEvents;
    std::vector<ScheduledEventPtr> scheduledEvents;
    // Changed under the lock, read without it: see EventDispatcher::deferredMark.
    std::atomic<uint64_t> deferredMark{0};
};

namespace {

void executeTimed(Event& event)
{
    if(g_stats.isPaused()) {
        event.execute();
        return;
    }
    AutoStat eventStat(EventDispatcher::EventStats, event.getName());
    event.execute();
}

// Orders the timer heap so that its front is the earliest due time, first merged among equals.
struct DueLater
{
    template<typename Entry>
    bool operator()(const Entry& a, const Entry& b) const
    {
        return a.ticks != b.ticks ? a.ticks > b.ticks : a.mergeOrder > b.mergeOrder;
    }
};

// Drops the work of events that will never run.
template<typename Events>
void cancelAll(const Events& events)
{
    for(const auto& event : events)
        if(event)
            event->cancel();
}

} // namespace

EventDispatcher::EventDispatcher(MainThreadAdd mainThreadAdd, int pollStatsType)
    : m_mainThreadAdd(mainThreadAdd)
    , m_pollStatsType(pollStatsType)
{}

EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::init()
{
    // Replacing contexts would pull them from under threads that are queueing.
    if(!m_contexts.empty())
        return;
    const std::size_t count = g_threadPool ? g_threadPool->getThreadCount() : ThreadPool::defaultThreadCount();
    m_contexts.reserve(count);
    for(std::size_t i = 0; i < count; ++i)
        m_contexts.push_back(std::make_unique<DispatcherContext>());
    m_eventList.reserve(ReservedEvents);
    m_mergeScratch.reserve(ReservedEvents);
}

template<typename Append>
bool EventDispatcher::appendToCallerContext(Append&& append)
{
    if(m_contexts.empty())
        return false;
    // Most threads' numbers are below the count: the division is left to the rest.
    const std::size_t number = currentThreadNumber();
    const std::size_t count = m_contexts.size();
    DispatcherContext& context = *m_contexts[number < count ? number : number % count];
    std::lock_guard guard(context.lock);
    // Checked under the lock: shutdown sets the flag before it empties the contexts.
    if(m_shutdown.load(std::memory_order_relaxed))
        return false;
    append(context);
    return true;
}

EventPtr EventDispatcher::addEventEx(std::string name, Event::Callback callback)
{
    if(!isShutdown()) {
        if(m_mainThreadAdd == MainThreadAdd::RunAtOnce && currentThreadNumber() == g_mainThreadId) {
            if(callback)
                callback();
            return std::make_shared<Event>("Event", nullptr);
        }
        auto event = std::make_shared<Event>(std::move(name), std::move(callback));
        if(appendToCallerContext([&](DispatcherContext& context) { context.events.push_back(event); }))
            return event;
    }
    return std::make_shared<Event>("Event", nullptr);
}

ScheduledEventPtr EventDispatcher::scheduleEventEx(std::string name, Event::Callback callback, int32_t delay)
{
    return queueScheduled(std::move(name), std::move(callback), delay, 1);
}

ScheduledEventPtr EventDispatcher::cycleEventEx(std::string name, Event::Callback callback, int32_t delay)
{
    return queueScheduled(std::move(name), std::move(callback), delay, 0);
}

ScheduledEventPtr EventDispatcher::queueScheduled(std::string&& name, Event::Callback&& callback, int32_t delay, int32_t maxCycles)
{
    if(isShutdown())
        return std::make_shared<ScheduledEvent>(std::move(name), nullptr, delay, maxCycles);
    auto event = std::make_shared<ScheduledEvent>(std::move(name), std::move(callback), delay, maxCycles);
    if(appendToCallerContext([&](DispatcherContext& context) { context.scheduledEvents.push_back(event); }))
        return event;
    return std::make_shared<ScheduledEvent>(std::string(event->getName()), nullptr, delay, maxCycles);
}

void EventDispatcher::deferEventEx(std::string name, Event::Callback callback)
{
    if(isShutdown())
        return;
    appendToCallerContext([&](DispatcherContext& context) {
        context.deferredEvents.emplace_back(std::move(name), std::move(callback));
        context.deferredMark.fetch_add(1, std::memory_order_relaxed);
    });
}

uint64_t EventDispatcher::deferredMark()
{
    if(m_contexts.empty())
        return 0;
    return m_contexts[currentThreadNumber() % m_contexts.size()]->deferredMark.load(std::memory_order_relaxed);
}

void EventDispatcher::poll()
{
    AutoStat pollStat(m_pollStatsType, "PollDispatcher");
    mergeEventsAndTimers();
    runEventList();
    runDueTimers();
    runDeferredRounds();
}

void EventDispatcher::mergeEventsAndTimers()
{
    for(auto& context : m_contexts) {
        {
            std::lock_guard guard(context->lock);
            moveAppend(m_eventList, context->events);
            m_mergeScratch.swap(context->scheduledEvents);
        }
        for(auto& event : m_mergeScratch)
            pushScheduled(std::move(event));
        m_mergeScratch.clear();
    }
}

void EventDispatcher::pushScheduled(ScheduledEventPtr event)
{
    const int64_t ticks = event->dueTicks();
    uint32_t slot;
    if(m_freeTimerSlots.empty()) {
        slot = static_cast<uint32_t>(m_timerSlots.size());
        m_timerSlots.push_back(std::move(event));
    } else {
        slot = m_freeTimerSlots.back();
        m_freeTimerSlots.pop_back();
        m_timerSlots[slot] = std::move(event);
    }
    m_scheduled.push_back({ticks, m_nextMergeOrder++, slot});
    std::push_heap(m_scheduled.begin(), m_scheduled.end(), DueLater{});
}

void EventDispatcher::runEventList()
{
    // Work queued by these events waits in the contexts for the next poll.
    for(auto& event : m_eventList)
        executeTimed(*event);
    m_eventList.clear();
}

void EventDispatcher::runDueTimers()
{
    // Ordered on the full 64-bit due time: 32-bit keys wrap after about 24.8 days of uptime.
    while(!m_scheduled.empty() && m_scheduled.front().ticks <= g_clock.millis()) {
        std::pop_heap(m_scheduled.begin(), m_scheduled.end(), DueLater{});
        const uint32_t slot = m_scheduled.back().slot;
        m_scheduled.pop_back();
        ScheduledEventPtr event = std::move(m_timerSlots[slot]);
        m_freeTimerSlots.push_back(slot);

        executeTimed(*event);
        // A further cycle rejoins the timers at the next poll's merge.
        if(event->nextCycle())
            appendToCallerContext([&](DispatcherContext& context) { context.scheduledEvents.push_back(std::move(event)); });
    }
}

void EventDispatcher::runDeferredRounds()
{
    // Taken after what the last poll left over, which so runs first.
    for(int round = 0;; ++round) {
        for(auto& context : m_contexts) {
            std::lock_guard guard(context->lock);
            if(!context->deferredEvents.empty())
                context->deferredMark.fetch_add(1, std::memory_order_relaxed);
            moveAppend(m_deferList, context->deferredEvents);
        }
        if(m_deferList.empty()) {
            m_deferredUnsettled = false;
            return;
        }
        if(round == MaxDeferredRounds)
            break;
        for(auto& event : m_deferList)
            executeTimed(event);
        m_deferList.clear();
    }
    // Work that defers itself again without end (a handler that moves its own widget) would keep
    // the poll from returning: what is left waits for the next poll, so frames, timers and input
    // go on. One warning for the whole chain, until a poll settles again.
    if(!m_deferredUnsettled)
        g_logger.warningFormatted("Deferred work kept deferring more for {} rounds of one poll; the rest runs in later polls", MaxDeferredRounds);
    m_deferredUnsettled = true;
}

void EventDispatcher::shutdown()
{
    // Each round runs what the round before queued; a chain that never ends is cut, as in a poll.
    bool settled = false;
    for(int round = 0;; ++round) {
        mergeEventsAndTimers();
        settled = m_eventList.empty();
        if(settled || round == MaxShutdownRounds)
            break;
        runEventList();
    }

    // Published before anything is dropped; queueing threads read it under their context's lock,
    // and the context objects themselves stay, so a late caller never touches freed memory.
    m_shutdown.store(true, std::memory_order_release);
    if(!settled)
        g_logger.warningFormatted("Events kept queueing more events for {} rounds at shutdown; the rest is dropped", MaxShutdownRounds);
    cancelAll(m_eventList);
    m_eventList.clear();
    // Work that will never run gives its captures back now: an object that holds its own pending
    // event (a text waiting to expire) would otherwise keep itself alive through it. The lists
    // hold the events while their captures go, which may drop the last other reference.
    cancelAll(m_timerSlots);
    m_scheduled.clear();
    m_timerSlots.clear();
    m_freeTimerSlots.clear();
    m_deferList.clear();
    for(auto& context : m_contexts) {
        std::vector<EventPtr> events;
        std::vector<Event> deferredEvents;
        std::vector<ScheduledEventPtr> scheduledEvents;
        {
            std::lock_guard guard(context->lock);
            events.swap(context->events);
            deferredEvents.swap(context->deferredEvents);
            context->deferredMark.fetch_add(1, std::memory_order_relaxed);
            scheduledEvents.swap(context->scheduledEvents);
        }
        // Dropped here, outside the lock: a callback's captures may queue work on destruction.
        cancelAll(events);
        cancelAll(scheduledEvents);
    }
}
