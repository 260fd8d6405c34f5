/*
 * Drives the HTTP client through its Lua interface and checks what comes back by asking Lua. SetUp
 * installs a script that appends each callback to the table events; the helpers then poll the
 * dispatcher, which delivers the callbacks on the test's thread, and query that table by kind and
 * id. The client is started after the Lua state and ended before it.
 */
#include "net/http/support/httpscripttest.h"

#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "foundation/dispatch/eventdispatcher.h"
#include "lua/bindings/httpbindings.h"
#include "lua/luainterface.h"
#include "net/http/hostlookup.h"
#include "net/http/http.h"
#include "net/http/support/silentnameserver.h"
#include "support/luaeval.h"

namespace {

// An entry holds the kind at index 1 and the callback's arguments from index 2, so e[2] is the id
// for g_http events. lastOf searches from the end to find the newest. The final return gives
// evalLua<bool> its value.
constexpr const char* Recorder = R"(
    events = {}
    local function record(kind) return function(...) table.insert(events, {kind, ...}) end end
    for _, kind in ipairs({'onGet', 'onPost', 'onDownload', 'onGetProgress', 'onPostProgress', 'onDownloadProgress',
                           'onWsOpen', 'onWsMessage', 'onWsError', 'onWsClose'}) do
        g_http[kind] = record(kind)
    end
    EnterGame = {loginSuccess = record('loginSuccess'), loginFailed = record('loginFailed')}
    function countOf(kind, id)
        local n = 0
        for _, e in ipairs(events) do if e[1] == kind and e[2] == id then n = n + 1 end end
        return n
    end
    function lastOf(kind, id)
        for i = #events, 1, -1 do local e = events[i] if e[1] == kind and e[2] == id then return e end end
    end
    return true
)";

} // namespace

void HttpScriptTest::SetUp()
{
    // A static initialiser runs once per process, so later tests reuse the dispatcher.
    static const bool dispatcherReady = [] {
        g_dispatcher.init();
        return true;
    }();
    (void)dispatcherReady;
    g_lua.init();
    registerHttpLuaFunctions();
    g_http.init();
    ASSERT_TRUE(evalLua<bool>(Recorder));
    log.mark();
}

void HttpScriptTest::TearDown()
{
    // The client ends while the Lua state still exists, because late completions call into it
    // during the polls below.
    g_http.terminate();
    // Completions of cancelled transfers still arrive; they belong to this test's state.
    for(int i = 0; i < 50; ++i)
        pollOnce();
    g_lua.terminate();
}

bool HttpScriptTest::waitFor(const std::string& kind, int id)
{
    // The deadline of 20 seconds turns a missing event into a false result instead of a hang.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while(std::chrono::steady_clock::now() < end) {
        pollOnce();
        if(count(kind, id) > 0)
            return true;
    }
    return false;
}

int HttpScriptTest::count(const std::string& kind, int id)
{
    return evalLua<int>(fmt::format("return countOf('{}', {})", kind, id));
}

std::string HttpScriptTest::argument(const std::string& kind, int id, int n)
{
    return evalLua<std::string>(fmt::format("local e = lastOf('{}', {}) return e and tostring(e[{}]) or '<none>'", kind, id, n + 1));
}

void HttpScriptTest::pollOnce()
{
    g_dispatcher.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int HttpScriptTest::call(const std::string& code) { return evalLua<int>(code); }

std::optional<std::chrono::steady_clock::duration> HttpScriptTest::terminateWhileLookingUp(const SilentNameServer& names, int before)
{
    // Polling goes on until the query has arrived, so that terminate is timed with a lookup truly
    // pending.
    const auto asked = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while(names.queries() == before && std::chrono::steady_clock::now() < asked)
        pollOnce();
    if(names.queries() == before)
        return std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    g_http.terminate();
    const auto took = std::chrono::steady_clock::now() - start;
    HostLookup::setNameServer({});
    g_http.init();
    return took;
}
