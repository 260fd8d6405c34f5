#include "net/http/loginhttp.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include <fmt/format.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/dispatch/threadpool.h"
#include "foundation/log/logger.h"
#include "lua/luainterface.h"
#include "net/http/headerboundclient.h"
#include "net/http/http.h"
#include "net/http/loginhttplog.h"
#include "net/http/loginwatch.h"
#include "net/http/tlstrust.h"
#include "net/http/urlparts.h"

namespace {

using json = nlohmann::json;

std::mutex s_timeoutsMutex;
LoginHttp::Timeouts s_timeouts;

// An "errorCode" as an int: fractions truncated, huge values clamped; null when not a number.
std::optional<int> errorCodeOf(const json& value)
{
    if(value.is_number_unsigned())
        return static_cast<int>(std::min<uint64_t>(value.get<uint64_t>(), std::numeric_limits<int>::max()));
    if(value.is_number_integer())
        return static_cast<int>(std::clamp<int64_t>(value.get<int64_t>(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if(value.is_number_float()) {
        const double number = value.get<double>();
        if(!std::isfinite(number))
            return std::nullopt;
        return static_cast<int>(std::clamp<double>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    return std::nullopt;
}

std::string compact(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::strict); }

std::string requestBody(const LoginHttp::Task& task, bool secure)
{
    json login = {{"email", task.email}, {"password", task.password}, {"stayloggedin", true}, {"type", "login"}};
    if(!task.token.empty()) {
        login["token"] = task.token;
        if(secure)
            login["authenticatorToken"] = task.token;
    }
    return compact(login);
}

// What a refused answer says of itself: the "errorCode" and "errorMessage" of a JSON object body.
struct Refusal
{
    std::optional<int> code;
    std::string message;
};

Refusal refusalOf(const std::string& body)
{
    Refusal refusal;
    try {
        const json answer = parseLoginJson(body);
        if(!answer.is_object())
            return refusal;
        if(const auto code = answer.find("errorCode"); code != answer.end())
            refusal.code = errorCodeOf(*code);
        if(const auto message = answer.find("errorMessage"); message != answer.end() && message->is_string())
            refusal.message = message->get<std::string>();
    } catch(const json::exception&) {
    }
    return refusal;
}

bool isChunked(const httplib::Response& response)
{
    // As httplib tells a chunked body: the first Transfer-Encoding field, in any case.
    const std::string encoding = response.get_header_value("Transfer-Encoding");
    return encoding.size() == 7 && std::equal(encoding.begin(), encoding.end(), "chunked",
                                              [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Why an exchange got no answer, in words: the client's error names alone ("Connection") say
// too little to act on.
std::string_view reasonOf(httplib::Error error)
{
    switch(error) {
        case httplib::Error::Connection: return "no connection: nothing listens on the port, or the host is unknown or unreachable";
        case httplib::Error::ConnectionTimeout: return "the connection was not accepted in time";
        case httplib::Error::BindIPAddress: return "the local address could not be bound";
        case httplib::Error::Read: return "the answer did not come in time or broke off";
        case httplib::Error::Write: return "the request could not be sent";
        case httplib::Error::Canceled: return "the request was cancelled";
        case httplib::Error::SSLConnection: return "the TLS handshake failed";
        case httplib::Error::SSLLoadingCerts: return "the certificate authorities could not be loaded";
        case httplib::Error::SSLServerVerification: return "the server's certificate is not trusted or names another host";
        case httplib::Error::Compression: return "the answer could not be decompressed";
        case httplib::Error::ExceedRedirectCount: return "too many redirections";
        default: return "an unknown failure";
    }
}

// Logs why an exchange ended without an answer and gives the player's text for it.
std::string noAnswerText(const char* scheme, const std::string& asked, AnswerBudget::Exceeded exceeded, bool tooLarge,
                         const LoginWatch& watch, httplib::Error error)
{
    constexpr std::size_t MaxRead = LoginHttp::MaxHeaderSize + LoginHttp::MaxAnswerSize + LoginHttp::MaxFramingSize;
    if(exceeded == AnswerBudget::Exceeded::Header) {
        g_logger.warningFormatted("{} error: header limit exceeded from {} (more than {} bytes)", scheme, asked, LoginHttp::MaxHeaderSize);
        return "Invalid response received from server (header limit exceeded).";
    }
    if(tooLarge || exceeded == AnswerBudget::Exceeded::Total) {
        g_logger.warningFormatted("{} error: answer too large from {} (more than {} bytes)", scheme, asked,
                                  tooLarge ? LoginHttp::MaxAnswerSize : MaxRead);
        return "Invalid response received from server (answer too large).";
    }
    if(watch.state() == LoginWatch::State::Expired) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(watch.limit()).count();
        g_logger.warningFormatted("{} error: no whole answer from {} within {} seconds", scheme, asked, seconds);
        return fmt::format("The login server did not answer within {} seconds.", seconds);
    }
    g_logger.warningFormatted("{} error: {} asking {} ({})", scheme, httplib::to_string(error), asked, reasonOf(error));
    return fmt::format("Failed to connect to server ({}). Check the address and port.", scheme);
}

} // namespace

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

void LoginHttp::httpLogin(const std::string& host, const std::string& path, uint16_t port, const std::string& email,
                          const std::string& password, int requestId, bool httpOnly, const std::string& token)
{
    m_errorText.clear();
    const auto fail = [&](const std::string& logged, const std::string& message) {
        g_logger.error(logged);
        Outcome outcome;
        outcome.message = message;
        deliver(requestId, outcome);
    };
    // The host and the path make the request line and the Host header as they are.
    if(UrlParts::hasForbiddenChars(host) || UrlParts::hasForbiddenChars(path))
        return fail("LoginHttp::httpLogin: the login address holds a control character or a space",
                    std::string("Invalid login address: ") + UrlParts::ForbiddenCharsError);
    ThreadPool* worker = g_http.loginWorker();
    if(!worker)
        return fail("LoginHttp::httpLogin called while the HTTP client is not running", "Failed to connect to login server.");
    auto self = std::static_pointer_cast<LoginHttp>(shared_from_this());
    Task task{host, path, port, email, password, token, requestId, httpOnly};
    worker->detach([self, task = std::move(task)] {
        const Outcome outcome = loginWorker(task);
        if(!outcome.cancelled)
            self->deliver(task.requestId, outcome);
    });
}

void LoginHttp::deliver(int requestId, const Outcome& outcome)
{
    auto self = std::static_pointer_cast<LoginHttp>(shared_from_this());
    g_dispatcher.addEvent([self, requestId, outcome] {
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

LoginHttp::Outcome LoginHttp::loginWorker(const Task& task)
{
    Outcome outcome;
    std::string errorText;
    HttpResponse response;
    try {
        // No fallback to plain HTTP after an HTTPS failure: it would hand the password to whoever
        // broke the TLS connection.
        response = task.httpOnly ? loginHttpJson(task, errorText) : loginHttpsJson(task, errorText);
    } catch(const json::exception&) {
        outcome.message = "Invalid login data: the e-mail, password and token must be UTF-8 text.";
        return outcome;
    }
    if(response.cancelled) {
        outcome.cancelled = true;
        return outcome;
    }
    if(!response.received) {
        outcome.code = -1;
        outcome.message = errorText.empty() ? "Failed to connect to login server." : errorText;
        return outcome;
    }
    if(response.status == 200 && parseJsonResponse(response.body, outcome)) {
        outcome.success = true;
        return outcome;
    }
    const Refusal refusal = refusalOf(response.body);
    outcome.code = refusal.code.value_or(response.status);
    // A status-200 answer has its message from its reading; another status says why it refused in
    // its body, or else in its status line.
    if(response.status != 200) {
        if(!refusal.message.empty())
            outcome.message = refusal.message;
        else
            outcome.message = fmt::format("HTTP {} - {}", response.status, response.reason.empty() ? "Unknown status" : response.reason);
    }
    return outcome;
}

bool LoginHttp::parseJsonResponse(const std::string& body, Outcome& outcome)
{
    try {
        const json answer = parseLoginJson(body);
        if(answer.is_object() && answer.contains("errorCode")) {
            const std::optional<int> code = errorCodeOf(answer["errorCode"]);
            if(!code)
                throw json::type_error::create(302, "errorCode is not a number", nullptr);
            if(*code != 0) {
                outcome.message = answer.contains("errorMessage") ? answer["errorMessage"].get<std::string>()
                                                                  : "Authenticator token required.";
                // A refusal always tells the player something: an empty message names the code.
                if(outcome.message.empty())
                    outcome.message = fmt::format("Login refused by the server (error code {}).", *code);
                g_logger.debugFormatted("Error code: {}, message: {}", *code, outcome.message);
                return false;
            }
        }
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

LoginHttp::HttpResponse LoginHttp::loginHttpsJson(const Task& task, std::string& errorText)
{
    return exchange(task, true, errorText);
}

LoginHttp::HttpResponse LoginHttp::loginHttpJson(const Task& task, std::string& errorText)
{
    if(!isLoopbackHost(task.host))
        g_logger.warningFormatted("Login to {} over plain HTTP: the credentials travel unencrypted", task.host);
    return exchange(task, false, errorText);
}

LoginHttp::HttpResponse LoginHttp::exchange(const Task& task, bool secure, std::string& errorText)
{
    const char* scheme = secure ? "HTTPS" : "HTTP";
    const Timeouts limits = timeouts();
    LoginWatch watch(std::chrono::seconds(limits.connect + limits.read + limits.write));
    if(!watch.running())
        return {.cancelled = true};
    AnswerBudget budget(MaxHeaderSize, MaxHeaderSize + MaxAnswerSize + MaxFramingSize);
    std::unique_ptr<httplib::ClientImpl> client;
    if(secure) {
        auto tls = std::make_unique<HeaderBoundClient<httplib::SSLClient>>(task.host, task.port, budget, watch);
        if(const std::string bundle = TlsTrust::caFile(); !bundle.empty())
            tls->set_ca_cert_path(bundle.c_str());
        tls->enable_server_certificate_verification(true);
        client = std::move(tls);
    } else {
        client = std::make_unique<HeaderBoundClient<httplib::ClientImpl>>(task.host, task.port, budget, watch);
    }
    client->set_connection_timeout(limits.connect);
    client->set_read_timeout(limits.read);
    client->set_write_timeout(limits.write);
    client->set_socket_options([&watch](socket_t socket) { watch.adopt(socket); });

    httplib::Request request;
    request.method = "POST";
    request.path = task.path;
    request.headers = {{"User-Agent", "Mozilla/5.0"}, {"Content-Type", "application/json"}};
    request.body = requestBody(task, secure);
    request.response_handler = [&](const httplib::Response& response) {
        budget.bodyStarts(isChunked(response));
        return true;
    };
    std::string answer;
    bool tooLarge = false;
    request.content_receiver = [&](const char* data, std::size_t length, uint64_t, uint64_t) {
        tooLarge = answer.size() + length > MaxAnswerSize;
        if(!tooLarge)
            answer.append(data, length);
        return !tooLarge;
    };

    httplib::Result result = client->send(request);
    if(!result) {
        if(watch.state() == LoginWatch::State::Cancelled)
            return {.cancelled = true};
        const std::string asked = fmt::format("{}://{}:{}{}", secure ? "https" : "http", task.host, task.port, task.path);
        errorText = noAnswerText(scheme, asked, budget.exceeded(), tooLarge, watch, result.error());
        return {};
    }
    httplib::Response response = std::move(result.value());
    response.body = std::move(answer);
    logHttpExchange(request, response);
    if(response.status == 200)
        g_logger.debugFormatted("{} status: HTTP {}", scheme, response.status);
    else
        g_logger.warningFormatted("{} request returned HTTP {} {}", scheme, response.status, response.reason);
    return {true, response.status, response.reason, std::move(response.body)};
}
