#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/logsince.h"

// A fresh Lua state with g_http and LoginHttp registered, the client running, and every event of
// g_http and EnterGame recorded by the script in `events` as {kind, arguments...}.
class SilentNameServer;

class HttpScriptTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Polls the dispatcher until an event of the kind with that first argument has arrived.
    bool waitFor(const std::string& kind, int id);
    // Argument n (1 = the id) of the last such event, as text.
    std::string argument(const std::string& kind, int id, int n);
    int count(const std::string& kind, int id);
    // Runs the events due and pauses a moment.
    void pollOnce();
    // Runs a chunk returning one int.
    int call(const std::string& code);
    // Once the name server has taken a query past `before` (polling meanwhile): how long the
    // client's end took (what the exit calls); the client then runs again, with the system's
    // name servers. Null when no query came.
    std::optional<std::chrono::steady_clock::duration> terminateWhileLookingUp(const SilentNameServer& names, int before);

    LogSince log;
};
