#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>

// Header names compare without regard to ASCII case.
struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const;
};
using HttpHeaders = std::map<std::string, std::string, CaseInsensitiveLess>;

// What the transfer worker needs for one request.
struct HttpRequest
{
    static constexpr int DefaultTransferTimeout = 1800;
    static constexpr std::size_t DefaultMaxBodySize = 256u * 1024 * 1024;
    static constexpr int MaxRedirects = 5;

    std::string url;
    std::string method{"GET"};
    HttpHeaders headers;
    // Headers that belong to the origin first asked: dropped when a redirect leaves it.
    std::set<std::string, CaseInsensitiveLess> originHeaders;
    std::string body;
    int connectTimeout{60};
    int transferTimeout{DefaultTransferTimeout};
    bool followRedirects{true};
    std::size_t maxBodySize{DefaultMaxBodySize};
    // Bytes of the body so far and the announced total (0 when unknown); false aborts.
    std::function<bool(std::size_t current, std::size_t total)> onProgress;
    std::atomic<bool> cancel{false};
};

// Error codes of a transfer; 15 is the cancelled request.
enum class HttpErrorCode : int {
    None = 0,
    InvalidUrl = 1,
    Resolve = 2,
    Connect = 3,
    Tls = 4,
    Send = 5,
    Receive = 6,
    Timeout = 7,
    TooLarge = 8,
    Redirect = 9,
    Canceled = 15,
};

struct HttpResponse
{
    int statusCode{0};
    HttpErrorCode errorCode{HttpErrorCode::None};
    // The transport's message for an error, else the status line's reason phrase.
    std::string errorMessage;
    std::string body;
};
