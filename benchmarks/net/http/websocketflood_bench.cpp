// A peer on the loopback sends a flood of messages; each reaches the script's onWsMessage on the
// Lua thread through a session that pauses its reading while the script is behind. Beside it, the
// floor: the same messages read with Boost.Beast directly and synchronously, with no script.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <fmt/format.h>

#include "foundation/dispatch/eventdispatcher.h"
#include "lua/luainterface.h"
#include "net/http/http.h"
#include "scripthttp.h"

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// The peer sends exactly this many and both readers count up to it, so the two sides must share
// the constant: a reader expecting more would wait for messages that are not sent.
constexpr int FloodMessages = 64;

// Accepts sessions one at a time; each is sent FloodMessages of the size in its target ("/<size>").
class FloodPeer
{
public:
    FloodPeer()
    {
        m_thread = std::thread([this] {
            for(;;) {
                tcp::socket socket(m_io);
                beast::error_code error;
                m_acceptor.accept(socket, error);
                // The flag is looked at after accept returns, because accept blocks and the
                // destructor's own connection is what wakes it.
                if(error || m_stopping)
                    return;
                flood(std::move(socket));
            }
        });
    }
    ~FloodPeer()
    {
        // Set before the waking connection is made. The other way round, the thread could accept
        // that connection, still read false, treat it as a session and go back to a blocking
        // accept, and the join would not return.
        m_stopping = true;
        beast::error_code ignored;
        tcp::socket wake(m_io);
        wake.connect(m_acceptor.local_endpoint(), ignored);
        m_thread.join();
    }
    int port() const { return m_acceptor.local_endpoint().port(); }

private:
    // Runs one session to its end on the peer's thread. An exception, from a failed handshake or a
    // lost connection for example, ends this session alone, and the thread goes back to accepting.
    static void flood(tcp::socket socket)
    {
        try {
            websocket::stream<tcp::socket> ws(std::move(socket));
            beast::flat_buffer buffer;
            websocket::request_type request;
            // The upgrade request is read by hand because its target carries the message size.
            // accept(request) then completes the handshake from what was read, and substr(1) drops
            // the slash: "/1024" gives messages of 1024 bytes.
            beast::http::read(ws.next_layer(), buffer, request);
            ws.accept(request);
            const std::string message(std::stoul(std::string(request.target().substr(1))), 'w');
            ws.text(true);
            for(int i = 0; i < FloodMessages; ++i)
                ws.write(net::buffer(message));
            // Until the client closes.
            beast::flat_buffer rest;
            beast::error_code error;
            // Reading on is what lets Beast receive the client's close frame and answer it; the
            // read then reports an error, which ends the loop.
            while(!error)
                ws.read(rest, error);
        } catch(const std::exception&) {
        }
    }

    net::io_context m_io;
    // Port 0 lets the system choose. The acceptor listens from construction on, so a client may
    // connect before the thread reaches accept. It is built from m_io, which must therefore be
    // declared before it.
    tcp::acceptor m_acceptor{m_io, {net::ip::make_address("127.0.0.1"), 0}};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

// Shared by both benchmarks. It serves one session at a time, so a session has to be closed before
// the next one gets its handshake.
FloodPeer& peer()
{
    static FloodPeer instance;
    return instance;
}

long luaNumber(const char* name)
{
    g_lua.getGlobal(name);
    return g_lua.popValue<long>();
}

void ScriptWebSocketFlood(benchmark::State& state)
{
    // An error is counted as a close, so the wait for `closed` ends whichever of the two the
    // session reports.
    startScriptHttp("g_http.onWsMessage = function(id, text) taken = taken + 1 takenBytes = takenBytes + #text end "
                     "g_http.onWsClose = function() closed = closed + 1 end g_http.onWsError = g_http.onWsClose");
    // The counters are zeroed in the chunk that opens the session, so each iteration counts from
    // nothing. The chunk returns the session's id, needed later to close it.
    const std::string open = fmt::format("taken, takenBytes, closed = 0, 0, 0 return g_http.ws('ws://127.0.0.1:{}/{}', 5)", peer().port(),
                                         state.range(0));
    for(auto _ : state) {
        g_lua.loadBuffer(open, "=bench");
        g_lua.protectedCall(0, 1);
        const long id = g_lua.popValue<long>();
        for(long polls = 0; polls < 10000000 && luaNumber("taken") < FloodMessages; ++polls)
            g_dispatcher.poll();
        // Checks the bytes as well as the count: 64 messages of 1024 bytes must add up to 65536.
        if(luaNumber("takenBytes") != FloodMessages * state.range(0))
            state.SkipWithError("the flood did not arrive whole");
        g_http.wsClose(static_cast<int>(id));
        // The close is awaited inside the iteration, as a late one would be counted after the next
        // chunk has reset `closed`, and would end that iteration's wait too early.
        for(long polls = 0; polls < 10000000 && luaNumber("closed") == 0; ++polls)
            g_dispatcher.poll();
    }
    state.SetBytesProcessed(state.iterations() * FloodMessages * state.range(0));
    endScriptHttp();
}
BENCHMARK(ScriptWebSocketFlood)->Arg(1024)->Arg(1 << 20)->UseRealTime();

void BeastWebSocketFloodFloor(benchmark::State& state)
{
    net::io_context io;
    tcp::resolver resolver(io);
    const auto endpoints = resolver.resolve("127.0.0.1", std::to_string(peer().port()));
    const std::string target = fmt::format("/{}", state.range(0));
    for(auto _ : state) {
        websocket::stream<tcp::socket> ws(io);
        net::connect(ws.next_layer(), endpoints);
        ws.handshake("127.0.0.1", target);
        long bytes = 0;
        for(int i = 0; i < FloodMessages; ++i) {
            // A read appends to its buffer, so a new one for each message makes size() the length
            // of that message alone.
            beast::flat_buffer message;
            ws.read(message);
            bytes += static_cast<long>(message.size());
        }
        if(bytes != FloodMessages * state.range(0))
            state.SkipWithError("the flood did not arrive whole");
        // Performs the closing handshake, which ends the peer's read loop and frees it for the
        // next iteration's connection.
        ws.close(websocket::close_code::normal);
    }
    state.SetBytesProcessed(state.iterations() * FloodMessages * state.range(0));
}
BENCHMARK(BeastWebSocketFloodFloor)->Arg(1024)->Arg(1 << 20)->UseRealTime();

} // namespace
