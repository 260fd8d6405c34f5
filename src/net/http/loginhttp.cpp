/*
 * Posts a login as JSON over HTTPS or plain HTTP and hands the outcome to Lua through the
 * dispatcher. httpLogin spawns Exchange::login on the runner's io_context; login awaits exchange,
 * which resolves, connects, does the TLS handshake and lets talk send the request and readAnswer
 * parse the reply. loginWorker runs the same coroutine on an io_context of its own and blocks
 * until it ends. Besides its own timeout, a network step is capped by one deadline counted from
 * when the login was asked. The object's session, worlds and characters are set in the dispatched
 * event, not in the coroutine.
 */
#include "net/http/loginhttp.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include <boost/asio/co_spawn.hpp>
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
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <openssl/ssl.h>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "lua/luainterface.h"
#include "net/http/answerframing.h"
#include "net/http/hostlookup.h"
#include "net/http/http.h"
#include "net/http/interimanswers.h"
#include "net/http/loginhttplog.h"
#include "net/http/loginrunner.h"
#include "net/http/tlstrust.h"
#include "net/http/urlparts.h"

// GCC 12 pairs the coroutine frames' recycling allocator in asio with the global delete once both
// are inlined, and warns of a mismatch that is not there.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

using json = nlohmann::json;

// Guards s_timeouts: a login reads it when it starts, possibly on another thread than the one that
// sets it.
std::mutex s_timeoutsMutex;
LoginHttp::Timeouts s_timeouts;

// An "errorCode" as an int: fractions truncated, huge values clamped; null when not a number.
std::optional<int> errorCodeOf(const json& value)
{
    // Must come before the integer test, which is true for unsigned values too:
    // 18446744073709551615 read as int64_t would turn into -1, while here it gives 2147483647.
    if(value.is_number_unsigned())
        return static_cast<int>(std::min<uint64_t>(value.get<uint64_t>(), std::numeric_limits<int>::max()));
    if(value.is_number_integer())
        return static_cast<int>(std::clamp<int64_t>(value.get<int64_t>(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if(value.is_number_float()) {
        const double number = value.get<double>();
        // clamp lets NaN through, and casting NaN to int is undefined.
        if(!std::isfinite(number))
            return std::nullopt;
        // Clamped before the cast, because a double outside int's range has no defined conversion:
        // 1e12 gives 2147483647, 3.9 gives 3, and 0.5 gives 0, which parseJsonResponse takes for
        // "no error".
        return static_cast<int>(std::clamp<double>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    return std::nullopt;
}

// One line without added blanks. The strict handler throws json::type_error on text that is not
// UTF-8; login relies on that to refuse such credentials.
std::string compact(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::strict); }

// Builds the JSON for the POST. An empty token leaves its keys out altogether, and a field that is
// not UTF-8 makes this throw.
std::string requestBody(const LoginHttp::Task& task, bool secure)
{
    json login = {{"email", task.email}, {"password", task.password}, {"stayloggedin", true}, {"type", "login"}};
    if(!task.token.empty()) {
        login["token"] = task.token;
        // Over plain HTTP the token travels under "token" alone.
        if(secure)
            login["authenticatorToken"] = task.token;
    }
    return compact(login);
}

// What a refused answer says of itself: the "errorCode" and "errorMessage" of a JSON object body.
struct Refusal
{
    // Empty when the field is missing or no number; login then falls back on the HTTP status.
    std::optional<int> code;
    std::string message;
};

// Does not let a JSON error out: a body such as an HTML error page leaves both fields unset, and
// login words the failure from the status line instead.
Refusal refusalOf(const std::string& body)
{
    Refusal refusal;
    try {
        const json answer = parseLoginJson(body);
        if(!answer.is_object())
            return refusal;
        if(const auto code = answer.find("errorCode"); code != answer.end())
            refusal.code = errorCodeOf(*code);
        // A message that is null or a number counts as absent; get<std::string> would throw on it.
        if(const auto message = answer.find("errorMessage"); message != answer.end() && message->is_string())
            refusal.message = message->get<std::string>();
    } catch(const json::exception&) {
    }
    return refusal;
}

using Clock = std::chrono::steady_clock;

// The answer's body, kept up to the login's bound. Beast's own body limit would refuse a declared
// length past the bound before a byte of it came; the login refuses only what arrives, and never
// reserves more than the bound for what a length announces.
struct LoginBody
{
    using value_type = std::string;

    // The reader Beast's parser drives: init once the header is known, put for the body bytes as
    // they come, finish at the end.
    class reader
    {
    public:
        template<bool isRequest, class Fields>
        reader(http::header<isRequest, Fields>&, value_type& body) : m_body(body)
        {
        }
        void init(const boost::optional<std::uint64_t>& length, beast::error_code& error)
        {
            // There is no length for a chunked body or one that ends with the connection; the
            // string then grows as pieces arrive.
            if(length && *length <= LoginHttp::MaxAnswerSize)
                m_body.reserve(static_cast<std::size_t>(*length));
            error = {};
        }
        template<class Buffers>
        std::size_t put(const Buffers& buffers, beast::error_code& error)
        {
            const std::size_t size = asio::buffer_size(buffers);
            // Tested before the append, so the body stays within the bound; a body of exactly
            // MaxAnswerSize passes. noAnswerOf turns this error into TooLarge.
            if(m_body.size() + size > LoginHttp::MaxAnswerSize) {
                error = http::error::body_limit;
                return 0;
            }
            for(const auto buffer : beast::buffers_range_ref(buffers))
                m_body.append(static_cast<const char*>(buffer.data()), buffer.size());
            error = {};
            return size;
        }
        void finish(beast::error_code& error) { error = {}; }

    private:
        // The string inside the parser's own message, which is why readAnswer can see the body
        // grow through parser->get().body().
        value_type& m_body;
    };
};

// The step of an exchange that failed, for the log.
enum class Step { Connect, Tls, Write, Read };

std::string_view nameOf(Step step)
{
    // Without a default case a compiler can warn when a new step is left out; the return below
    // serves values outside the enum.
    switch(step) {
        case Step::Connect: return "Connection";
        case Step::Tls: return "TLS";
        case Step::Write: return "Write";
        case Step::Read: return "Read";
    }
    return "Exchange";
}

// Why an exchange got no answer, in words: the library's own texts ("Connection refused") say
// too little to act on.
std::string_view reasonOf(Step step, const beast::error_code& error)
{
    // This is the error tcp_stream gives when the expiry set on it passes.
    const bool late = error == beast::error::timeout;
    switch(step) {
        case Step::Connect:
            return late ? "the connection was not accepted in time"
                        : "no connection: nothing listens on the port, or the host is unknown or unreachable";
        case Step::Tls: return late ? "the TLS handshake did not end in time" : "the TLS handshake failed";
        case Step::Write: return "the request could not be sent";
        case Step::Read: return "the answer did not come in time or broke off";
    }
    return "an unknown failure";
}

// How an exchange ended without an answer.
struct NoAnswer
{
    // Failed gets its words from `reason`, or else from the step and the error; the other kinds
    // have fixed texts in noAnswerText.
    enum class Kind { Failed, HeaderLimit, TooLarge, FramingTooLarge, TooManyInterim, Deadline };
    Kind kind{Kind::Failed};
    Step step{Step::Connect};
    beast::error_code error{};
    // A reason of its own, where the error alone does not give it.
    std::string reason{};
};

// Sorts an error into a kind. `deadlineWasNext` tells which limit a timeout hit: with a read limit
// of 5 seconds and 3 left to the deadline it is true and the kind is Deadline; with 20 left it is
// false and the read merely Failed.
NoAnswer noAnswerOf(Step step, const beast::error_code& error, bool deadlineWasNext)
{
    if(error == http::error::header_limit)
        return {NoAnswer::Kind::HeaderLimit, step, error};
    if(error == http::error::body_limit)
        return {NoAnswer::Kind::TooLarge, step, error};
    if(error == http::error::buffer_overflow)
        return {NoAnswer::Kind::FramingTooLarge, step, error};
    if(error == beast::error::timeout && deadlineWasNext)
        return {NoAnswer::Kind::Deadline, step, error};
    return {NoAnswer::Kind::Failed, step, error};
}

// Logs why an exchange ended without an answer and gives the player's text for it.
std::string noAnswerText(const char* scheme, const std::string& asked, const NoAnswer& failure, int seconds)
{
    // The header, body and framing bounds together, which the log names when the framing went past
    // its bound and not the body.
    constexpr std::size_t MaxRead = LoginHttp::MaxHeaderSize + LoginHttp::MaxAnswerSize + AnswerFraming::MaxSize;
    switch(failure.kind) {
        case NoAnswer::Kind::HeaderLimit:
            g_logger.warningFormatted("{} error: header limit exceeded from {} (more than {} bytes)", scheme, asked, LoginHttp::MaxHeaderSize);
            return "Invalid response received from server (header limit exceeded).";
        case NoAnswer::Kind::TooLarge:
        case NoAnswer::Kind::FramingTooLarge:
            g_logger.warningFormatted("{} error: answer too large from {} (more than {} bytes)", scheme, asked,
                                      failure.kind == NoAnswer::Kind::TooLarge ? LoginHttp::MaxAnswerSize : MaxRead);
            return "Invalid response received from server (answer too large).";
        case NoAnswer::Kind::TooManyInterim:
            g_logger.warningFormatted("{} error: more than {} interim answers from {}", scheme, InterimAnswers::Max, asked);
            return "Invalid response received from server (too many interim answers).";
        case NoAnswer::Kind::Deadline:
            g_logger.warningFormatted("{} error: no whole answer from {} within {} seconds", scheme, asked, seconds);
            return fmt::format("The login server did not answer within {} seconds.", seconds);
        case NoAnswer::Kind::Failed: break;
    }
    // A view into `failure` or into a literal, both of which outlive its use here. The reason goes
    // to the log; the player's text below names just the scheme.
    const std::string_view reason = failure.reason.empty() ? reasonOf(failure.step, failure.error) : failure.reason;
    // Failures that exchange finds by itself carry no error code, and the message of an empty one
    // would read as a success.
    if(failure.error)
        g_logger.warningFormatted("{} error: {} asking {} ({}: {})", scheme, nameOf(failure.step), asked, reason, failure.error.message());
    else
        g_logger.warningFormatted("{} error: {} asking {} ({})", scheme, nameOf(failure.step), asked, reason);
    return fmt::format("Failed to connect to server ({}). Check the address and port.", scheme);
}

// An IPv6 address gets brackets, told by its colon, and the scheme's usual port is left out: "::1"
// with 8080 gives "[::1]:8080", "localhost" with 80 over plain HTTP gives "localhost", but with
// 443 it gives "localhost:443".
std::string hostHeaderOf(const std::string& host, uint16_t port, bool secure)
{
    const std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return port == (secure ? 443 : 80) ? name : fmt::format("{}:{}", name, port);
}

template<class Fields>
LoggedHeaders loggedHeadersOf(const Fields& fields)
{
    LoggedHeaders headers;
    for(const auto& field : fields)
        headers.emplace(std::string(field.name_string()), std::string(field.value()));
    return headers;
}

// The HTTP answer of one exchange, or why there is none.
struct Reading
{
    // Test this first: when it is set, `answer` was not filled in.
    std::optional<NoAnswer> failure;
    http::response<LoginBody> answer;
    bool emptyReason{false};
};

// A status line without the blank before an empty reason phrase ("HTTP/1.1 503"), which services
// send and Beast refuses, gets its blank. Beast gives an empty reason phrase as the status's usual
// one: `emptyReason` tells which it was. False while the line is still too short to tell.
bool mendStatusLine(beast::flat_buffer& buffer, bool& emptyReason)
{
    constexpr std::size_t Length = 12; // "HTTP/1.1 503"
    const std::string_view text(static_cast<const char*>(buffer.data().data()), buffer.size());
    // Indexes 12 and 13 are read below, so 14 bytes are needed. On false, readAnswer fetches more
    // before the parser sees the line.
    if(text.size() < Length + 2)
        return false;
    const auto endsLine = [&](std::size_t i) { return text[i] == '\r' || text[i] == '\n'; };
    // True for "HTTP/1.1 503\r\n" (line end at 12) and for "HTTP/1.1 503 \r\n" (blank at 12, line
    // end at 13), false for "HTTP/1.1 200 OK". Only the first form needs mending.
    emptyReason = endsLine(Length) || (text[Length] == ' ' && endsLine(Length + 1));
    if(!endsLine(Length))
        return true;
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    // Index 8 is the blank before the status and 9 to 11 are its digits. A line of another shape
    // stays as it is, for the parser to judge.
    if(!text.starts_with("HTTP/") || text[8] != ' ' || !digit(9) || !digit(10) || !digit(11))
        return true;
    // The added blank has to fit, since prepare throws once the buffer would pass its maximum
    // size.
    if(text.size() + 1 > buffer.max_size())
        return true;
    // A copy, because `text` points into the buffer that is emptied and written anew below.
    std::string mended(text);
    mended.insert(Length, 1, ' ');
    buffer.consume(buffer.size());
    const auto room = buffer.prepare(mended.size());
    std::memcpy(room.data(), mended.data(), mended.size());
    buffer.commit(mended.size());
    return true;
}

// Reads the answer on the stream: each read within the read timeout, all of it before the
// deadline. What the parser has not taken yet waits in a buffer of the framing bound, so that no
// chunk-size line, extension or trailer may be longer (Beast takes each whole); what the framing
// adds up to over the whole body is counted beside it. Interim answers before the final one are
// dropped, a bounded number of them, their headers counted with the final one's.
template<class Stream>
asio::awaitable<Reading> readAnswer(Stream& stream, Clock::time_point deadline, int readSeconds)
{
    Reading reading;
    std::optional<http::response_parser<LoginBody>> parser;
    // Counts the interim answers dropped so far; interimBytes adds up their size.
    int interims = 0;
    std::size_t interimBytes = 0;
    // A Beast parser takes a single message, so the one after an interim answer needs a new
    // parser. Its header limit is what the interim answers left over; the check against
    // MaxHeaderSize below keeps that subtraction above zero.
    const auto freshParser = [&] {
        parser.emplace();
        parser->header_limit(static_cast<std::uint32_t>(LoginHttp::MaxHeaderSize - interimBytes));
        // No limit of the parser's own (the body type keeps the bound); Beast compares a length
        // with an empty limit as past it, so the widest one stands for none.
        parser->body_limit(std::numeric_limits<std::uint64_t>::max());
    };
    freshParser();
    beast::flat_buffer buffer(AnswerFraming::MaxPieceSize);
    // Bytes of the current answer the parser has taken: header, framing and body together.
    std::size_t taken = 0;
    std::optional<std::size_t> headerBytes;
    // Until this is set the parser gets nothing, because a status line it has begun to parse could
    // no longer be mended.
    bool statusLineSeen = false;
    // The peer's close ends a body that runs to it; anything else it cuts short.
    bool peerClosed = false;
    auto& lowest = beast::get_lowest_layer(stream);
    const auto failed = [&](NoAnswer failure) {
        reading.failure = std::move(failure);
        return std::move(reading);
    };
    for(;;) {
        if(buffer.size() > 0 && !statusLineSeen)
            statusLineSeen = mendStatusLine(buffer, reading.emptyReason);
        // After the peer's close no more bytes will come, so even a status line too short to check
        // goes to the parser.
        if(buffer.size() > 0 && (statusLineSeen || peerClosed)) {
            beast::error_code error;
            const std::size_t used = parser->put(buffer.data(), error);
            buffer.consume(used);
            taken += used;
            // need_more is no failure: the parser wants a longer piece than the buffer holds, and
            // what it did not take stays there for the next read.
            if(error && error != http::error::need_more)
                co_return failed(noAnswerOf(Step::Read, error, false));
            // Body bytes taken in the same put are subtracted, so that they do not count as
            // header.
            if(!headerBytes && parser->is_header_done())
                headerBytes = taken - parser->get().body().size();
            // Compares the bytes taken since the header with the body they yielded; the difference
            // is chunk-size lines, extensions and trailers.
            if(headerBytes && AnswerFraming::pastBound(taken - *headerBytes, parser->get().body().size()))
                co_return failed(NoAnswer{NoAnswer::Kind::FramingTooLarge, Step::Read});
            // An interim answer has no body, so the parser is done with it at the end of its
            // header.
            if(parser->is_done() && InterimAnswers::isInterim(parser->get().result_int())) {
                // With Max at 8, the eighth interim answer is still dropped and the ninth ends the
                // exchange.
                if(++interims > InterimAnswers::Max)
                    co_return failed(NoAnswer{NoAnswer::Kind::TooManyInterim, Step::Read});
                interimBytes += taken;
                // Has to come before freshParser: the sizes are unsigned, so a sum past the bound
                // would wrap into a huge header limit.
                if(interimBytes >= LoginHttp::MaxHeaderSize)
                    co_return failed(noAnswerOf(Step::Read, http::error::header_limit, false));
                // The per-answer state starts over with the parser, so the next status line is
                // mended and measured like the first. The buffer is kept: it may already hold the
                // start of the next answer, which is why the loop goes on without a read.
                freshParser();
                taken = 0;
                headerBytes.reset();
                statusLineSeen = false;
                reading.emptyReason = false;
                continue;
            }
            if(parser->is_done())
                break;
            // The parser may stop before the buffer's end, for instance after the header. As long
            // as it makes progress it is called again before the socket is read.
            if(!error && used > 0)
                continue;
        }
        if(peerClosed) {
            // Starts as an error, so a close before the first byte of an answer, or right after an
            // interim one, is a failure. put_eof clears it for a body that runs to the close and
            // sets it again for one cut short of its announced length.
            beast::error_code error = http::error::partial_message;
            if(parser->got_some())
                parser->put_eof(error);
            if(error)
                co_return failed(noAnswerOf(Step::Read, error, false));
            break;
        }
        // The parser took nothing from a full buffer, so the piece it waits for is longer than the
        // bound; without this stop the loop would read into no room at all.
        if(buffer.size() >= buffer.max_size())
            co_return failed(NoAnswer{NoAnswer::Kind::FramingTooLarge, Step::Read});
        // Set anew before each read, so a slow answer may go on as long as bytes keep coming, up
        // to the deadline.
        const Clock::time_point stepEnd = Clock::now() + std::chrono::seconds(readSeconds);
        lowest.expires_at(std::min(stepEnd, deadline));
        beast::error_code error;
        // At most 64 KiB at once, and no more than is free, as prepare throws beyond the maximum
        // size.
        const std::size_t room = std::min<std::size_t>(64 * 1024, buffer.max_size() - buffer.size());
        const std::size_t got = co_await stream.async_read_some(buffer.prepare(room), asio::redirect_error(asio::use_awaitable, error));
        // Committed before the error is looked at, so bytes that came along with it are not lost.
        buffer.commit(got);
        // The end of the stream, or a TLS stream ended without its closing message. The loop goes
        // round again, so that the parser decides whether the answer was whole.
        if(error == asio::error::eof || error == asio::ssl::error::stream_truncated)
            peerClosed = true;
        else if(error)
            co_return failed(noAnswerOf(Step::Read, error, deadline <= stepEnd));
    }
    reading.answer = parser->release();
    co_return reading;
}

// Sends the request and reads the answer, then closes the connection.
template<class Stream>
asio::awaitable<Reading> talk(Stream& stream, const http::request<http::string_body>& request, Clock::time_point deadline,
                              const LoginHttp::Timeouts& limits)
{
    auto& lowest = beast::get_lowest_layer(stream);
    const Clock::time_point stepEnd = Clock::now() + std::chrono::seconds(limits.write);
    lowest.expires_at(std::min(stepEnd, deadline));
    beast::error_code error;
    co_await http::async_write(stream, request, asio::redirect_error(asio::use_awaitable, error));
    Reading reading;
    if(error)
        reading.failure = noAnswerOf(Step::Write, error, deadline <= stepEnd);
    else
        reading = co_await readAnswer(stream, deadline, limits.read);
    // Reached after a failed write as well as after the answer; the request asked for "Connection:
    // close", so the connection is not used again.
    lowest.close();
    co_return reading;
}

} // namespace

// The coroutines of one login. login takes its task by value, since httpLogin returns while it
// runs; the others take task and errorText by reference, which holds because both live in login's
// frame while it awaits them. The runner is null when loginWorker drives them.
struct LoginHttp::Exchange
{
    using Awaited = asio::awaitable<HttpResponse>;
    static asio::awaitable<Outcome> login(Task task, LoginRunner* runner);
    static Awaited loginHttpsJson(const Task& task, std::string& errorText, LoginRunner* runner);
    static Awaited loginHttpJson(const Task& task, std::string& errorText, LoginRunner* runner);
    static Awaited exchange(const Task& task, bool secure, std::string& errorText, LoginRunner* runner);
};

// Holds for logins started later: a task carries its own copy of the timeouts.
void LoginHttp::setTimeouts(Timeouts timeouts)
{
    std::lock_guard lock(s_timeoutsMutex);
    s_timeouts = timeouts;
}

LoginHttp::Timeouts LoginHttp::timeouts()
{
    std::lock_guard lock(s_timeoutsMutex);
    return s_timeouts;
}

// Returns without waiting; the result comes as a loginSuccess or loginFailed call with the same
// requestId, for the early refusals here too. The object must be owned by a shared_ptr, or
// shared_from_this throws.
void LoginHttp::httpLogin(const std::string& host, const std::string& path, uint16_t port, const std::string& email,
                          const std::string& password, int requestId, bool httpOnly, const std::string& token)
{
    m_errorText.clear();
    const auto fail = [&](const std::string& logged, const std::string& message) {
        g_logger.error(logged);
        Outcome outcome;
        outcome.message = message;
        deliver(std::static_pointer_cast<LoginHttp>(shared_from_this()), requestId, std::move(outcome));
    };
    // The host and the path make the request line and the Host header as they are.
    if(UrlParts::hasForbiddenChars(host) || UrlParts::hasForbiddenChars(path))
        return fail("LoginHttp::httpLogin: the login address holds a control character or a space",
                    std::string("Invalid login address: ") + UrlParts::ForbiddenCharsError);
    LoginRunner* runner = g_http.loginRunner();
    if(!runner)
        return fail("LoginHttp::httpLogin called while the HTTP client is not running", "Failed to connect to login server.");
    // The completion handler holds this reference, so the object lives until the exchange has
    // ended even if the caller lets go of it.
    auto self = std::static_pointer_cast<LoginHttp>(shared_from_this());
    // The deadline counts from now, whatever else the runner is doing.
    Task task{host, path, port, email, password, token, requestId, httpOnly, Clock::now(), timeouts()};
    asio::co_spawn(runner->context(), Exchange::login(std::move(task), runner), [self, requestId, runner](std::exception_ptr failure, Outcome outcome) mutable {
        // An exception that escaped the coroutine; the outcome passed beside it holds no result,
        // so it is built anew.
        if(failure) {
            outcome = Outcome{};
            outcome.message = "Failed to connect to login server.";
        }
        // The client is closing: no event is sent, and the runner takes the object so that its
        // last reference is not dropped here.
        if(outcome.cancelled)
            runner->keepUntilEnd(std::move(self));
        else
            deliver(std::move(self), requestId, std::move(outcome), runner);
    });
}

// Queues the Lua call for an ended login. httpLogin's early refusals come without a runner; the
// object is then simply released if the event is dropped.
void LoginHttp::deliver(std::shared_ptr<LoginHttp> self, int requestId, Outcome outcome, LoginRunner* runner)
{
    // The event holds the object through one parcel, let go where the event runs or is dropped
    // by the dispatcher's shutdown: the processing thread. A dispatcher already shut down drops
    // it at once, here; then the runner keeps the object.
    struct Parcel
    {
        std::shared_ptr<LoginHttp> self{};
        LoginRunner* runner{nullptr};
        // Lets the destructor tell a drop during addEvent, on the sending thread, from the
        // ordinary release on the processing thread.
        std::thread::id sender{std::this_thread::get_id()};
        ~Parcel()
        {
            if(runner && self && std::this_thread::get_id() == sender)
                runner->keepUntilEnd(std::move(self));
        }
    };
    auto parcel = std::make_shared<Parcel>();
    parcel->self = std::move(self);
    parcel->runner = runner;
    // The parcel sits in a shared_ptr whose one reference moves into the lambda: copies of the
    // lambda share it, and its destructor runs once, with the last of them.
    g_dispatcher.addEvent([parcel = std::move(parcel), requestId, outcome = std::move(outcome)] {
        LoginHttp* self = parcel->self.get();
        // The members are set before Lua is called, so a handler that asks the object already sees
        // the new values.
        if(outcome.success) {
            self->m_session = outcome.session;
            self->m_worlds = outcome.worlds;
            self->m_characters = outcome.characters;
            g_lua.callGlobalField("EnterGame", "loginSuccess", requestId, outcome.session, outcome.worlds, outcome.characters);
        } else {
            self->m_errorText = outcome.message;
            g_lua.callGlobalField("EnterGame", "loginFailed", requestId, outcome.message, outcome.code);
        }
    });
}

// The blocking form, without a runner: nothing is tracked and nothing can cancel it.
LoginHttp::Outcome LoginHttp::loginWorker(const Task& task)
{
    asio::io_context io;
    Outcome outcome;
    asio::co_spawn(io, Exchange::login(task, nullptr), [&outcome](std::exception_ptr failure, Outcome ended) {
        outcome = std::move(ended);
        // Set after the move above, which would otherwise overwrite the message.
        if(failure)
            outcome.message = "Failed to connect to login server.";
    });
    // Returns when the coroutine has ended and no work is left, so the handler has filled in
    // `outcome` by then.
    io.run();
    return outcome;
}

asio::awaitable<LoginHttp::Outcome> LoginHttp::Exchange::login(Task task, LoginRunner* runner)
{
    // httpLogin fills in both values itself, so that time spent waiting for the runner counts;
    // here they are set for a task that came without them.
    if(!task.asked)
        task.asked = Clock::now();
    if(!task.limits)
        task.limits = timeouts();
    Outcome outcome;
    std::string errorText;
    HttpResponse response;
    try {
        // No fallback to plain HTTP after an HTTPS failure: it would hand the password to whoever
        // broke the TLS connection.
        // (Two awaits: GCC 12 destroys the temporaries of an awaited conditional expression twice.)
        if(task.httpOnly)
            response = co_await loginHttpJson(task, errorText, runner);
        else
            response = co_await loginHttpsJson(task, errorText, runner);
    } catch(const json::exception&) {
        // Thrown by requestBody, which exchange calls before it opens a connection.
        outcome.message = "Invalid login data: the e-mail, password and token must be UTF-8 text.";
        co_return outcome;
    }
    // Tested before `received`, which a cancelled response leaves unset as well; otherwise a
    // shutdown would be reported as a failed connection.
    if(response.cancelled) {
        outcome.cancelled = true;
        co_return outcome;
    }
    if(!response.received) {
        outcome.code = -1;
        outcome.message = errorText.empty() ? "Failed to connect to login server." : errorText;
        co_return outcome;
    }
    // The body of another status is not read as a login, even if it would parse as one. On false,
    // parseJsonResponse has set the message.
    if(response.status == 200 && parseJsonResponse(response.body, outcome)) {
        outcome.success = true;
        co_return outcome;
    }
    const Refusal refusal = refusalOf(response.body);
    // The service's own code goes first: a 401 with "errorCode": 3 gives 3, without one it gives
    // 401. A 200 that lacks the session gives 200.
    outcome.code = refusal.code.value_or(response.status);
    // A status-200 answer has its message from its reading; another status says why it refused in
    // its body, or else in its status line.
    if(response.status != 200) {
        if(!refusal.message.empty())
            outcome.message = refusal.message;
        else
            outcome.message = fmt::format("HTTP {} - {}", response.status, response.reason.empty() ? "Unknown status" : response.reason);
    }
    co_return outcome;
}

// Fills in the session, characters and worlds as compact JSON text, or returns false with a
// message set. An errorCode other than 0 decides before the rest is looked at.
bool LoginHttp::parseJsonResponse(const std::string& body, Outcome& outcome)
{
    try {
        const json answer = parseLoginJson(body);
        if(answer.is_object() && answer.contains("errorCode")) {
            const std::optional<int> code = errorCodeOf(answer["errorCode"]);
            // Goes to the handler below, so a code that is no number ends like a body that is no
            // JSON.
            if(!code)
                throw json::type_error::create(302, "errorCode is not a number", nullptr);
            if(*code != 0) {
                // An errorMessage that is not a string throws here and the player gets the
                // "expected JSON" text; login still finds the code through refusalOf.
                outcome.message = answer.contains("errorMessage") ? answer["errorMessage"].get<std::string>()
                                                                  : "Authenticator token required.";
                g_logger.debugFormatted("Error code: {}, message: {}", *code, outcome.message);
                return false;
            }
        }
        // operator[] on a const json requires the key to exist, hence the contains tests before
        // each access.
        if(!answer.is_object() || !answer.contains("session") || !answer.contains("playdata")) {
            outcome.message = "Missing session or playdata.";
            return false;
        }
        const json& playdata = answer["playdata"];
        if(!playdata.is_object() || !playdata.contains("characters") || !playdata.contains("worlds")) {
            outcome.message = "Missing characters or worlds.";
            return false;
        }
        outcome.session = compact(answer["session"]);
        outcome.characters = compact(playdata["characters"]);
        outcome.worlds = compact(playdata["worlds"]);
        return true;
    } catch(const json::exception&) {
        g_logger.warning("Failed to parse json response");
        outcome.message = "Invalid response received from server (expected JSON).";
        return false;
    }
}

LoginHttp::Exchange::Awaited LoginHttp::Exchange::loginHttpsJson(const Task& task, std::string& errorText, LoginRunner* runner)
{
    return exchange(task, true, errorText, runner);
}

LoginHttp::Exchange::Awaited LoginHttp::Exchange::loginHttpJson(const Task& task, std::string& errorText, LoginRunner* runner)
{
    // Warns and goes on; a loopback host is left out, as the traffic does not leave the machine.
    if(!isLoopbackHost(task.host))
        g_logger.warningFormatted("Login to {} over plain HTTP: the credentials travel unencrypted", task.host);
    return exchange(task, false, errorText, runner);
}

// Runs one request from name lookup to answer. A failure gives a response with `received` unset
// and its text in errorText; a shutdown sets `cancelled` instead. An HTTP status of any kind
// counts as received and is left to login.
LoginHttp::Exchange::Awaited LoginHttp::Exchange::exchange(const Task& task, bool secure, std::string& errorText, LoginRunner* runner)
{
    const char* scheme = secure ? "HTTPS" : "HTTP";
    const Timeouts limits = *task.limits;
    // Limits of 5 (connect), 10 (read) and 5 (write) give a deadline of 20 seconds. Lookup,
    // connection and handshake may take up to the connect limit each, so the steps alone could add
    // up to more.
    const int seconds = limits.connect + limits.read + limits.write;
    const Clock::time_point deadline = *task.asked + std::chrono::seconds(seconds);
    // Written first, so that credentials that are no text never reach a connection.
    http::request<http::string_body> request{http::verb::post, task.path, 11};
    request.set(http::field::host, hostHeaderOf(task.host, task.port, secure));
    request.set(http::field::user_agent, "Mozilla/5.0");
    request.set(http::field::content_type, "application/json");
    request.set(http::field::accept, "*/*");
    request.set(http::field::connection, "close");
    request.body() = requestBody(task, secure);
    // Sets Content-Length from the body, so it has to follow the line that fills it.
    request.prepare_payload();

    const auto executor = co_await asio::this_coro::executor;
    asio::steady_timer wake(executor);
    beast::tcp_stream connection(executor);
    // The stream a close at exit reaches: the connection, or the TLS stream's own once it has one.
    beast::tcp_stream* lowest = &connection;
    // Withdraws the close callback on every way out. It is declared after the timer, the
    // connection and `lowest`, which the callback refers to, and so is destroyed before them.
    struct Flight
    {
        LoginRunner* runner;
        int id;
        ~Flight()
        {
            if(runner)
                runner->untrack(id);
        }
    } flight{runner, 0};
    if(runner) {
        if(runner->closing())
            co_return HttpResponse{.cancelled = true};
        // At shutdown this ends whatever the coroutine is waiting for: the timer during a lookup,
        // the socket otherwise.
        flight.id = runner->track([&wake, &lowest] {
            wake.cancel();
            if(lowest)
                lowest->close();
        });
    }
    // Asked after the waits below, because a close at shutdown looks like an ordinary network
    // error and would be reported as one.
    const auto closed = [runner] { return runner && runner->closing(); };
    const std::string asked = fmt::format("{}://{}:{}{}", secure ? "https" : "http", task.host, task.port, task.path);
    const auto fail = [&](const NoAnswer& failure) {
        errorText = noAnswerText(scheme, asked, failure, seconds);
        return HttpResponse{};
    };
    // Gives the end of a step, capped by the deadline, and notes in `deadlineNext` which of the
    // two comes first, for noAnswerOf to name a timeout.
    const auto until = [&](int stepSeconds, bool& deadlineNext) {
        const Clock::time_point stepEnd = Clock::now() + std::chrono::seconds(stepSeconds);
        deadlineNext = deadline <= stepEnd;
        return std::min(stepEnd, deadline);
    };
    bool deadlineNext = false;
    beast::error_code error;

    // An address needs no lookup; a name is looked up within the connect timeout.
    const std::string service = std::to_string(task.port);
    tcp::resolver::results_type endpoints;
    if(const auto address = asio::ip::make_address(task.host, error); !error) {
        endpoints = tcp::resolver::results_type::create(tcp::endpoint(address, task.port), task.host, service);
    } else {
        // The timer doubles as the signal: the finished lookup cancels it, so the wait ends early;
        // if it runs out, the lookup was too slow.
        const auto lookup = HostLookup::start(task.host, service, executor, [&wake] { wake.cancel(); });
        if(!lookup)
            co_return fail(NoAnswer{NoAnswer::Kind::Failed, Step::Connect, {}, "too many host name lookups are still running"});
        wake.expires_at(until(limits.connect, deadlineNext));
        co_await wake.async_wait(asio::redirect_error(asio::use_awaitable, error));
        // The wait's own error is not looked at, since being cancelled is the normal case. What
        // counts is whether abandon yields a result; none means the time ran out.
        auto looked = lookup->abandon();
        if(closed())
            co_return HttpResponse{.cancelled = true};
        if(!looked) {
            NoAnswer failure = noAnswerOf(Step::Connect, beast::error::timeout, deadlineNext);
            failure.reason = "the host name was not looked up in time";
            co_return fail(failure);
        }
        if(looked->error)
            co_return fail(noAnswerOf(Step::Connect, looked->error, false));
        endpoints = std::move(looked->endpoints);
    }
    error = {};
    connection.expires_at(until(limits.connect, deadlineNext));
    // The endpoints are tried in turn, all under the one expiry set above.
    co_await connection.async_connect(endpoints, asio::redirect_error(asio::use_awaitable, error));
    if(closed())
        co_return HttpResponse{.cancelled = true};
    if(error)
        co_return fail(noAnswerOf(Step::Connect, error, deadlineNext));

    Reading reading;
    if(secure) {
        // Loaded for this one connection, and declared before the stream that uses it, so that it
        // outlives it.
        asio::ssl::context context(asio::ssl::context::tls_client);
        if(!TlsTrust::applyTo(context.native_handle()))
            co_return fail(NoAnswer{NoAnswer::Kind::Failed, Step::Tls, {}, "the certificate authorities could not be loaded"});
        beast::ssl_stream<beast::tcp_stream> tls(std::move(connection), context);
        // The socket has moved into the TLS stream, so a close at exit must now reach it there.
        lowest = &beast::get_lowest_layer(tls);
        // Clears the pointer before `tls` is destroyed, being declared after it; the close
        // callback, still tracked until the function ends, then finds null instead of a stream
        // that is gone.
        struct Back
        {
            beast::tcp_stream*& lowest;
            ~Back() { lowest = nullptr; }
        } back{lowest};
        // Must precede the handshake, in which the certificate is checked against the expected
        // name.
        if(!TlsTrust::expectPeer(tls.native_handle(), task.host))
            co_return fail(NoAnswer{NoAnswer::Kind::Failed, Step::Tls, {}, "the host name cannot be checked against a certificate"});
        lowest->expires_at(until(limits.connect, deadlineNext));
        co_await tls.async_handshake(asio::ssl::stream_base::client, asio::redirect_error(asio::use_awaitable, error));
        if(closed())
            co_return HttpResponse{.cancelled = true};
        if(error) {
            NoAnswer failure = noAnswerOf(Step::Tls, error, deadlineNext);
            // OpenSSL's verdict on the certificate tells a refused one from other handshake
            // failures, which keep the general text.
            if(SSL_get_verify_result(tls.native_handle()) != X509_V_OK)
                failure.reason = "the server's certificate is not trusted or names another host";
            co_return fail(failure);
        }
        reading = co_await talk(tls, request, deadline, limits);
    } else {
        reading = co_await talk(connection, request, deadline, limits);
    }
    if(closed())
        co_return HttpResponse{.cancelled = true};
    if(reading.failure)
        co_return fail(*reading.failure);

    http::response<LoginBody>& answer = reading.answer;
    const int status = static_cast<int>(answer.result_int());
    // Undoes the usual phrase Beast fills in, so that login words an empty one as "HTTP 503 -
    // Unknown status".
    const std::string reason = reading.emptyReason ? std::string() : std::string(answer.reason());
    // The copies of headers and bodies are made just when the debug level is written.
    if(g_logger.writesLevel(Fw::LogDebug)) {
        LoggedRequest logged{"POST", task.path, request.body(), loggedHeadersOf(request)};
        // Beast holds the version as one number: 11 becomes "HTTP/1.1".
        LoggedResponse loggedAnswer{fmt::format("HTTP/{}.{}", answer.version() / 10, answer.version() % 10), status, reason,
                                    answer.body(), "", loggedHeadersOf(answer)};
        logHttpExchange(logged, loggedAnswer);
    }
    if(status == 200)
        g_logger.debugFormatted("{} status: HTTP {}", scheme, status);
    else
        g_logger.warningFormatted("{} request returned HTTP {} {}", scheme, status, reason);
    // The body is moved out last, after the log above has copied it.
    co_return HttpResponse{true, status, reason, std::move(answer.body())};
}
