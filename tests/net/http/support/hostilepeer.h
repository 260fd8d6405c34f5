#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "net/http/support/testcertificate.h"

// What a hostile peer sends after reading each request: `head`, then `flood` again and again,
// waiting `pause` after each, until at least `floodBytes` of it are written or the client hangs
// up, then `tail`.
struct PeerAnswer
{
    std::string head{};
    std::string flood{};
    std::size_t floodBytes{0};
    std::string tail{};
    std::chrono::milliseconds pause{0};
};

// A server of the tests on 127.0.0.1 (plain, or TLS with a certificate) that gives every
// connection, one at a time, the same answer.
class HostilePeer
{
public:
    explicit HostilePeer(PeerAnswer answer);
    HostilePeer(PeerAnswer answer, const TestCertificate& certificate);
    ~HostilePeer();
    HostilePeer(const HostilePeer&) = delete;
    HostilePeer& operator=(const HostilePeer&) = delete;

    int port() const;
    // Flood bytes written to the last client before it hung up or the flood ended.
    std::size_t lastFloodSent() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
    std::thread m_thread;
};
