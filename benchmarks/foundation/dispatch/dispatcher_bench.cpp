#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"

namespace {

constexpr int EventsPerBatch = 100;

// Queueing alone, from 1, 4 and 8 threads at once into one dispatcher. A fixed iteration count
// bounds what piles up; thread 0 runs it all once every thread is through.
// Thread 0 checks that the poll ran every queued event. The dispatcher lives for the whole
// program, as the engine's do, and keeps its lists from run to run as the floor keeps its vector.
// Before the timing, thread 0 queues and runs as many events as the run will queue, as the floor
// does with its own: whichever runs first does not pay alone for the memory both then reuse.
std::atomic<int64_t> g_ran{0};

int64_t eventsOfRun(const benchmark::State& state)
{
    return int64_t(state.max_iterations) * EventsPerBatch * state.threads();
}

void countRun()
{
    g_ran.fetch_add(1, std::memory_order_relaxed);
}

void BM_QueueEvents(benchmark::State& state)
{
    static EventDispatcher dispatcher;
    if(state.thread_index() == 0) {
        dispatcher.init();
        for(int64_t i = 0; i < eventsOfRun(state); ++i)
            dispatcher.addEvent(countRun);
        dispatcher.poll();
        g_ran = 0;
    }
    for(auto _ : state)
        for(int i = 0; i < EventsPerBatch; ++i)
            dispatcher.addEvent([] { countRun(); });
    state.SetItemsProcessed(state.iterations() * EventsPerBatch);
    if(state.thread_index() == 0) {
        dispatcher.poll();
        if(g_ran != state.iterations() * EventsPerBatch * state.threads())
            state.SkipWithError("queued events were lost");
    }
}
BENCHMARK(BM_QueueEvents)->Iterations(2000)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

// The floor of queueing: the same callbacks, each in a shared object of its own with a name and
// its run state, pushed onto one vector under one mutex and handed out, as the dispatcher does.
struct PlainEvent
{
    PlainEvent(std::string name, std::function<void()> callback) : name(std::move(name)), callback(std::move(callback)) {}
    std::string name;
    std::function<void()> callback;
    bool canceled{false};
    bool executed{false};
};

void BM_QueueEventsMutexVector(benchmark::State& state)
{
    static std::mutex mutex;
    static std::vector<std::shared_ptr<PlainEvent>> queue;
    const auto queueOne = [] {
        auto event = std::make_shared<PlainEvent>("Event", [] { countRun(); });
        std::lock_guard lock(mutex);
        queue.push_back(event);
        return event;
    };
    if(state.thread_index() == 0) {
        for(int64_t i = 0; i < eventsOfRun(state); ++i)
            queueOne();
        for(auto& event : queue)
            event->callback();
        queue.clear();
    }
    for(auto _ : state)
        for(int i = 0; i < EventsPerBatch; ++i) {
            auto event = queueOne();
            benchmark::DoNotOptimize(event); // handed out, as the dispatcher does
        }
    state.SetItemsProcessed(state.iterations() * EventsPerBatch);
    if(state.thread_index() == 0) {
        g_ran = 0;
        std::lock_guard lock(mutex);
        for(auto& event : queue) {
            event->callback();
            event->executed = true;
        }
        if(g_ran != state.iterations() * EventsPerBatch * state.threads())
            state.SkipWithError("queued events were lost");
        queue.clear();
    }
}
BENCHMARK(BM_QueueEventsMutexVector)->Iterations(2000)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

// Queued by N producer threads and run by the polling thread: each iteration ends when the
// poll has run every event of that round.
void BM_QueueAndRunEvents(benchmark::State& state)
{
    const int producers = static_cast<int>(state.range(0));
    constexpr int EventsPerProducer = 1000;
    EventDispatcher dispatcher;
    dispatcher.init();
    std::barrier round(producers + 1);
    std::atomic<bool> done{false};
    int64_t ran = 0; // only the polling thread runs events

    std::vector<std::thread> threads;
    for(int p = 0; p < producers; ++p)
        threads.emplace_back([&] {
            for(;;) {
                round.arrive_and_wait();
                if(done.load())
                    return;
                for(int i = 0; i < EventsPerProducer; ++i)
                    dispatcher.addEvent([&ran] { ++ran; });
            }
        });

    for(auto _ : state) {
        const int64_t target = ran + int64_t{producers} * EventsPerProducer;
        round.arrive_and_wait();
        while(ran < target)
            dispatcher.poll();
    }
    done = true;
    round.arrive_and_wait();
    for(auto& thread : threads)
        thread.join();
    dispatcher.poll();
    if(ran != state.iterations() * producers * EventsPerProducer)
        state.SkipWithError("events were lost or run twice");
    state.SetItemsProcessed(state.iterations() * producers * EventsPerProducer);
    dispatcher.shutdown();
}
BENCHMARK(BM_QueueAndRunEvents)->Arg(1)->Arg(4)->Arg(8)->UseRealTime();

// One poll over 10,000 pending timers. Each is a cycle event with its own due time, 10 s apart in
// all; moving the clock `step` milliseconds per poll makes step/100 percent of them due.
void pollPendingTimers(benchmark::State& state, int64_t stepMillis)
{
    constexpr int Timers = 10'000;
    EventDispatcher dispatcher;
    dispatcher.init();
    int64_t fired = 0;
    for(int i = 0; i < Timers; ++i) {
        g_clock.setCachedMicros(int64_t{i} * 1000);
        dispatcher.cycleEvent([&fired] { ++fired; }, Timers);
    }
    g_clock.setCachedMicros(0);
    dispatcher.poll(); // merge them all
    int64_t now = Timers;

    for(auto _ : state) {
        now += stepMillis;
        g_clock.setCachedMicros(now * 1000);
        dispatcher.poll();
    }
    state.counters["due per poll"] = static_cast<double>(stepMillis);
    // Each poll runs the timers that came due: one per millisecond the clock moved.
    const int64_t expected = state.iterations() * stepMillis;
    if(fired < expected * 9 / 10 || fired > expected + 1)
        state.SkipWithError("the due timers did not run");
    dispatcher.shutdown();
}

void BM_PollTenThousandTimersOnePercentDue(benchmark::State& state)
{
    pollPendingTimers(state, 100);
}
BENCHMARK(BM_PollTenThousandTimersOnePercentDue);

void BM_PollTenThousandTimersNoneDue(benchmark::State& state)
{
    pollPendingTimers(state, 0);
}
BENCHMARK(BM_PollTenThousandTimersNoneDue);

void BM_PollEmpty(benchmark::State& state)
{
    EventDispatcher dispatcher;
    dispatcher.init();
    for(auto _ : state)
        dispatcher.poll();
    bool ran = false;
    dispatcher.addEvent([&ran] { ran = true; });
    dispatcher.poll();
    if(!ran)
        state.SkipWithError("the poll runs no events");
    dispatcher.shutdown();
}
BENCHMARK(BM_PollEmpty);

// How late millisleep(1) wakes: the frame loop sleeps in such slices.
void BM_MillisleepOvershoot(benchmark::State& state)
{
    constexpr int Sleeps = 200;
    std::vector<double> overshootMicros;
    overshootMicros.reserve(Sleeps);
    for(auto _ : state) {
        overshootMicros.clear();
        for(int i = 0; i < Sleeps; ++i) {
            const auto start = std::chrono::steady_clock::now();
            stdext::millisleep(1);
            const auto slept = std::chrono::steady_clock::now() - start;
            overshootMicros.push_back(std::chrono::duration<double, std::micro>(slept).count() - 1000.0);
        }
    }
    std::sort(overshootMicros.begin(), overshootMicros.end());
    if(overshootMicros.front() < -50.0)
        state.SkipWithError("a sleep ended early");
    state.counters["p50 overshoot us"] = overshootMicros[Sleeps / 2];
    state.counters["p99 overshoot us"] = overshootMicros[Sleeps * 99 / 100];
}
BENCHMARK(BM_MillisleepOvershoot)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
