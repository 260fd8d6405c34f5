#include "foundation/dispatch/threadpool.h"

#include <algorithm>
#include <exception>

#include "foundation/log/logger.h"
#include "platform/crashhandler.h"

std::size_t ThreadPool::threadCountFor(unsigned hardwareThreads)
{
    constexpr std::size_t MinThreads = 2;
    constexpr std::size_t MaxThreads = 12;
    // One hardware thread stays for the main thread.
    const std::size_t wanted = hardwareThreads > 0 ? hardwareThreads - 1 : 0;
    return std::clamp(wanted, MinThreads, MaxThreads);
}

std::size_t ThreadPool::defaultThreadCount()
{
    return threadCountFor(std::thread::hardware_concurrency());
}

ThreadPool::ThreadPool(std::size_t threadCount)
{
    m_threads.reserve(threadCount);
    for(std::size_t i = 0; i < threadCount; ++i)
        m_threads.emplace_back([this] { workerLoop(); });
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_taskAvailable.notify_all();
    for(auto& thread : m_threads)
        thread.join();
}

void ThreadPool::detach(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_taskAvailable.notify_one();
}

void ThreadPool::wait()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_tasks.empty() && m_running == 0; });
}

void ThreadPool::workerLoop()
{
    // A stack overflow in a task is reported like one on the main thread.
    installCrashStackForThread();
    std::unique_lock lock(m_mutex);
    for(;;) {
        // Workers leave only once the queue is drained, so a stopping pool still runs its tasks.
        m_taskAvailable.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
        if(m_tasks.empty())
            return;

        auto task = std::move(m_tasks.front());
        m_tasks.pop_front();
        ++m_running;
        lock.unlock();
        try {
            task();
        } catch(const std::exception& e) {
            g_logger.errorFormatted("Worker task failed: {}", e.what());
        } catch(...) {
            g_logger.error("Worker task failed with an unknown error");
        }
        // Release whatever the task captured before reporting idle.
        task = nullptr;
        lock.lock();
        --m_running;
        if(m_running == 0 && m_tasks.empty())
            m_idle.notify_all();
    }
}
