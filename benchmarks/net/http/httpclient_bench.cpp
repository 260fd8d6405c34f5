// A GET of the scripts' HTTP client from a loopback server, request to onGet on the Lua thread,
// beside the floor of the same request made with Boost.Beast directly and synchronously.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fmt/format.h>

#include "foundation/dispatch/eventdispatcher.h"
#include "lua/luainterface.h"
#include "net/http/http.h"
#include "scripthttp.h"
#include "support/localhttpserver.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

// Serves "/<size>" with that many bytes on its own threads.
class BodyServer
{
public:
    BodyServer()
    {
        // The digits captured from the path become the body length, so "/1024" is answered with
        // 1024 bytes of 'k'.
        m_server.Get(R"(/(\d+))", [](const localhttp::Request& req, localhttp::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'k'), "application/octet-stream");
        });
        // The port is bound here, before the thread starts, so port() holds its final value once
        // the constructor returns. listen_after_bind blocks until stop(), which is why it gets a
        // thread of its own.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits at most 2000 sleeps of 1 ms for the server to report that it is running.
        for(int i = 0; i < 2000 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BodyServer()
    {
        // stop() makes listen_after_bind return. Joining first would wait for a thread that has no
        // reason to end.
        m_server.stop();
        m_thread.join();
    }
    int port() const { return m_port; }

private:
    localhttp::Server m_server;
    std::thread m_thread;
    int m_port{0};
};

// Built on first use and shared by both benchmarks at both sizes. Each calls it before its timed
// loop, so starting the server is not measured.
BodyServer& server()
{
    static BodyServer instance;
    return instance;
}

void ScriptGet(benchmark::State& state)
{
    // The handler reduces the result to one number: the body's length on success, -2 on an error.
    // That leaves -1 to mean that no answer has come yet.
    startScriptHttp("received = -1 g_http.onGet = function(id, url, err, body) received = err == '' and #body or -2 end");
    const std::string url = fmt::format("http://127.0.0.1:{}/{}", server().port(), state.range(0));
    // Resetting `received` in the chunk that starts the request keeps the size left by the
    // previous iteration from ending the wait at once.
    const std::string call = fmt::format("received = -1 return g_http.get('{}', 5)", url);
    for(auto _ : state) {
        g_lua.loadBuffer(call, "=bench");
        g_lua.protectedCall(0, 0);
        long received = -1;
        // An error ends the wait as well, since -2 differs from -1, and then fails the size check
        // below. The cap on polls ends a wait for an answer that does not come.
        for(int polls = 0; polls < 1000000 && received == -1; ++polls) {
            g_dispatcher.poll();
            g_lua.getGlobal("received");
            received = g_lua.popValue<long>();
        }
        if(received != state.range(0))
            state.SkipWithError("the body did not arrive whole");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    endScriptHttp();
}
BENCHMARK(ScriptGet)->Arg(1024)->Arg(1 << 20)->UseRealTime();

void BeastGetFloor(benchmark::State& state)
{
    boost::asio::io_context io;
    tcp::resolver resolver(io);
    const auto endpoints = resolver.resolve("127.0.0.1", std::to_string(server().port()));
    const std::string target = fmt::format("/{}", state.range(0));
    for(auto _ : state) {
        // A new stream for each request, so the floor includes the TCP connect every time.
        beast::tcp_stream stream(io);
        stream.connect(endpoints);
        http::request<http::empty_body> request{http::verb::get, target, 11};
        request.set(http::field::host, "127.0.0.1");
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        // 64 MiB, well above the largest body asked for, 1 MiB.
        parser.body_limit(64u << 20);
        http::read(stream, buffer, parser);
        if(parser.get().body().size() != static_cast<std::size_t>(state.range(0)))
            state.SkipWithError("the body did not arrive whole");
        // The body has already been checked, so an error while shutting down, such as the server
        // having closed first, does not matter.
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BeastGetFloor)->Arg(1024)->Arg(1 << 20)->UseRealTime();

} // namespace
