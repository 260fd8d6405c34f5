#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
struct Request;
struct Response;
}

// The login's HTTP log: every exchange, written at debug level only, with credentials, tokens,
// session data, cookies and authorisation headers masked.
enum class RedactMode { Request, Response };

// The lines of one exchange, masked.
std::vector<std::string> httpExchangeLog(const httplib::Request& request, const httplib::Response& response);
// Writes those lines when debug messages are written at all.
void logHttpExchange(const httplib::Request& request, const httplib::Response& response);

// A JSON text of the login service. Writing one back out, or masking it, recurses once per level,
// so a text nested deeper than any real answer would exhaust the stack: it throws as invalid JSON.
constexpr int MaxLoginJsonDepth = 64;
nlohmann::json parseLoginJson(std::string_view text);

std::string redactBodyForLog(std::string_view body, RedactMode mode);
void redactJsonForLog(nlohmann::json& value, RedactMode mode);
// Nothing of a secret reaches the log but its length.
std::string maskSecretText(std::string_view secret);
bool isSensitiveHeader(std::string_view name);
