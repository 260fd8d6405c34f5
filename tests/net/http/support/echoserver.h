#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "net/http/support/testcertificate.h"

// A WebSocket server of the tests on 127.0.0.1 (plain, or TLS with a certificate) that echoes
// every text message. "close" makes it close the session with code 4000, as a peer may; "drop"
// makes it close the connection without a close frame; "big"
// makes it send a message larger than a session accepts; "flood:<count>:<bytes>" makes it send
// that many messages of that size, then "flooded"; "frame:<bytes>" makes it send the header of
// one text frame declaring that many bytes and then stream its payload until the connection ends;
// "silent" is echoed, and then the server reads and sends nothing more, keeping the connection until the server goes.
// A session asked for at "/interim/<n>" gets n interim answers (100 and 103 by turns) before its 101.
// It remembers the last User-Agent.
class EchoServer
{
public:
    EchoServer();
    explicit EchoServer(const TestCertificate& certificate);
    ~EchoServer();
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;

    std::string url(const std::string& path = "/") const;
    std::string lastUserAgent() const;
    int sessions() const;
    // Sessions whose connection has ended, from either side.
    int endedSessions() const;
    // Messages sent by floods so far, over all sessions.
    int floodSent() const;
    // Payload bytes written by floods and frames so far, over all sessions.
    long long payloadSent() const;
    // When the last message from a client arrived.
    std::chrono::steady_clock::time_point lastMessageAt() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
    std::thread m_thread;
};
