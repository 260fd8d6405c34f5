/*
 * Serves one fixed PeerAnswer to each client, on a single thread that handles connections one
 * after another. The constructors fill in Impl and then start the thread; run accepts and does any
 * TLS handshake, and serve reads one request and writes head, flood and tail. The atomics lastSent
 * and stopping are what the threads exchange while it runs.
 */
#include "net/http/support/hostilepeer.h"

#include <atomic>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

namespace net = boost::asio;
using tcp = net::ip::tcp;

struct HostilePeer::Impl
{
    net::io_context io;
    net::ssl::context tls{net::ssl::context::tls_server};
    tcp::acceptor acceptor{io, {net::ip::make_address("127.0.0.1"), 0}};
    bool secure{false};
    PeerAnswer answer;
    std::atomic<std::size_t> lastSent{0};
    std::atomic<bool> stopping{false};

    template<typename Stream>
    void serve(Stream& stream)
    {
        // The whole request, its body too: closing on unread bytes would reset the connection
        // before the client has read the answer.
        net::streambuf request;
        const std::size_t headerEnd = net::read_until(stream, request, "\r\n\r\n");
        // read_until may have taken in part of the body as well, so the head is cut at headerEnd.
        const std::string head(net::buffers_begin(request.data()), net::buffers_begin(request.data()) + headerEnd);
        std::size_t bodyBytes = 0;
        // The 16 skipped characters are the length of the searched text. A request without the
        // field counts as having no body.
        if(const auto field = head.find("Content-Length: "); field != std::string::npos)
            bodyBytes = std::stoul(head.substr(field + 16));
        // With a head of 120 bytes, a body of 50 and 150 bytes already buffered, 20 more are read.
        if(request.size() < headerEnd + bodyBytes)
            net::read(stream, request, net::transfer_exactly(headerEnd + bodyBytes - request.size()));
        net::write(stream, net::buffer(answer.head));
        std::size_t sent = 0;
        boost::system::error_code error;
        // The block is written whole each time, so the total may pass the target: a 100-byte block
        // and floodBytes of 250 make three writes, 300 bytes.
        while(sent < answer.floodBytes && !error && !stopping) {
            sent += net::write(stream, net::buffer(answer.flood), error);
            lastSent = sent;
            std::this_thread::sleep_for(answer.pause);
        }
        // The tail would complete the answer, so it is left out when the flood was cut short.
        if(!error && !stopping)
            net::write(stream, net::buffer(answer.tail), error);
    }

    void run()
    {
        for(;;) {
            boost::system::error_code error;
            tcp::socket socket(io);
            acceptor.accept(socket, error);
            if(error || stopping)
                return;
            // Reset for each client, so the value read later belongs to the latest connection.
            lastSent = 0;
            try {
                if(secure) {
                    net::ssl::stream<tcp::socket> stream(std::move(socket), tls);
                    stream.handshake(net::ssl::stream_base::server);
                    serve(stream);
                } else {
                    serve(socket);
                }
            } catch(const std::exception&) {
                // a client that hung up or refused the certificate
            }
        }
    }
};

HostilePeer::HostilePeer(PeerAnswer answer) : m_impl(std::make_shared<Impl>())
{
    // Everything run reads without a lock is in place before the thread starts.
    m_impl->answer = std::move(answer);
    m_thread = std::thread([impl = m_impl] { impl->run(); });
}

HostilePeer::HostilePeer(PeerAnswer answer, const TestCertificate& certificate) : m_impl(std::make_shared<Impl>())
{
    m_impl->answer = std::move(answer);
    m_impl->secure = true;
    m_impl->tls.use_certificate_chain(net::buffer(certificate.certificatePem));
    m_impl->tls.use_private_key(net::buffer(certificate.privateKeyPem), net::ssl::context::pem);
    m_thread = std::thread([impl = m_impl] { impl->run(); });
}

HostilePeer::~HostilePeer()
{
    // A connection of our own wakes the blocking accept, which then sees the flag.
    m_impl->stopping = true;
    // The flag is set before connecting, so that the accept this wakes finds it set and the join
    // returns.
    boost::system::error_code ignored;
    tcp::socket wake(m_impl->io);
    wake.connect(m_impl->acceptor.local_endpoint(), ignored);
    m_thread.join();
}

int HostilePeer::port() const
{
    return m_impl->acceptor.local_endpoint().port();
}

std::size_t HostilePeer::lastFloodSent() const
{
    return m_impl->lastSent.load();
}
