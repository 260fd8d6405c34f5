#include "foundation/app/exitsignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "foundation/log/logger.h"

namespace {

enum RequestState : int { Idle, Requested, Queued };

// Lock-free atomics are safe to touch from a signal handler.
std::atomic<int> g_request{Idle};
std::atomic<bool> g_accepting{true};
// The write end of the pipe that wakes the thread ending a program that no longer answers.
std::atomic<int> g_endPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void onExitSignal(int signal)
{
    if(signal != SIGINT && signal != SIGTERM)
        return;
    if(!g_accepting.load())
        return;
    int expected = Idle;
    if(g_request.compare_exchange_strong(expected, Requested))
        return;
    // The previous request is still unanswered: the logic loop is stuck (a script looping for
    // good, say), so nothing will ever read a new one.
    const int endPipe = g_endPipe.load();
    if(endPipe < 0)
        return;
    const int savedErrno = errno;
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = write(endPipe, &wake, 1);
    errno = savedErrno;
}

// A handler may neither flush the log nor take its locks, so a thread of its own ends the program.
void endWhenWoken(int readEnd)
{
    char wake = 0;
    ssize_t got = 0;
    do
        got = read(readEnd, &wake, 1);
    while(got < 0 && errno == EINTR);
    if(got == 1)
        g_logger.fatal("The application did not answer the request to close, ending it now.");
}

void startEndingThread()
{
    int ends[2];
    if(pipe2(ends, O_CLOEXEC) != 0)
        return; // a second signal then only asks again
    std::thread(endWhenWoken, ends[0]).detach();
    g_endPipe.store(ends[1]);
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
    static std::once_flag once;
    std::call_once(once, startEndingThread);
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
