#include "net/http/websocketsession.h"

#include <atomic>
#include <charconv>
#include <deque>
#include <optional>
#include <thread>
#include <variant>

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "net/http/handshakeanswerstream.h"
#include "net/http/hostlookup.h"
#include "net/http/tlstrust.h"
#include "net/http/urlparts.h"

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// The TCP layer can be slowed: at exit a close reads no more than it needs.
using TcpStream = beast::basic_stream<tcp, net::any_io_executor, beast::simple_rate_policy>;
using PlainStream = websocket::stream<HandshakeAnswerStream<TcpStream>>;
using SecureStream = websocket::stream<HandshakeAnswerStream<beast::ssl_stream<TcpStream>>>;

// "ws://" and "wss://" read as the HTTP schemes they upgrade.
std::optional<UrlParts> parseWebSocketUrl(const std::string& url)
{
    if(url.starts_with("ws://"))
        return UrlParts::parse("http://" + url.substr(5));
    if(url.starts_with("wss://"))
        return UrlParts::parse("https://" + url.substr(6));
    return std::nullopt;
}

} // namespace

// Everything of the session lives on its thread: the stream, the outgoing queue and the state.
// Other threads only post work to its I/O context.
struct WebSocketSession::Impl : std::enable_shared_from_this<Impl>
{
    std::string url;
    std::chrono::milliseconds handshakeTimeout;
    std::map<std::string, std::string> headers;
    Callbacks callbacks;

    net::io_context io;
    net::ssl::context tls{net::ssl::context::tls_client};
    std::variant<std::monostate, std::unique_ptr<PlainStream>, std::unique_ptr<SecureStream>> stream;
    // A host name is looked up apart (see HostLookup), within the handshake timeout; the timer
    // keeps the thread while it waits, and its end (or a close cancelling it) ends the wait.
    std::shared_ptr<HostLookup> lookup;
    net::steady_timer lookupWait{io};
    UrlParts parts;
    beast::flat_buffer incoming;
    std::deque<std::string> outgoing;
    bool open{false};
    bool ended{false};
    bool closing{false};
    // Messages handed out and not yet delivered, in bytes with their charge; lowered by the owner.
    std::atomic<std::size_t> undelivered{0};
    bool paused{false};
    // Cleared at exit: the session reads no more, and only its end is still reported.
    bool receiving{true};
    // While paused no read is pending: an idle timeout that closes the socket would leave the
    // context without work, and the thread would end before a resume could see the error.
    std::optional<net::executor_work_guard<net::io_context::executor_type>> pausedWork;
    // Armed by closeAtExit: when it fires the connection is dropped, answered or not.
    net::steady_timer exitTimer{io};
    std::thread thread;

    template<typename F>
    void withStream(F&& f)
    {
        if(auto* plain = std::get_if<std::unique_ptr<PlainStream>>(&stream))
            f(**plain);
        else if(auto* secure = std::get_if<std::unique_ptr<SecureStream>>(&stream))
            f(**secure);
    }

    void end(const std::string& error)
    {
        if(ended)
            return;
        ended = true;
        open = false;
        pausedWork.reset();
        exitTimer.cancel();
        outgoing.clear();
        // A stream that failed keeps its idle timer armed, and with it the thread (which the owner
        // joins) for the whole timeout: the stream goes once the handler that ended it returns.
        net::post(io, [self = shared_from_this()] { self->stream = std::monostate{}; });
        if(error.empty())
            callbacks.onClose();
        else
            callbacks.onError(error);
    }

    void fail(const beast::error_code& error)
    {
        // A close we asked for, or the peer's, ends normally; so does any failure of an opening
        // that a close gave up.
        if(error == websocket::error::closed || (closing && (error == net::error::operation_aborted || !open)))
            return end({});
        std::string refusal;
        withStream([&](auto& ws) { refusal = ws.next_layer().refusal(); });
        end(refusal.empty() ? error.message() : refusal);
    }

    void run()
    {
        if(closing)
            return end({}); // stopped before it started
        if(UrlParts::hasForbiddenChars(url)) {
            end(std::string("invalid WebSocket URL: ") + UrlParts::ForbiddenCharsError);
            return;
        }
        const auto parsed = parseWebSocketUrl(url);
        if(!parsed) {
            end("invalid WebSocket URL");
            return;
        }
        parts = *parsed;
        if(parts.secure) {
            if(!TlsTrust::applyTo(tls.native_handle())) {
                end("no trusted certificate authorities");
                return;
            }
            stream = std::make_unique<SecureStream>(io, tls);
        } else {
            stream = std::make_unique<PlainStream>(io);
        }
        // An address needs no lookup.
        beast::error_code error;
        const auto address = net::ip::make_address(parts.host, error);
        unsigned short port = 0;
        const auto [last, portError] = std::from_chars(parts.port.data(), parts.port.data() + parts.port.size(), port);
        if(!error && portError == std::errc() && last == parts.port.data() + parts.port.size()) {
            connect(tcp::resolver::results_type::create(tcp::endpoint(address, port), parts.host, parts.port));
            return;
        }
        lookup = HostLookup::start(parts.host, parts.port, io.get_executor(), [weak = weak_from_this()] {
            if(const auto self = weak.lock())
                self->lookupWait.cancel();
        });
        if(!lookup)
            return end("too many host name lookups are still running");
        lookupWait.expires_after(handshakeTimeout);
        lookupWait.async_wait([self = shared_from_this()](beast::error_code) { self->looked(); });
    }

    void looked()
    {
        const auto result = lookup->abandon();
        lookup.reset();
        if(closing)
            return end({});
        if(!result)
            return end("the host name " + parts.host + " was not looked up in time");
        if(result->error)
            return fail(result->error);
        connect(result->endpoints);
    }

    void connect(const tcp::resolver::results_type& results)
    {
        withStream([&](auto& ws) {
            auto& tcpStream = beast::get_lowest_layer(ws);
            tcpStream.expires_after(handshakeTimeout);
            tcpStream.async_connect(results, [self = shared_from_this()](beast::error_code error, const tcp::endpoint&) {
                if(error)
                    return self->fail(error);
                if(self->closing)
                    return self->end({});
                self->secure();
            });
        });
    }

    void secure()
    {
        auto* secure = std::get_if<std::unique_ptr<SecureStream>>(&stream);
        if(!secure)
            return handshake();
        auto& tlsStream = (*secure)->next_layer().next_layer();
        if(!TlsTrust::expectPeer(tlsStream.native_handle(), parts.host))
            return end("cannot verify the host name " + parts.host);
        tlsStream.async_handshake(net::ssl::stream_base::client, [self = shared_from_this()](beast::error_code error) {
            if(error)
                return self->fail(error);
            if(self->closing)
                return self->end({});
            self->handshake();
        });
    }

    void handshake()
    {
        withStream([&](auto& ws) {
            beast::get_lowest_layer(ws).expires_never();
            websocket::stream_base::timeout timeouts;
            timeouts.handshake_timeout = handshakeTimeout;
            // Pings go out at half the idle time; a peer silent for the whole of it is gone.
            timeouts.idle_timeout = PingInterval * 2;
            timeouts.keep_alive_pings = true;
            ws.set_option(timeouts);
            ws.read_message_max(MaxMessageSize);
            ws.set_option(websocket::stream_base::decorator([headers = headers](websocket::request_type& request) {
                for(const auto& [name, value] : headers)
                    request.set(name, value);
            }));
            ws.async_handshake(parts.hostHeader(), parts.target, [self = shared_from_this()](beast::error_code error) {
                if(error)
                    return self->fail(error);
                if(self->closing)
                    return self->end({});
                self->opened();
            });
        });
    }

    void opened()
    {
        open = true;
        callbacks.onOpen();
        read();
        writeNext();
    }

    void read()
    {
        withStream([&](auto& ws) {
            ws.async_read(incoming, [self = shared_from_this()](beast::error_code error, std::size_t) {
                if(error)
                    return self->fail(error);
                // A message can still come in after another handler ended the session: no read
                // and no pause (whose work would keep the thread alive) follow it.
                if(self->ended)
                    return;
                std::string text = beast::buffers_to_string(self->incoming.data());
                self->incoming.consume(self->incoming.size());
                self->undelivered += text.size() + MessageCharge;
                self->callbacks.onMessage(std::move(text));
                self->readWhileRoom();
            });
        });
    }

    void readWhileRoom()
    {
        if(!receiving || undelivered.load() > MaxUndeliveredBytes) {
            paused = true;
            pausedWork.emplace(io.get_executor());
            return;
        }
        read();
    }

    // A read may not run beside the close's own.
    void resume()
    {
        if(!paused || ended || closing || !receiving)
            return;
        paused = false;
        pausedWork.reset();
        readWhileRoom();
    }

    void queue(std::string text)
    {
        if(ended)
            return;
        outgoing.push_back(std::move(text));
        if(open && outgoing.size() == 1)
            writeNext();
    }

    void writeNext()
    {
        if(outgoing.empty() || !open || closing)
            return;
        withStream([&](auto& ws) {
            ws.text(true);
            ws.async_write(net::buffer(outgoing.front()), [self = shared_from_this()](beast::error_code error, std::size_t) {
                if(error)
                    return self->fail(error);
                if(!self->outgoing.empty())
                    self->outgoing.pop_front();
                self->writeNext();
            });
        });
    }

    void close()
    {
        if(ended || closing)
            return;
        closing = true;
        if(!open) {
            // Still connecting: whatever is under way is given up. The socket is closed, not only
            // its operations cancelled: one a composed step (the TLS handshake's next read) starts
            // after this fails at once rather than waiting for the timeout.
            lookupWait.cancel();
            withStream([](auto& ws) { beast::get_lowest_layer(ws).close(); });
            return;
        }
        withStream([&](auto& ws) {
            ws.async_close(websocket::close_reason(websocket::close_code::normal, "Normal closure"),
                           [self = shared_from_this()](beast::error_code error) { self->fail(error ? error : websocket::error::closed); });
        });
    }

    // The close frame goes out as ever, but the peer's answer is awaited for ExitCloseTime at
    // most, whatever timeout the script gave, and what the peer sends before it is read at
    // ExitReadBytes a second: a flood is not drained, a silent peer not waited for.
    // A session still connecting gives up at once in close(), and the timer bounds it too: a step
    // that completed just before the close still finds it (each step looks at `closing`), but
    // whatever runs then ends by the timer. One not yet started has nothing to wait for.
    void closeAtExit()
    {
        receiving = false;
        if(!ended && !std::holds_alternative<std::monostate>(stream)) {
            withStream([](auto& ws) { beast::get_lowest_layer(ws).rate_policy().read_limit(ExitReadBytes); });
            exitTimer.expires_after(ExitCloseTime);
            exitTimer.async_wait([self = shared_from_this()](beast::error_code error) {
                if(!error)
                    self->dropConnection();
            });
        }
        close();
    }

    // Everything under way ends with an error, and with it the session.
    void dropConnection()
    {
        if(ended)
            return;
        closing = true;
        lookupWait.cancel();
        withStream([](auto& ws) { beast::get_lowest_layer(ws).close(); });
    }
};

WebSocketSession::WebSocketSession(std::string url, std::chrono::milliseconds handshakeTimeout, std::map<std::string, std::string> headers,
                                   Callbacks callbacks)
    : m_impl(std::make_shared<Impl>())
{
    m_impl->url = std::move(url);
    m_impl->handshakeTimeout = handshakeTimeout;
    m_impl->headers = std::move(headers);
    m_impl->callbacks = std::move(callbacks);
}

WebSocketSession::~WebSocketSession()
{
    stop();
    if(m_impl->thread.joinable())
        m_impl->thread.join();
    // Work posted after the thread ended (the stop above, a late send) still holds the session's
    // state; run it here so nothing is left to keep that state alive.
    m_impl->io.restart();
    m_impl->io.poll();
}

void WebSocketSession::start()
{
    if(m_impl->thread.joinable())
        return;
    m_impl->thread = std::thread([impl = m_impl] {
        net::post(impl->io, [impl] { impl->run(); });
        impl->io.run();
    });
}

void WebSocketSession::send(std::string text)
{
    net::post(m_impl->io, [impl = m_impl, text = std::move(text)]() mutable { impl->queue(std::move(text)); });
}

void WebSocketSession::delivered(std::size_t messageSize)
{
    m_impl->undelivered -= messageSize + MessageCharge;
    // Only a weak reference waits in the queue: a session whose thread has ended is not kept alive.
    net::post(m_impl->io, [weak = std::weak_ptr<Impl>(m_impl)] {
        if(const auto impl = weak.lock())
            impl->resume();
    });
}

void WebSocketSession::stopReading()
{
    net::post(m_impl->io, [impl = m_impl] { impl->receiving = false; });
}

void WebSocketSession::closeAtExit()
{
    net::post(m_impl->io, [impl = m_impl] { impl->closeAtExit(); });
}

void WebSocketSession::stop()
{
    net::post(m_impl->io, [impl = m_impl] { impl->close(); });
}
