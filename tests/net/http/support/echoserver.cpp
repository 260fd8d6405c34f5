/*
 * Runs a WebSocket server whose clients choose its behaviour by the text they send, from a plain
 * echo to a dropped connection. The constructor starts one accept thread, which hands each
 * connection to a detached thread, where serve answers the upgrade and loops over the messages.
 * The accept thread, the sessions and the EchoServer object share one Impl through a shared_ptr,
 * so a session may outlast the object. Counters and the stop flag are atomic, while the user agent
 * and the time of the last message are guarded by the mutex.
 */
#include "net/http/support/echoserver.h"

#include <cstdio>
#include <mutex>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <fmt/format.h>

#include "net/http/websocketsession.h"

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

struct EchoServer::Impl
{
    // Nothing runs this context: every operation here is synchronous, and the sockets need it just
    // to be constructed. It must outlive them.
    net::io_context io;
    net::ssl::context tls{net::ssl::context::tls_server};
    // Port 0 lets the system pick a free port, which url() reads back. The acceptor listens as
    // soon as Impl is built, so a client may connect before the accept thread has started.
    tcp::acceptor acceptor{io, {net::ip::make_address("127.0.0.1"), 0}};
    bool secure{false};
    mutable std::mutex mutex;
    std::string userAgent;
    std::atomic<int> sessions{0};
    std::atomic<int> floodSent{0};
    std::atomic<long long> payloadSent{0};
    std::chrono::steady_clock::time_point lastMessageAt;
    std::atomic<int> endedSessions{0};
    std::atomic<bool> stopping{false};

    void remember(const websocket::request_type& request)
    {
        std::lock_guard lock(mutex);
        // A request without the header yields an empty string, which replaces the agent remembered
        // before.
        userAgent = std::string(request[beast::http::field::user_agent]);
    }

    // A server's frames are unmasked: the header is the opcode byte, 127 and the length in 8 bytes.
    template<typename Layer>
    void sendEndlessFrame(Layer& layer, unsigned long long declared)
    {
        // 0x81 is a final frame of type text. A declared length of 65536 follows as the bytes 00
        // 00 00 00 00 01 00 00, highest first.
        std::string header{char(0x81), char(127)};
        for(int shift = 56; shift >= 0; shift -= 8)
            header.push_back(static_cast<char>((declared >> shift) & 0xFF));
        beast::error_code error;
        net::write(layer, net::buffer(header), error);
        // The declared length does not bound the loop: chunks go out until a write fails or the
        // server stops.
        const std::string payload(64 * 1024, 'f');
        while(!error && !stopping) {
            net::write(layer, net::buffer(payload), error);
            if(!error)
                payloadSent += static_cast<long long>(payload.size());
        }
    }

    template<typename Stream>
    void serve(Stream& ws)
    {
        ws.set_option(websocket::stream_base::decorator([](websocket::response_type&) {}));
        websocket::request_type request;
        beast::flat_buffer buffer;
        // The upgrade request is read by hand instead of by accept(), because its target and
        // headers are needed before the 101 goes out.
        beast::http::read(ws.next_layer(), buffer, request);
        remember(request);
        // "/interim/3" sends 100, 103 and 100 again. They are written to the layer below the
        // WebSocket, since they must precede the answer that accept() writes.
        if(int interims = 0; std::sscanf(std::string(request.target()).c_str(), "/interim/%d", &interims) == 1)
            for(int i = 0; i < interims; ++i)
                net::write(ws.next_layer(), net::buffer(std::string(i % 2 ? "HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\n"
                                                                          : "HTTP/1.1 100 Continue\r\n\r\n")));
        ws.accept(request);
        ++sessions;
        for(;;) {
            // A new buffer each round, because read() appends to what the buffer already holds.
            beast::flat_buffer message;
            beast::error_code error;
            ws.read(message, error);
            if(error)
                return;
            const std::string text = beast::buffers_to_string(message.data());
            {
                // The time is taken before the text is acted on, so it marks the arrival and not
                // the end of a long flood.
                std::lock_guard lock(mutex);
                lastMessageAt = std::chrono::steady_clock::now();
            }
            if(text == "silent") {
                ws.text(true);
                ws.write(net::buffer(text), error);
                // The thread looks at the flag every 20 ms. It returns, and so closes the
                // connection, soon after the destructor has set it.
                while(!stopping)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return;
            }
            if(unsigned long long declared = 0; std::sscanf(text.c_str(), "frame:%llu", &declared) == 1) {
                // Goes below the WebSocket layer, which would otherwise put a frame header of its
                // own around the bytes. The session ends afterwards, since the stream is no longer
                // at a frame boundary.
                sendEndlessFrame(ws.next_layer(), declared);
                return;
            }
            if(text == "drop") {
                // Gone without a close frame, as a peer that crashed or lost its network.
                beast::get_lowest_layer(ws).close();
                return;
            }
            if(text == "close") {
                // 4000 lies in the range left to applications and has no enumerator, hence the
                // cast.
                ws.close(websocket::close_reason(static_cast<websocket::close_code>(4000), "going away"), error);
                // Read until the client's answer to the close.
                while(!error)
                    ws.read(message, error);
                return;
            }
            ws.text(true);
            // "flood:3:1000" writes three messages of 1000 bytes, adding 3 to floodSent and 3000
            // to payloadSent, and then "flooded". The session stays open for the next message.
            if(int count = 0, bytes = 0; std::sscanf(text.c_str(), "flood:%d:%d", &count, &bytes) == 2) {
                const std::string message(static_cast<std::size_t>(bytes), 'f');
                for(int i = 0; i < count && !error; ++i, ++floodSent, payloadSent += bytes)
                    ws.write(net::buffer(message), error);
                ws.write(net::buffer(std::string("flooded")), error);
                continue;
            }
            // One byte past the limit is the smallest message that a session must turn down.
            ws.write(net::buffer(text == "big" ? std::string(WebSocketSession::MaxMessageSize + 1, 'x') : text), error);
        }
    }

    // Sessions hold the server's state, which lives until the last of them ends.
    static void run(const std::shared_ptr<Impl>& self)
    {
        for(;;) {
            beast::error_code error;
            tcp::socket socket(self->io);
            self->acceptor.accept(socket, error);
            if(error || self->stopping)
                return;
            // The lambda is mutable because the socket is moved out of its capture into the
            // stream.
            std::thread([self, socket = std::move(socket)]() mutable {
                try {
                    // Declared before the stream, so it is destroyed after it: the count rises
                    // once the stream is gone. It also rises when the TLS or WebSocket handshake
                    // throws, so endedSessions can exceed sessions.
                    struct CountEnd
                    {
                        std::atomic<int>& ended;
                        ~CountEnd() { ++ended; }
                    } countEnd{self->endedSessions};
                    if(self->secure) {
                        websocket::stream<beast::ssl_stream<tcp::socket>> ws(std::move(socket), self->tls);
                        // The handshake runs on the session's thread, so a slow client does not
                        // hold up the accept loop.
                        ws.next_layer().handshake(net::ssl::stream_base::server);
                        self->serve(ws);
                    } else {
                        websocket::stream<tcp::socket> ws(std::move(socket));
                        self->serve(ws);
                    }
                } catch(const std::exception&) {
                    // a client that went away or refused our certificate
                }
            }).detach();
        }
    }
};

EchoServer::EchoServer() : m_impl(std::make_shared<Impl>())
{
    m_thread = std::thread([impl = m_impl] { Impl::run(impl); });
}

EchoServer::EchoServer(const TestCertificate& certificate) : m_impl(std::make_shared<Impl>())
{
    // The flag, certificate and key are set before the thread starts, because the threads read
    // them without a lock.
    m_impl->secure = true;
    m_impl->tls.use_certificate_chain(net::buffer(certificate.certificatePem));
    m_impl->tls.use_private_key(net::buffer(certificate.privateKeyPem), net::ssl::context::pem);
    m_thread = std::thread([impl = m_impl] { Impl::run(impl); });
}

EchoServer::~EchoServer()
{
    // A connection of our own wakes the blocking accept, which then sees the flag.
    m_impl->stopping = true;
    // The flag must be set before this connection is made. Otherwise the loop could take it for a
    // client, block in accept again and leave the join waiting.
    beast::error_code ignored;
    tcp::socket wake(m_impl->io);
    wake.connect(m_impl->acceptor.local_endpoint(), ignored);
    // Joins the accept thread alone; sessions are detached and end by themselves.
    m_thread.join();
}

int EchoServer::endedSessions() const
{
    return m_impl->endedSessions.load();
}

int EchoServer::floodSent() const
{
    return m_impl->floodSent.load();
}

long long EchoServer::payloadSent() const
{
    return m_impl->payloadSent.load();
}

std::chrono::steady_clock::time_point EchoServer::lastMessageAt() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->lastMessageAt;
}

int EchoServer::sessions() const
{
    return m_impl->sessions.load();
}

std::string EchoServer::url(const std::string& path) const
{
    return fmt::format("{}://127.0.0.1:{}{}", m_impl->secure ? "wss" : "ws", m_impl->acceptor.local_endpoint().port(), path);
}

std::string EchoServer::lastUserAgent() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->userAgent;
}
