#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <netinet/in.h>

// A name server on 127.0.0.1 that takes every query and answers none while it lasts: a name
// looked up there hangs as long as the lookup is willing to wait. At its end it refuses them all,
// so that no lookup outlives the test that made it.
class SilentNameServer
{
public:
    SilentNameServer();
    ~SilentNameServer();
    uint16_t port() const { return m_port; }
    int queries() const { return m_queries; }

private:
    int m_socket{-1};
    uint16_t m_port{0};
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_queries{0};
    std::vector<std::pair<sockaddr_in, std::string>> m_asked;
    std::thread m_thread;
};
