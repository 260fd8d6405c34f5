/*
 * Reports a zero byte with the library's own parse error type, so callers need one handler for
 * both failures.
 */
#include "foundation/text/wholejson.h"

nlohmann::json parseWholeJson(std::string_view text)
{
    if(const std::size_t zero = text.find('\0'); zero != std::string_view::npos)
        throw nlohmann::json::parse_error::create(101, zero + 1, "syntax error: a zero byte in the text", nullptr);
    return nlohmann::json::parse(text);
}
