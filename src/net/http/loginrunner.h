#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

// Runs every account login at once on one I/O context and a thread of its own: each exchange is
// asynchronous, so a service that stalls holds its own login and no other.
class LoginRunner
{
public:
    using Closer = std::function<void()>;

    LoginRunner();
    // Closes every login in flight (they end as cancelled, with no event) and joins the thread.
    ~LoginRunner();
    LoginRunner(const LoginRunner&) = delete;
    LoginRunner& operator=(const LoginRunner&) = delete;

    boost::asio::io_context& context() { return m_io; }

    // On the context's thread only. A login in flight names what closes its streams; it takes the
    // closer back when it ends, before those streams go.
    bool closing() const { return m_closing; }
    int track(Closer closer);
    void untrack(int id);
    // Keeps what must not be let go on the runner's thread (a login's object, whose fields table
    // lives with Lua) until the runner ends, on the thread that ends it.
    void keepUntilEnd(std::shared_ptr<void> object);

private:
    boost::asio::io_context m_io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_guard;
    std::map<int, Closer> m_flights;
    int m_nextId{0};
    bool m_closing{false};
    std::mutex m_keptMutex;
    std::vector<std::shared_ptr<void>> m_kept;
    std::thread m_thread;
};
