#include "net/http/loginhttplog.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "foundation/text/stringutils.h"
#include "foundation/text/wholejson.h"

namespace {

std::string lowerAscii(std::string_view text)
{
    std::string lower(text);
    stdext::tolower(lower);
    return lower;
}

// One list for requests and answers: a key holding any of these words is a secret.
bool isSensitiveKey(std::string_view key)
{
    static constexpr std::array<std::string_view, 6> Words{"password", "token", "session", "cookie", "secret", "auth"};
    const std::string lower = lowerAscii(key);
    return std::any_of(Words.begin(), Words.end(), [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

// Whether the arrays and objects of a JSON text nest deeper than the limit, strings skipped. Up to
// the first fault of a text the parser sees the same levels.
bool nestsDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for(const char c : text) {
        if(inString) {
            if(escaped)
                escaped = false;
            else if(c == '\\')
                escaped = true;
            else if(c == '"')
                inString = false;
        } else if(c == '"') {
            inString = true;
        } else if(c == '[' || c == '{') {
            if(++depth > limit)
                return true;
        } else if(c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

void addHeaders(std::vector<std::string>& lines, const LoggedHeaders& headers)
{
    for(const auto& [name, value] : headers)
        lines.push_back(fmt::format("{}\t{}", name, isSensitiveHeader(name) ? "***" : value));
}

} // namespace

bool isSensitiveHeader(std::string_view name)
{
    const std::string lower = lowerAscii(name);
    return lower == "authorization" || lower == "proxy-authorization" || lower == "cookie" || lower == "set-cookie" ||
           lower == "x-auth-token";
}

nlohmann::json parseLoginJson(std::string_view text)
{
    // Measured before parsing: the parser keeps a record per open level, so a text of nothing but
    // "[" would cost many times its size even when every level past the limit is dropped.
    if(nestsDeeperThan(text, MaxLoginJsonDepth))
        throw nlohmann::json::out_of_range::create(406, fmt::format("nested deeper than {} levels", MaxLoginJsonDepth), nullptr);
    return parseWholeJson(text);
}

std::string maskSecretText(std::string_view secret)
{
    return fmt::format("*** ({} bytes)", secret.size());
}

void redactJsonForLog(nlohmann::json& value, RedactMode mode)
{
    if(value.is_object()) {
        for(auto it = value.begin(); it != value.end(); ++it) {
            if(!isSensitiveKey(it.key()))
                redactJsonForLog(it.value(), mode);
            else if(mode == RedactMode::Response && it.value().is_string())
                it.value() = maskSecretText(it.value().get_ref<const std::string&>());
            else
                it.value() = "***";
        }
    } else if(value.is_array()) {
        for(auto& element : value)
            redactJsonForLog(element, mode);
    }
}

std::string redactBodyForLog(std::string_view body, RedactMode mode)
{
    if(body.empty())
        return {};
    try {
        nlohmann::json parsed = parseLoginJson(body);
        redactJsonForLog(parsed, mode);
        return parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch(const nlohmann::json::exception&) {
        // A body that is not JSON may still carry a session (a form, a page): only its size is logged.
        return fmt::format("[unparsed-body] {} bytes", body.size());
    }
}

std::vector<std::string> httpExchangeLog(const LoggedRequest& request, const LoggedResponse& response)
{
    std::vector<std::string> lines{"======= HTTP LOG =======", "-- REQUEST --", request.method, request.path,
                                   redactBodyForLog(request.body, RedactMode::Request)};
    addHeaders(lines, request.headers);
    lines.insert(lines.end(), {"-- RESPONSE --", response.version, std::to_string(response.status), response.reason,
                               redactBodyForLog(response.body, RedactMode::Response), response.location});
    addHeaders(lines, response.headers);
    lines.emplace_back("=========");
    return lines;
}

void logHttpExchange(const LoggedRequest& request, const LoggedResponse& response)
{
    if(!g_logger.writesLevel(Fw::LogDebug))
        return;
    for(const std::string& line : httpExchangeLog(request, response))
        g_logger.debug(line);
}
