#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

// One WebSocket session (ws or wss) on a thread of its own. The callbacks run on that thread;
// the owner must release the session elsewhere (its destructor joins the thread).
class WebSocketSession
{
public:
    struct Callbacks
    {
        std::function<void()> onOpen;
        std::function<void(std::string)> onMessage;
        std::function<void(std::string)> onError; // the reason; the session has ended
        std::function<void()> onClose;           // the session has ended
    };

    // Longer messages from the peer end the session with an error.
    static constexpr std::size_t MaxMessageSize = 16 * 1024 * 1024;
    // Reading pauses while the messages handed to onMessage and not yet `delivered` hold more
    // than this (each counted with MessageCharge for its own keeping), and resumes once they hold
    // no more: there is always room for one whole message.
    static constexpr std::size_t MaxUndeliveredBytes = 16 * 1024 * 1024;
    static constexpr std::size_t MessageCharge = 256;
    // Pings go out after this much silence.
    static constexpr std::chrono::seconds PingInterval{10};
    // At exit a session's close waits this long at most for the peer's answer, and reads at most
    // this much a second meanwhile; then the connection is dropped.
    static constexpr std::chrono::milliseconds ExitCloseTime{1000};
    static constexpr std::size_t ExitReadBytes = 64 * 1024;

    WebSocketSession(std::string url, std::chrono::milliseconds handshakeTimeout, std::map<std::string, std::string> headers,
                     Callbacks callbacks);
    ~WebSocketSession();
    WebSocketSession(const WebSocketSession&) = delete;
    WebSocketSession& operator=(const WebSocketSession&) = delete;

    // Connects and runs the session; each event reaches the callbacks once, ending with exactly
    // one onError or onClose.
    void start();
    // The owner has taken a message of that size from onMessage; from any thread.
    void delivered(std::size_t messageSize);
    // Queues a text message; dropped once the session has ended.
    void send(std::string text);
    // Once the read under way has ended, no more are started; the session stays open.
    void stopReading();
    // Closes with 1000 "Normal closure"; onClose follows.
    void stop();
    // The same close, bounded as at exit (ExitCloseTime, ExitReadBytes); it stops reading first.
    // Every session's can run at once: only the release joins the thread.
    void closeAtExit();

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};
