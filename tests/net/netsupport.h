#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "foundation/log/logger.h"
#include "net/connection.h"
#include "net/gamelink.h"

namespace nettest {

// The client version and world name that the network layer sees, for the length of a scope.
class GameScope
{
public:
    explicit GameScope(uint16_t version, std::string world = "Test")
    {
        set(version, std::move(world));
    }
    ~GameScope() { set(0, ""); }
    GameScope(const GameScope&) = delete;
    GameScope& operator=(const GameScope&) = delete;

    static void set(uint16_t version, std::string world)
    {
        GameLink::setClientVersionSource([version] { return version; });
        GameLink::setWorldNameSource([world] { return world; });
    }
};

// Polls the shared I/O context until the condition holds or the time is up.
inline bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while(std::chrono::steady_clock::now() < end) {
        Connection::poll();
        if(condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Polls for a while, for the checks that something does not happen.
inline void pollFor(std::chrono::milliseconds duration)
{
    pollUntil([] { return false; }, duration);
}

// Counts the log lines written from its creation on that contain a text. A marker line opens
// the watch, as the logger keeps only its last messages.
class LogWatch
{
public:
    LogWatch() : m_marker(fmt::format("log watch {}", ++s_watches)) { g_logger.info(m_marker); }
    int count(std::string_view text) const
    {
        const auto kept = g_logger.keptMessages();
        int found = 0;
        for(auto it = kept.rbegin(); it != kept.rend() && it->message != m_marker; ++it)
            found += it->message.find(text) != std::string::npos;
        return found;
    }

private:
    static inline int s_watches = 0;
    std::string m_marker;
};

} // namespace nettest
