#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/http/httprequest.h"

// The login's HTTP log: every exchange, written at debug level only, with credentials, tokens,
// session data, cookies and authorisation headers masked.
enum class RedactMode { Request, Response };

// Header fields as logged: in the order of their names, any case, a name as often as it came.
using LoggedHeaders = std::multimap<std::string, std::string, CaseInsensitiveLess>;

// One exchange as it went over the wire.
struct LoggedRequest
{
    std::string method;
    std::string path;
    std::string body;
    LoggedHeaders headers;
};
struct LoggedResponse
{
    std::string version;
    int status{0};
    std::string reason;
    std::string body;
    // The redirect target followed; the login follows none.
    std::string location;
    LoggedHeaders headers;
};

// The lines of one exchange, masked.
std::vector<std::string> httpExchangeLog(const LoggedRequest& request, const LoggedResponse& response);
// Writes those lines when debug messages are written at all.
void logHttpExchange(const LoggedRequest& request, const LoggedResponse& response);

// A JSON text of the login service. Writing one back out, or masking it, recurses once per level,
// so a text nested deeper than any real answer would exhaust the stack: it throws as invalid JSON.
constexpr int MaxLoginJsonDepth = 64;
nlohmann::json parseLoginJson(std::string_view text);

std::string redactBodyForLog(std::string_view body, RedactMode mode);
void redactJsonForLog(nlohmann::json& value, RedactMode mode);
// Nothing of a secret reaches the log but its length.
std::string maskSecretText(std::string_view secret);
bool isSensitiveHeader(std::string_view name);
