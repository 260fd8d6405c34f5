// The frames a WebSocket peer sends once the handshake is done: text, binary, fragments,
// control frames, masks, lengths and close codes, served by a peer on 127.0.0.1 that answers
// the handshake properly. Every stream must end the session, in bounded time, with one close or
// error and no message longer than the limit.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <string>
#include <string_view>

#include <openssl/evp.h>

#include "foundation/text/base64.h"
#include "net/http/websocketsession.h"
#include "loopbackpeer.h"

namespace {

// The handshake answer to the request's key.
std::string switchingProtocols(const std::string& request)
{
    constexpr std::string_view KeyHeader = "Sec-WebSocket-Key: ";
    const std::size_t at = request.find(KeyHeader);
    if(at == std::string::npos)
        return {};
    const std::size_t start = at + KeyHeader.size();
    const std::string key = request.substr(start, request.find("\r\n", start) - start) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha1(), nullptr);
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: "
        + base64::encode(std::string_view(reinterpret_cast<const char*>(digest), length)) + "\r\n\r\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoopbackPeer& peer = LoopbackPeer::get();
    peer.setReply([frames = std::string(reinterpret_cast<const char*>(data), size)](const std::string& request) {
        return switchingProtocols(request) + frames;
    });

    std::promise<void> ended;
    std::atomic<int> ends{0};
    const auto end = [&ended, &ends] {
        if(ends.fetch_add(1) != 0)
            std::abort();
        ended.set_value();
    };
    WebSocketSession* self = nullptr;
    WebSocketSession::Callbacks callbacks;
    callbacks.onOpen = [] {};
    callbacks.onMessage = [&self](std::string text) {
        if(text.size() > WebSocketSession::MaxMessageSize)
            std::abort();
        self->delivered(text.size());
    };
    callbacks.onError = [end](std::string) { end(); };
    callbacks.onClose = end;
    WebSocketSession session("ws://127.0.0.1:" + std::to_string(peer.port()) + "/", std::chrono::seconds(5), {}, std::move(callbacks));
    self = &session;
    session.start();
    ended.get_future().wait();
    return 0;
}
