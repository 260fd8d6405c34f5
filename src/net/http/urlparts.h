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

    // Null for another scheme, an empty host or a malformed port. IPv6 hosts are bracketed.
    static std::optional<UrlParts> parse(std::string_view url);
    // A redirect's "Location": absolute, scheme-relative ("//host/...") or a path on this origin.
    std::optional<UrlParts> resolve(std::string_view location) const;
};

// Whether a host names this machine: "localhost", 127.0.0.0/8 or ::1.
bool isLoopbackHost(std::string_view host);
