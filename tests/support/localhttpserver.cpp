/*
 * Accepts connections on the thread that calls `listen_after_bind` and gives each its own thread,
 * which reads requests in turn, runs the first matching route and writes the answer. The same
 * serving code runs over a plain socket or a TLS stream. Routes are read without a lock, so they
 * must be complete before listening starts. A mutex guards the connection list and the stopping
 * flag, through which `stop`, called from another thread, ends the loop and the connections.
 */
#include "support/localhttpserver.h"

#include <atomic>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sys/socket.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

namespace localhttp {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Requests of the tests are small; a larger one is refused as a broken one.
constexpr std::uint64_t MaxRequestBody = 64u * 1024 * 1024;

struct Route
{
    std::string method;
    std::regex pattern;
    Handler handler;
};

} // namespace

std::string Request::get_header_value(const std::string& name) const
{
    // A missing header and one with an empty value both give an empty string.
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

void Response::set_content(std::string content, const std::string& type)
{
    body = std::move(content);
    headers["Content-Type"] = type;
}

void Response::set_redirect(const std::string& location, int code)
{
    status = code;
    headers["Location"] = location;
}

void Response::set_content_provider(std::size_t length, const std::string& type, ContentProvider contentProvider)
{
    // A set provider decides how the answer is sent: `serve` then ignores `body`, even if
    // `set_content` is called as well.
    providedLength = length;
    provider = std::move(contentProvider);
    headers["Content-Type"] = type;
}

struct Server::Impl
{
    struct Connection
    {
        // Shared with the connection's thread. The list's reference keeps the descriptor open
        // after the thread has finished, so `stop` can still shut it down by its handle.
        std::shared_ptr<tcp::socket> socket;
        std::thread thread;
        // Set by the thread as its last step, so that joining it then hardly waits.
        std::shared_ptr<std::atomic<bool>> done;
    };

    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::optional<asio::ssl::context> tls;
    std::vector<Route> routes;
    std::mutex mutex;
    std::list<Connection> connections;
    // Guarded by the mutex and never reset: a stopped server cannot listen again.
    bool stopping{false};
    std::atomic<bool> running{false};

    bool bind(const std::string& host, int port)
    {
        beast::error_code error;
        const tcp::endpoint endpoint(asio::ip::make_address(host, error), static_cast<unsigned short>(port));
        if(error)
            return false;
        acceptor.open(endpoint.protocol(), error);
        if(!error)
            acceptor.set_option(tcp::acceptor::reuse_address(true), error);
        if(!error)
            acceptor.bind(endpoint, error);
        if(!error)
            acceptor.listen(asio::socket_base::max_listen_connections, error);
        return !error;
    }

    void respond(const http::request<http::string_body>& incoming, Request& request, Response& response)
    {
        request.method = std::string(incoming.method_string());
        const beast::string_view target = incoming.target();
        // The query is cut off before matching: "/a?b=1" gives "/a". Without a question mark
        // `find` returns npos and the whole target stays.
        request.path = std::string(target.substr(0, target.find('?')));
        request.body = incoming.body();
        for(const auto& field : incoming)
            request.headers[std::string(field.name_string())] = std::string(field.value());
        for(const Route& route : routes) {
            // Routes are tried in the order they were added, and the first match wins. `matches`
            // holds iterators into `request.path`, so the path must stay unchanged while the
            // handler uses them.
            if(route.method == request.method && std::regex_match(request.path, request.matches, route.pattern)) {
                route.handler(request, response);
                return;
            }
        }
        response.status = 404;
    }

    template<class Stream>
    void serve(Stream& stream)
    {
        // Lives as long as the connection, because a read may also take in the first bytes of the
        // next request. The parser, by contrast, serves one message only and is made anew each
        // time.
        beast::flat_buffer buffer;
        for(;;) {
            http::request_parser<http::string_body> parser;
            parser.body_limit(MaxRequestBody);
            beast::error_code error;
            http::read(stream, buffer, parser, error);
            // This also ends the loop when the client closes the connection or `stop` shuts the
            // socket down.
            if(error)
                return;
            const http::request<http::string_body>& incoming = parser.get();
            Request request;
            Response response;
            respond(incoming, request, response);
            const bool keepAlive = incoming.keep_alive();
            if(response.provider) {
                http::response<http::empty_body> head{static_cast<http::status>(response.status), 11};
                for(const auto& [name, value] : response.headers)
                    head.set(name, value);
                head.content_length(response.providedLength);
                head.keep_alive(keepAlive);
                http::response_serializer<http::empty_body> serializer{head};
                // Only the header goes out here, with the full length already announced; the body
                // follows in raw writes.
                http::write_header(stream, serializer, error);
                if(error)
                    return;
                std::size_t offset = 0;
                // The offset grows only by what was written, and it is what the provider is told
                // next. For a length of 10, a first write of 4 bytes leads to a call with offset 4
                // and 6 bytes due.
                DataSink sink([&](const char* data, std::size_t length) {
                    asio::write(stream, asio::buffer(data, length), error);
                    offset += error ? 0 : length;
                    return !error;
                });
                // Once the length is announced, a failure can no longer become an error status, so
                // the connection is dropped and the client sees a short body. A provider that
                // returns true without writing is called again with the same offset.
                while(offset < response.providedLength)
                    if(!response.provider(offset, response.providedLength - offset, sink) || error)
                        return;
            } else {
                http::response<http::string_body> outgoing{static_cast<http::status>(response.status), 11};
                for(const auto& [name, value] : response.headers)
                    outgoing.set(name, value);
                outgoing.body() = std::move(response.body);
                outgoing.keep_alive(keepAlive);
                // Sets Content-Length from the body, so it has to come after the body is in place.
                outgoing.prepare_payload();
                http::write(stream, outgoing, error);
                if(error)
                    return;
            }
            if(!keepAlive)
                return;
        }
    }

    void talk(tcp::socket& socket)
    {
        if(!tls) {
            serve(socket);
        } else {
            // The TLS stream only refers to the socket, which therefore stays reachable for `stop`
            // and for the shutdown below.
            asio::ssl::stream<tcp::socket&> secure(socket, *tls);
            beast::error_code error;
            secure.handshake(asio::ssl::stream_base::server, error);
            if(!error)
                serve(secure);
        }
        beast::error_code ignored;
        socket.shutdown(tcp::socket::shutdown_both, ignored);
    }

    // With the mutex held.
    void joinFinished()
    {
        // Runs at each new connection, so finished threads stay in the list until the next one
        // arrives or `stop` joins them.
        for(auto it = connections.begin(); it != connections.end();) {
            if(it->done->load()) {
                it->thread.join();
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
    }
};

Server::Server() : m_impl(std::make_unique<Impl>()) {}

Server::Server(const std::string& certificateFile, const std::string& keyFile) : Server()
{
    // `talk` chooses TLS by whether this context exists. Loading the files throws if one cannot be
    // used.
    m_impl->tls.emplace(asio::ssl::context::tls_server);
    m_impl->tls->use_certificate_chain_file(certificateFile);
    m_impl->tls->use_private_key_file(keyFile, asio::ssl::context::pem);
}

Server::~Server() { stop(); }

void Server::Get(const std::string& pattern, Handler handler) { m_impl->routes.push_back({"GET", std::regex(pattern), std::move(handler)}); }

void Server::Post(const std::string& pattern, Handler handler) { m_impl->routes.push_back({"POST", std::regex(pattern), std::move(handler)}); }

int Server::bind_to_any_port(const std::string& host)
{
    // Port 0 lets the system choose a free port, which is then read back from the bound socket.
    return m_impl->bind(host, 0) ? m_impl->acceptor.local_endpoint().port() : -1;
}

bool Server::bind_to_port(const std::string& host, int port) { return m_impl->bind(host, port); }

void Server::listen_after_bind()
{
    Impl& impl = *m_impl;
    {
        std::lock_guard lock(impl.mutex);
        // A `stop` that came before the listening leaves nothing to serve.
        if(impl.stopping || !impl.acceptor.is_open())
            return;
        impl.running = true;
    }
    for(;;) {
        auto socket = std::make_shared<tcp::socket>(impl.io);
        beast::error_code error;
        // Waits without the mutex; otherwise `stop` could not take it to wake this call.
        impl.acceptor.accept(*socket, error);
        std::lock_guard lock(impl.mutex);
        // Checked before the error, because the shutdown in `stop` makes the accept fail and a
        // plain retry would never end.
        if(impl.stopping)
            break;
        if(error)
            continue;
        impl.joinFinished();
        auto done = std::make_shared<std::atomic<bool>>(false);
        impl.connections.push_back({socket, std::thread([&impl, socket, done] {
                                        impl.talk(*socket);
                                        *done = true;
                                    }),
                                    done});
    }
    impl.running = false;
}

bool Server::is_running() const { return m_impl->running; }

void Server::stop()
{
    Impl& impl = *m_impl;
    std::list<Impl::Connection> connections;
    {
        std::lock_guard lock(impl.mutex);
        if(impl.stopping)
            return;
        impl.stopping = true;
        // Shutting the sockets down wakes a blocked accept, read or write at once.
        if(impl.acceptor.is_open())
            ::shutdown(impl.acceptor.native_handle(), SHUT_RDWR);
        for(const auto& connection : impl.connections)
            ::shutdown(connection.socket->native_handle(), SHUT_RDWR);
        // The list is taken over so that the joins happen without the mutex, which the listening
        // loop needs to see the flag. The loop itself is not waited for: the thread running it
        // must have returned before the Server is destroyed.
        connections.swap(impl.connections);
    }
    for(auto& connection : connections)
        connection.thread.join();
}

} // namespace localhttp
