#pragma once

#include <cstdint>
#include <functional>
#include <system_error>

#include "net/declarations.h"

// What a protocol needs of the relay that carries proxied game sessions (the proxy manager).
// Its callbacks may run on the relay's own thread.
class SessionRelay
{
public:
    // One server packet: a 2-byte length where a direct frame has its size field, then the rest.
    using PacketCallback = std::function<void(const PacketBytes&)>;
    using CloseCallback = std::function<void(const std::error_code&)>;

    virtual ~SessionRelay() = default;

    // Whether relayed links exist; then "127.0.0.1" goes through the relay as well.
    virtual bool isActive() = 0;
    virtual uint32_t addSession(uint16_t port, PacketCallback onPacket, CloseCallback onClose) = 0;
    virtual void removeSession(uint32_t sessionId) = 0;
    virtual void send(uint32_t sessionId, const PacketBytes& frame) = 0;
};

// The relay that proxied sessions use; none until the proxy manager installs itself.
void setSessionRelay(SessionRelay* relay);
SessionRelay* sessionRelay();
