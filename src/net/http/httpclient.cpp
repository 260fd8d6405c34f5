#include "net/http/httpclient.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "net/http/answerframing.h"
#include "net/http/hostlookup.h"
#include "net/http/interimanswers.h"
#include "net/http/tlstrust.h"
#include "net/http/urlparts.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Beast gives an empty reason phrase as the status's usual one; scripts get what the server sent.
struct ReceivedReason : http::fields
{
    static std::string of(const http::fields& fields) { return std::string((fields.*&ReceivedReason::get_reason_impl)()); }
};

struct TransferFailed
{
    HttpErrorCode code;
    std::string message;
};

auto await(boost::system::error_code& error) { return asio::redirect_error(asio::use_awaitable, error); }

// Beast's own bound of a status line and headers, kept for what interim answers and the final
// one send together.
constexpr std::size_t MaxHeaderSize = 8192;

// A chunk-size line, extension or trailer block longer than the read buffer, or all of them past
// their bound together.
constexpr const char* FramingExceeded = "chunk framing limit exceeded";

bool isRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

} // namespace

struct HttpClient::Worker
{
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
    std::atomic<bool> stopping{false};

    // Touched on the worker thread only.
    std::deque<std::pair<std::shared_ptr<HttpRequest>, Completion>> queue;
    std::shared_ptr<HttpRequest> current;
    asio::steady_timer* currentLookupWait{nullptr};
    beast::tcp_stream* currentStream{nullptr};

    void startNext();
    void abortCurrent();
    asio::awaitable<void> run(std::shared_ptr<HttpRequest> request, Completion completion);
    asio::awaitable<void> transfer(HttpRequest& request, HttpResponse& response);
    asio::awaitable<tcp::resolver::results_type> lookUp(const UrlParts& url, HttpRequest& request);
    asio::awaitable<void> exchange(const UrlParts& url, const std::string& method, const HttpHeaders& headers,
                                   const std::string& body, HttpRequest& request, HttpResponse& response,
                                   std::string& location);
    template<typename Stream>
    asio::awaitable<void> talk(Stream& stream, const UrlParts& url, const std::string& method, const HttpHeaders& headers,
                               const std::string& body, HttpRequest& request, HttpResponse& response,
                               std::string& location);

    // Throws the failure for an error of a step; a cancelled request always reports cancellation.
    void check(const boost::system::error_code& error, HttpErrorCode code, const HttpRequest& request) const
    {
        if(request.cancel.load())
            throw TransferFailed{HttpErrorCode::Canceled, "canceled"};
        if(!error)
            return;
        if(error == beast::error::timeout)
            throw TransferFailed{HttpErrorCode::Timeout, error.message()};
        if(error == http::error::buffer_overflow)
            throw TransferFailed{HttpErrorCode::TooLarge, FramingExceeded};
        if(error == http::error::body_limit || error == http::error::header_limit)
            throw TransferFailed{HttpErrorCode::TooLarge, error.message()};
        throw TransferFailed{code, error.message()};
    }
};

void HttpClient::Worker::startNext()
{
    if(current || queue.empty())
        return;
    auto [request, completion] = std::move(queue.front());
    queue.pop_front();
    current = request;
    asio::co_spawn(io, run(std::move(request), std::move(completion)), asio::detached);
}

void HttpClient::Worker::abortCurrent()
{
    if(currentLookupWait)
        currentLookupWait->cancel();
    if(currentStream)
        currentStream->cancel();
}

asio::awaitable<void> HttpClient::Worker::run(std::shared_ptr<HttpRequest> request, Completion completion)
{
    auto response = std::make_unique<HttpResponse>();
    try {
        co_await transfer(*request, *response);
    } catch(const TransferFailed& failure) {
        response->errorCode = failure.code;
        response->errorMessage = failure.message;
    } catch(const std::exception& failure) {
        response->errorCode = HttpErrorCode::Receive;
        response->errorMessage = failure.what();
    }
    try {
        completion(std::move(response));
    } catch(...) {
        // A completion must not end the worker; the callers' completions do not throw.
    }
    current.reset();
    startNext();
}

asio::awaitable<void> HttpClient::Worker::transfer(HttpRequest& request, HttpResponse& response)
{
    if(UrlParts::hasForbiddenChars(request.url))
        throw TransferFailed{HttpErrorCode::InvalidUrl, std::string("invalid url: ") + UrlParts::ForbiddenCharsError};
    std::optional<UrlParts> url = UrlParts::parse(request.url);
    if(!url)
        throw TransferFailed{HttpErrorCode::InvalidUrl, "invalid url"};
    const UrlParts origin = *url;
    HttpHeaders headers = request.headers;
    std::string method = request.method;
    std::string body = request.body;
    for(int redirects = 0;; ++redirects) {
        std::string location;
        co_await exchange(*url, method, headers, body, request, response, location);
        if(!request.followRedirects || !isRedirect(response.statusCode) || location.empty())
            co_return;
        if(redirects == HttpRequest::MaxRedirects)
            throw TransferFailed{HttpErrorCode::Redirect, "too many redirects"};
        if(UrlParts::hasForbiddenChars(location))
            throw TransferFailed{HttpErrorCode::Redirect, std::string("invalid redirect location: ") + UrlParts::ForbiddenCharsError};
        std::optional<UrlParts> next = url->resolve(location);
        if(!next)
            throw TransferFailed{HttpErrorCode::Redirect, "invalid redirect location"};
        if(url->secure && !next->secure)
            throw TransferFailed{HttpErrorCode::Redirect, "redirect from https to http refused"};
        // A script's credentials go only to the origin the script named.
        if(!next->sameOrigin(origin))
            for(const std::string& name : request.originHeaders)
                headers.erase(name);
        if(response.statusCode == 303 || ((response.statusCode == 301 || response.statusCode == 302) && method == "POST")) {
            method = "GET";
            body.clear();
            headers.erase("Content-Type");
        }
        url = std::move(next);
        response = HttpResponse{};
    }
}

asio::awaitable<void> HttpClient::Worker::exchange(const UrlParts& url, const std::string& method, const HttpHeaders& headers,
                                                   const std::string& body, HttpRequest& request, HttpResponse& response,
                                                   std::string& location)
{
    check({}, HttpErrorCode::None, request);
    const auto endpoints = co_await lookUp(url, request);
    auto executor = co_await asio::this_coro::executor;
    beast::tcp_stream stream(executor);
    currentStream = &stream;
    struct Forget
    {
        Worker& worker;
        ~Forget() { worker.currentStream = nullptr; }
    } forget{*this};

    boost::system::error_code error;
    stream.expires_after(std::chrono::seconds(request.connectTimeout));
    co_await stream.async_connect(endpoints, await(error));
    check(error, HttpErrorCode::Connect, request);

    if(!url.secure) {
        co_await talk(stream, url, method, headers, body, request, response, location);
        co_return;
    }
    asio::ssl::context context(asio::ssl::context::tls_client);
    if(!TlsTrust::applyTo(context.native_handle()))
        throw TransferFailed{HttpErrorCode::Tls, "no trusted certificate authorities"};
    beast::ssl_stream<beast::tcp_stream> secure(std::move(stream), context);
    currentStream = &beast::get_lowest_layer(secure);
    if(!TlsTrust::expectPeer(secure.native_handle(), url.host))
        throw TransferFailed{HttpErrorCode::Tls, "invalid host name for certificate check"};
    beast::get_lowest_layer(secure).expires_after(std::chrono::seconds(request.connectTimeout));
    co_await secure.async_handshake(asio::ssl::stream_base::client, await(error));
    check(error, HttpErrorCode::Tls, request);
    co_await talk(secure, url, method, headers, body, request, response, location);
}

// A host name is looked up on a thread of its own and waited for at most the connect timeout:
// the system's lookup cannot be interrupted, and one that hangs must hold neither the requests
// queued behind it nor the program's exit. An address is taken as it stands.
asio::awaitable<tcp::resolver::results_type> HttpClient::Worker::lookUp(const UrlParts& url, HttpRequest& request)
{
    boost::system::error_code error;
    if(const auto address = asio::ip::make_address(url.host, error); !error) {
        uint16_t port = 0;
        std::from_chars(url.port.data(), url.port.data() + url.port.size(), port);
        co_return tcp::resolver::results_type::create(tcp::endpoint(address, port), url.host, url.port);
    }
    auto executor = co_await asio::this_coro::executor;
    asio::steady_timer wait(executor);
    const auto lookup = HostLookup::start(url.host, url.port, executor, [&wait] { wait.cancel(); });
    if(!lookup)
        throw TransferFailed{HttpErrorCode::Resolve, "too many host name lookups are still running"};
    currentLookupWait = &wait;
    wait.expires_after(std::chrono::seconds(request.connectTimeout));
    co_await wait.async_wait(await(error));
    currentLookupWait = nullptr;
    std::optional<HostLookup::Result> looked = lookup->abandon();
    check({}, HttpErrorCode::None, request);
    if(!looked)
        throw TransferFailed{HttpErrorCode::Timeout, "the host name " + url.host + " was not looked up in time"};
    check(looked->error, HttpErrorCode::Resolve, request);
    co_return std::move(looked->endpoints);
}

template<typename Stream>
asio::awaitable<void> HttpClient::Worker::talk(Stream& stream, const UrlParts& url, const std::string& method,
                                               const HttpHeaders& headers, const std::string& body, HttpRequest& request,
                                               HttpResponse& response, std::string& location)
{
    http::request<http::string_body> outgoing{http::string_to_verb(method), url.target, 11};
    if(outgoing.method() == http::verb::unknown)
        outgoing.method_string(method);
    outgoing.set(http::field::host, url.hostHeader());
    for(const auto& [name, value] : headers)
        outgoing.set(name, value);
    outgoing.body() = body;
    outgoing.prepare_payload();

    auto& lowest = beast::get_lowest_layer(stream);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(request.transferTimeout);
    boost::system::error_code error;
    lowest.expires_at(deadline);
    co_await http::async_write(stream, outgoing, await(error));
    check(error, HttpErrorCode::Send, request);

    // Reads are as large as the buffer's free room: a small one would take a system call per 512 bytes.
    beast::flat_buffer buffer(AnswerFraming::MaxPieceSize);
    buffer.reserve(64 * 1024);
    // Interim answers are dropped; a parser reads one message only, so each answer has its own.
    std::optional<http::response_parser<http::string_body>> reading;
    std::size_t interimBytes = 0;
    for(int interims = 0;; ++interims) {
        reading.emplace();
        reading->header_limit(static_cast<std::uint32_t>(MaxHeaderSize - interimBytes));
        reading->body_limit(request.maxBodySize);
        lowest.expires_at(deadline);
        const std::size_t headerBytes = co_await http::async_read_header(stream, buffer, *reading, await(error));
        check(error, HttpErrorCode::Receive, request);
        if(!InterimAnswers::isInterim(reading->get().result_int()))
            break;
        if(interims == InterimAnswers::Max)
            throw TransferFailed{HttpErrorCode::Receive, "more than " + std::to_string(InterimAnswers::Max) + " interim answers"};
        interimBytes += headerBytes;
        if(interimBytes >= MaxHeaderSize)
            check(http::error::header_limit, HttpErrorCode::Receive, request);
    }
    http::response_parser<http::string_body>& parser = *reading;
    response.statusCode = static_cast<int>(parser.get().result_int());
    response.errorMessage = ReceivedReason::of(parser.get());
    location = std::string(parser.get()[http::field::location]);

    const std::size_t total = parser.content_length().value_or(0);
    // The body of a redirect that will be followed is not the answer: its progress is no one's.
    const bool reports = request.onProgress && !(request.followRedirects && isRedirect(response.statusCode) && !location.empty());
    std::size_t taken = 0;
    while(!parser.is_done()) {
        lowest.expires_at(deadline);
        taken += co_await http::async_read_some(stream, buffer, parser, await(error));
        if(error)
            response.body = parser.get().body();
        check(error, HttpErrorCode::Receive, request);
        if(AnswerFraming::pastBound(taken, parser.get().body().size())) {
            response.body = parser.get().body();
            throw TransferFailed{HttpErrorCode::TooLarge, FramingExceeded};
        }
        if(reports && !request.onProgress(parser.get().body().size(), total))
            throw TransferFailed{HttpErrorCode::Canceled, "canceled"};
    }
    if(reports && total == 0 && parser.get().body().empty() && !request.onProgress(0, 0))
        throw TransferFailed{HttpErrorCode::Canceled, "canceled"};
    response.body = std::move(parser.get().body());
    lowest.socket().shutdown(tcp::socket::shutdown_both, error);
}

HttpClient::HttpClient() : m_worker(std::make_unique<Worker>())
{
    m_thread = std::thread([worker = m_worker.get()] { worker->io.run(); });
}

HttpClient::~HttpClient()
{
    m_worker->stopping = true;
    asio::post(m_worker->io, [worker = m_worker.get()] {
        for(auto& queued : worker->queue)
            queued.first->cancel = true;
        if(worker->current) {
            worker->current->cancel = true;
            worker->abortCurrent();
        }
    });
    m_worker->guard.reset();
    m_thread.join();
}

bool HttpClient::performRequest(std::shared_ptr<HttpRequest> request, Completion completion)
{
    if(!request || m_worker->stopping)
        return false;
    asio::post(m_worker->io, [worker = m_worker.get(), request = std::move(request), completion = std::move(completion)]() mutable {
        worker->queue.emplace_back(std::move(request), std::move(completion));
        worker->startNext();
    });
    return true;
}

void HttpClient::cancel(const std::shared_ptr<HttpRequest>& request)
{
    if(!request)
        return;
    request->cancel = true;
    asio::post(m_worker->io, [worker = m_worker.get(), request] {
        if(worker->current == request)
            worker->abortCurrent();
    });
}
