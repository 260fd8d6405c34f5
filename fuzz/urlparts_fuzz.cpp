// URLs come from scripts and pages, redirect locations from any server: whatever text is parsed
// gives no parts, or parts that can stand in a request line and a Host header as they are.
//
// Input: a URL, optionally followed by a NUL and a redirect location resolved against it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/http/urlparts.h"

namespace {

bool safeOnTheWire(std::string_view text) { return !UrlParts::hasForbiddenChars(text); }

void check(const UrlParts& parts)
{
    if(parts.host.empty() || !safeOnTheWire(parts.host) || !safeOnTheWire(parts.target) || !safeOnTheWire(parts.hostHeader()))
        std::abort();
    if(parts.target.empty() || parts.target.front() != '/' || parts.target.find('#') != std::string::npos)
        std::abort();
    // Leading zeros are kept as written ("0080" is port 80).
    if(parts.port.empty() || parts.port.find_first_not_of("0123456789") != std::string::npos)
        std::abort();
    const long port = std::strtol(parts.port.c_str(), nullptr, 10);
    if(port < 1 || port > 65535)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view url = input.substr(0, split);
    const auto parts = UrlParts::parse(url);
    if(!parts)
        return 0;
    if(UrlParts::hasForbiddenChars(url))
        std::abort();
    check(*parts);
    if(!parts->sameOrigin(*parts))
        std::abort();
    if(split == std::string_view::npos)
        return 0;
    const std::string_view location = input.substr(split + 1);
    if(const auto next = parts->resolve(location)) {
        if(UrlParts::hasForbiddenChars(location))
            std::abort();
        check(*next);
    }
    return 0;
}
