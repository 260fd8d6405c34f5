#pragma once

#include <optional>
#include <string>
#include <string_view>

// The pieces of an http or https URL that a request needs.
struct UrlParts
{
    bool secure{false};
    std::string host;
    std::string port;
    std::string target{"/"};

    // Scheme, host and port: what a header scoped to one origin is bound to.
    bool sameOrigin(const UrlParts& other) const
    {
        return secure == other.secure && host == other.host && port == other.port;
    }
    // The value of the "Host" header: the port only when it is not the scheme's default.
    std::string hostHeader() const;

    // Null for another scheme, an empty host, a malformed port, or a control character or space
    // anywhere in the URL (which would end the request line and start a header of the URL's
    // own). IPv6 hosts are bracketed.
    static std::optional<UrlParts> parse(std::string_view url);
    // A redirect's "Location": absolute, scheme-relative ("//host/...") or a path on this origin;
    // null for what parse refuses.
    std::optional<UrlParts> resolve(std::string_view location) const;
    // Whether the text holds a control character or a space: no URL may.
    static bool hasForbiddenChars(std::string_view url);
    // The error text for a URL refused for its characters.
    static constexpr const char* ForbiddenCharsError = "it holds a control character or a space";
};

// Whether a host names this machine: "localhost", 127.0.0.0/8 or ::1.
bool isLoopbackHost(std::string_view host);
