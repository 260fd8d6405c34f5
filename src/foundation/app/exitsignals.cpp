#include "foundation/app/exitsignals.h"

#include <atomic>
#include <csignal>

namespace {

enum RequestState : int { Idle, Requested, Queued };

// Lock-free atomics are safe to touch from a signal handler.
std::atomic<int> g_request{Idle};
std::atomic<bool> g_accepting{true};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void onExitSignal(int signal)
{
    if(signal != SIGINT && signal != SIGTERM)
        return;
    if(!g_accepting.load())
        return;
    int expected = Idle;
    g_request.compare_exchange_strong(expected, Requested);
}

void setHandler(int signal, void (*handler)(int))
{
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

namespace ExitSignals {

void install()
{
    setHandler(SIGINT, onExitSignal);
    setHandler(SIGTERM, onExitSignal);
    // A peer that closes its socket must end that connection, not the program.
    setHandler(SIGPIPE, SIG_IGN);
}

void restoreDefaults()
{
    setHandler(SIGINT, SIG_DFL);
    setHandler(SIGTERM, SIG_DFL);
}

bool takeRequest()
{
    int expected = Requested;
    return g_request.compare_exchange_strong(expected, Queued);
}

void closeHandled()
{
    g_request.store(Idle);
}

void setAccepting(bool accepting)
{
    g_accepting.store(accepting);
    if(!accepting)
        g_request.store(Idle);
}

} // namespace ExitSignals
