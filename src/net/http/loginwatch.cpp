#include "net/http/loginwatch.h"

#include <set>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The watches in flight, and whether new ones start cancelled. Lock order: this, then a watch's own.
std::mutex s_mutex;
std::set<LoginWatch*> s_watches;
bool s_closed = false;

} // namespace

LoginWatch::LoginWatch(std::chrono::milliseconds limit) : m_limit(limit)
{
    {
        std::lock_guard lock(s_mutex);
        s_watches.insert(this);
        if(s_closed)
            m_state = State::Cancelled;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    m_timer = std::thread([this, deadline] {
        std::unique_lock lock(m_mutex);
        if(!m_finished.wait_until(lock, deadline, [this] { return m_done || !running(); }))
            end(State::Expired);
    });
}

LoginWatch::~LoginWatch()
{
    {
        std::lock_guard lock(s_mutex);
        s_watches.erase(this);
    }
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_finished.notify_all();
    m_timer.join();
    if(m_socket >= 0)
        ::close(m_socket);
}

void LoginWatch::adopt(int socket)
{
    std::lock_guard lock(m_mutex);
    if(m_socket >= 0)
        ::close(m_socket);
    m_socket = ::dup(socket);
    // Shut down before it connects, a socket still refuses every write once it has, and both the
    // TLS handshake and the request begin with one.
    if(m_socket >= 0 && !running())
        ::shutdown(m_socket, SHUT_RDWR);
}

void LoginWatch::end(State state)
{
    State running = State::Running;
    if(!m_state.compare_exchange_strong(running, state))
        return;
    if(m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
}

void LoginWatch::cancelAll()
{
    std::lock_guard lock(s_mutex);
    s_closed = true;
    for(LoginWatch* watch : s_watches) {
        {
            std::lock_guard own(watch->m_mutex);
            watch->end(State::Cancelled);
        }
        watch->m_finished.notify_all();
    }
}

void LoginWatch::openAll()
{
    std::lock_guard lock(s_mutex);
    s_closed = false;
}
