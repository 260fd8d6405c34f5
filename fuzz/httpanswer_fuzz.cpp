// The answers the scripts' HTTP client reads, served by a peer on 127.0.0.1: status line,
// headers and a sized, chunked or closing body. Every answer must complete the request once,
// in bounded time, with a body no longer than the limit; a failure always has its text.
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "net/http/http.h"
#include "net/http/httpclient.h"
#include "loopbackpeer.h"

namespace {

constexpr std::size_t MaxBody = 64 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HttpClient client;
    LoopbackPeer& peer = LoopbackPeer::get();
    peer.setReply([answer = std::string(reinterpret_cast<const char*>(data), size)](const std::string&) { return answer; });

    auto request = std::make_shared<HttpRequest>();
    request->url = fmt::format("http://127.0.0.1:{}/file", peer.port());
    request->connectTimeout = 5;
    request->transferTimeout = 5;
    request->maxBodySize = MaxBody;
    // A redirect would lead wherever the answer says, most often to a name to look up: one hop
    // is the same reading again.
    request->followRedirects = false;
    request->onProgress = [](std::size_t current, std::size_t) {
        if(current > MaxBody)
            std::abort();
        return true;
    };
    std::promise<std::unique_ptr<HttpResponse>> completed;
    if(!client.performRequest(request, [&](std::unique_ptr<HttpResponse> response) { completed.set_value(std::move(response)); }))
        std::abort();
    const std::unique_ptr<HttpResponse> response = completed.get_future().get();
    if(!response || response->body.size() > MaxBody)
        std::abort();
    if(response->errorCode != HttpErrorCode::None && Http::formatError(response.get(), false).empty())
        std::abort();
    return 0;
}
