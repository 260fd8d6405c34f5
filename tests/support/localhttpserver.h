#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "net/http/httprequest.h"

// A small HTTP/1.1 server on Boost.Beast for the tests, the benchmarks and the local world: routes
// by method and a pattern matched against the whole path, one thread a connection. Plain, or TLS
// with a certificate and key in PEM files.
namespace localhttp {

struct Request
{
    std::string method;
    std::string path;
    std::string body;
    HttpHeaders headers;
    // The route's pattern matched against `path`.
    std::smatch matches;

    std::string get_header_value(const std::string& name) const;
};

// Where a content provider writes its bytes.
class DataSink
{
public:
    explicit DataSink(std::function<bool(const char*, std::size_t)> write) : m_write(std::move(write)) {}
    bool write(const char* data, std::size_t length) { return m_write(data, length); }

private:
    std::function<bool(const char*, std::size_t)> m_write;
};

// Called with the bytes sent so far and those still due; false ends the connection at once.
using ContentProvider = std::function<bool(std::size_t offset, std::size_t length, DataSink& sink)>;

struct Response
{
    int status{200};
    HttpHeaders headers;
    std::string body;
    // A body of a length announced up front, written as the provider gives it.
    std::size_t providedLength{0};
    ContentProvider provider;

    void set_content(std::string content, const std::string& type);
    void set_redirect(const std::string& location, int code = 302);
    void set_content_provider(std::size_t length, const std::string& type, ContentProvider contentProvider);
};

using Handler = std::function<void(const Request&, Response&)>;

class Server
{
public:
    Server();
    Server(const std::string& certificateFile, const std::string& keyFile);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Set up before listening.
    void Get(const std::string& pattern, Handler handler);
    void Post(const std::string& pattern, Handler handler);

    // The port taken on the address (-1 when none), or whether that port was.
    int bind_to_any_port(const std::string& host);
    bool bind_to_port(const std::string& host, int port);
    // Serves until `stop`, on the calling thread.
    void listen_after_bind();
    bool is_running() const;
    // Ends the listening and every connection; their threads are joined.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace localhttp
