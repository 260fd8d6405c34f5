#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

// A fixed set of worker threads taking tasks first in, first out. Destroying the pool waits until
// every queued and running task has finished, then joins the threads.
class ThreadPool
{
public:
    // Hardware threads minus one, kept within 2..12; a system reporting 0 gets 2.
    static std::size_t threadCountFor(unsigned hardwareThreads);
    static std::size_t defaultThreadCount();

    explicit ThreadPool(std::size_t threadCount);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    std::size_t getThreadCount() const { return m_threads.size(); }

    // Queues a task whose result (or exception) arrives through the future.
    template<typename Task>
    auto submit(Task&& task) -> std::future<std::invoke_result_t<std::decay_t<Task>>>
    {
        using Result = std::invoke_result_t<std::decay_t<Task>>;
        // std::function needs a copyable target; the shared packaged task is one.
        auto packaged = std::make_shared<std::packaged_task<Result()>>(std::forward<Task>(task));
        auto future = packaged->get_future();
        detach([packaged] { (*packaged)(); });
        return future;
    }

    // Queues a task without a result; an exception it throws is logged.
    void detach(std::function<void()> task);

    // Blocks until no task is queued or running.
    void wait();

private:
    void workerLoop();

    std::vector<std::thread> m_threads;
    std::deque<std::function<void()>> m_tasks;
    std::mutex m_mutex;
    std::condition_variable m_taskAvailable;
    std::condition_variable m_idle;
    std::size_t m_running{0};
    bool m_stopping{false};
};

// The program's one pool; emptied by the application's termination.
extern std::unique_ptr<ThreadPool> g_threadPool;
