/*
 * Checks how the thread pool counts its workers, runs and drains its tasks, and how threads get
 * their numbers. Tests with one worker prove order and survival, since no second worker could hide
 * a fault. Tasks hand results back through futures or through locals captured by reference, and
 * those locals must live until wait() or the pool's destructor has let the tasks finish.
 */
#include <atomic>
#include <barrier>
#include <future>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/threadnumber.h"
#include "foundation/dispatch/threadpool.h"

namespace {

TEST(ThreadPool, ThreadCountFollowsTheHardwareWithinTwoToTwelve)
{
    struct Case { unsigned hardware; std::size_t threads; };
    // The expected count is one less than the hardware figure, held between 2 and 12: 8 gives 7,
    // 13 gives 12, and 0 gives 2 instead of wrapping below zero.
    const Case cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 3}, {8, 7}, {13, 12}, {16, 12}, {20, 12}, {200, 12}};
    for(const auto& c : cases)
        EXPECT_EQ(ThreadPool::threadCountFor(c.hardware), c.threads) << c.hardware << " hardware threads";

    ASSERT_NE(g_threadPool, nullptr);
    EXPECT_EQ(g_threadPool->getThreadCount(), ThreadPool::defaultThreadCount());
}

TEST(ThreadPool, FuturesCarryResultsAndExceptions)
{
    ThreadPool pool(2);
    auto answer = pool.submit([] { return 42; });
    auto failure = pool.submit([]() -> int { throw std::runtime_error("broken task"); });
    EXPECT_EQ(answer.get(), 42);
    EXPECT_THROW(failure.get(), std::runtime_error);
}

TEST(ThreadPool, OneWorkerTakesTasksInSubmissionOrder)
{
    std::vector<int> order;
    {
        ThreadPool pool(1);
        for(int i = 0; i < 100; ++i)
            pool.detach([&order, i] { order.push_back(i); });
        // The vector has no lock: the one worker fills it, and this thread reads it only after
        // wait() returns.
        pool.wait();
        ASSERT_EQ(order.size(), 100u);
    }
    for(int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(ThreadPool, WorkerSurvivesAThrowingDetachedTask)
{
    ThreadPool pool(1);
    pool.detach([] { throw std::runtime_error("lost in the background"); });
    // The pool's only worker has to outlive the throw to run this second task; otherwise get()
    // would never return.
    EXPECT_EQ(pool.submit([] { return 7; }).get(), 7);
}

TEST(ThreadPool, WaitReturnsOnlyWhenEveryTaskHasFinished)
{
    ThreadPool pool(4);
    std::atomic<int> done{0};
    for(int i = 0; i < 64; ++i)
        pool.detach([&done] {
            stdext::microsleep(200);
            done.fetch_add(1);
        });
    pool.wait();
    EXPECT_EQ(done.load(), 64);
}

TEST(ThreadPool, DestroyingThePoolRunsTasksStillQueued)
{
    std::promise<void> gate;
    std::atomic<bool> queuedTaskRan{false};
    std::thread opener;
    {
        ThreadPool pool(1);
        // Holds the only worker, so the next task is still queued when the block ends and
        // destruction begins. The opener lets it go about 20 ms later.
        pool.detach([opened = gate.get_future().share()] { opened.wait(); });
        // Also queued by a task while the pool is being destroyed.
        pool.detach([&pool, &queuedTaskRan] { pool.detach([&queuedTaskRan] { queuedTaskRan = true; }); });
        opener = std::thread([&gate] {
            stdext::millisleep(20);
            gate.set_value();
        });
    }
    opener.join();
    EXPECT_TRUE(queuedTaskRan);
}

TEST(ThreadNumber, ThreadsAskingAtOnceGetDistinctStableNumbers)
{
    constexpr int Threads = 8;
    std::barrier start(Threads);
    std::vector<uint16_t> first(Threads), second(Threads);
    std::vector<std::thread> threads;
    for(int i = 0; i < Threads; ++i)
        threads.emplace_back([&, i] {
            // Lines all eight threads up so that their first requests for a number overlap.
            start.arrive_and_wait();
            first[i] = currentThreadNumber();
            second[i] = currentThreadNumber();
        });
    for(auto& thread : threads)
        thread.join();

    EXPECT_EQ(first, second);
    std::set<uint16_t> distinct(first.begin(), first.end());
    // The calling thread's number must differ too, hence 8 + 1 = 9 distinct values.
    distinct.insert(currentThreadNumber());
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(Threads + 1));
}

TEST(ThreadNumber, MainThreadIsTheOneThatRanTheStaticInitialisers)
{
    EXPECT_EQ(currentThreadNumber(), g_mainThreadId);
    EXPECT_EQ(g_luaThreadNumber.load(), -1);
}

} // namespace
