#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

// The events of every WebSocket session in the order they arrive, handed to the processing thread
// a bounded share per poll: a peer that floods a slow handler cannot keep one poll from ending,
// and timers and frames keep their beat. What is left waits for the next poll.
class WebSocketInbox
{
public:
    using Delivery = std::function<void()>;
    // A message may be dropped at exit; opens and ends (which carry their sessions) are not.
    enum class Kind { Message, Lifecycle };

    // At least one delivery a poll; no more than this many, nor more once this time has passed.
    static constexpr std::size_t MaxPerPoll = 512;
    static constexpr std::chrono::milliseconds MaxTimePerPoll{5};

    // From any thread. Messages are dropped while not receiving.
    void push(Kind kind, Delivery delivery);
    // At exit, before the dispatcher's last run: the messages waiting, and those still to come,
    // are dropped, so the run ends whatever the peers send.
    void stopReceiving();
    void startReceiving();
    // Drops everything still waiting (with the sessions it carries), on the calling thread.
    void clear();

private:
    struct Entry
    {
        Kind kind;
        Delivery delivery;
    };

    void deliverShare();
    // Queues the next share when anything is left; else none is queued until a push.
    void shareDone();
    void queueShare();

    std::mutex m_mutex;
    std::deque<Entry> m_waiting;
    bool m_shareQueued{false};
    bool m_receiving{true};
};
