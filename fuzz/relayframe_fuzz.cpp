// Frame bodies come from relays that nobody vouches for: any body is refused or parsed into a
// frame whose packet lies inside the body and matches its own length field.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "net/proxyframes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(size > ProxyFrames::MaxBodySize)
        return 0;
    const std::span<const uint8_t> body(data, size);
    const auto frame = ProxyFrames::parse(body);
    if(!frame)
        return 0;
    if(body.size() < ProxyFrames::MinBodySize)
        std::abort();
    if(frame->kind != ProxyFrames::Received::Kind::Data)
        return 0;
    const auto& packet = frame->packet;
    if(packet.size() < 2 || packet.data() < body.data() || packet.data() + packet.size() > body.data() + body.size())
        std::abort();
    if(static_cast<std::size_t>(packet[0] | (packet[1] << 8)) != packet.size() - 2)
        std::abort();
    return 0;
}
