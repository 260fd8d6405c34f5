#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Bounds one login exchange in time. At its deadline, or when the program closes the logins in
// flight, the exchange's socket is shut down, which wakes a blocked connect, read or write at
// once: per-read timeouts alone let a service that trickles its answer hold a login for ever.
// httplib closes the socket itself; the watch acts on a duplicate of its own, so the descriptor
// number is never reused for another file while the watch may still shut it down.
class LoginWatch
{
public:
    enum class State { Running, Expired, Cancelled };

    explicit LoginWatch(std::chrono::milliseconds limit);
    ~LoginWatch();
    LoginWatch(const LoginWatch&) = delete;
    LoginWatch& operator=(const LoginWatch&) = delete;

    // The socket the exchange is about to connect, from its client's socket options hook; called
    // again for each address tried.
    void adopt(int socket);
    State state() const { return m_state.load(); }
    bool running() const { return state() == State::Running; }
    std::chrono::milliseconds limit() const { return m_limit; }

    // The program is closing: every watch ends now as cancelled, and those made later start so,
    // until the logins are opened again.
    static void cancelAll();
    static void openAll();

private:
    // With m_mutex held.
    void end(State state);

    std::chrono::milliseconds m_limit;
    std::atomic<State> m_state{State::Running};
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done{false};
    int m_socket{-1};
    std::thread m_timer;
};
