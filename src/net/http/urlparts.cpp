#include "net/http/urlparts.h"

#include <charconv>

#include <boost/asio/ip/address.hpp>

#include "foundation/text/stringutils.h"

namespace {

std::string lowerAscii(std::string_view text)
{
    std::string lower(text);
    stdext::tolower(lower);
    return lower;
}

bool validPort(std::string_view port)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first character that is no digit, so "80x" yields 80 but leaves the
    // end short and is refused; a number too large sets the error.
    return error == std::errc() && end == port.data() + port.size() && value > 0 && value <= 65535;
}

} // namespace

std::string UrlParts::hostHeader() const
{
    const bool defaultPort = port == (secure ? "443" : "80");
    // Without brackets the port's colon would blend into the address: "::1" with port 8080 becomes
    // "[::1]:8080".
    const std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return defaultPort ? name : name + ":" + port;
}

bool UrlParts::hasForbiddenChars(std::string_view url)
{
    return stdext::has_control_chars(url) || url.find(' ') != std::string_view::npos;
}

std::optional<UrlParts> UrlParts::parse(std::string_view url)
{
    if(hasForbiddenChars(url))
        return std::nullopt;
    const std::size_t schemeEnd = url.find("://");
    if(schemeEnd == std::string_view::npos)
        return std::nullopt;
    UrlParts parts;
    const std::string scheme = lowerAscii(url.substr(0, schemeEnd));
    if(scheme == "https")
        parts.secure = true;
    else if(scheme != "http")
        return std::nullopt;

    std::string_view rest = url.substr(schemeEnd + 3);
    const std::size_t pathStart = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, pathStart);
    if(pathStart != std::string_view::npos) {
        std::string_view target = rest.substr(pathStart);
        // A fragment is not part of a request; "#top" alone leaves nothing, and the target becomes
        // "/".
        target = target.substr(0, target.find('#'));
        parts.target = target.empty() || target.front() != '/' ? "/" + std::string(target) : std::string(target);
    }
    // User information is dropped, up to the last "@", so none of it can be taken for the host.
    if(const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);

    std::string_view port;
    if(authority.starts_with("[")) {
        const std::size_t close = authority.find(']');
        if(close == std::string_view::npos)
            return std::nullopt;
        parts.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if(!after.empty()) {
            if(after.front() != ':')
                return std::nullopt;
            port = after.substr(1);
        }
    } else {
        // An IPv6 address without brackets fails below: "fe80::1" splits into host "fe80" and port
        // ":1".
        const std::size_t colon = authority.find(':');
        parts.host = lowerAscii(authority.substr(0, colon));
        if(colon != std::string_view::npos)
            port = authority.substr(colon + 1);
    }
    if(parts.host.empty() || (!port.empty() && !validPort(port)))
        return std::nullopt;
    parts.port = port.empty() ? (parts.secure ? "443" : "80") : std::string(port);
    return parts;
}

std::optional<UrlParts> UrlParts::resolve(std::string_view location) const
{
    if(hasForbiddenChars(location))
        return std::nullopt;
    if(location.find("://") != std::string_view::npos)
        return parse(location);
    if(location.starts_with("//"))
        return parse(std::string(secure ? "https:" : "http:") + std::string(location));
    // Relative forms such as "next" or "?p=2" are refused, as is an empty location.
    if(!location.starts_with("/"))
        return std::nullopt;
    UrlParts next = *this;
    next.target = std::string(location.substr(0, location.find('#')));
    return next;
}

bool isLoopbackHost(std::string_view host)
{
    if(lowerAscii(host) == "localhost")
        return true;
    boost::system::error_code error;
    // Only literal addresses are read and no name is looked up, so any other host name gives an
    // error and counts as not loopback. An IPv6 address comes without brackets, as parse stores
    // it.
    const auto address = boost::asio::ip::make_address(std::string(host), error);
    return !error && address.is_loopback();
}
