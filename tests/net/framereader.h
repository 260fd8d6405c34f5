#pragma once

#include <string>
#include <string_view>

#include "net/inputmessage.h"
#include "net/packetframing.h"

namespace nettest {

enum class FrameResult { Accepted, BadSize, Refused };

// Unframes one whole frame held in memory the way the receive path does over its two reads:
// the size field first, then the rest of the frame. Errors of the message reader propagate.
inline FrameResult readFrame(PacketFraming& framing, InputMessage& message, std::string_view frame, uint16_t version)
{
    message.reset();
    message.setHeaderSize(framing.receiveHeaderSize(version));
    message.fillBuffer(reinterpret_cast<const uint8_t*>(frame.data()), 2);
    const int remaining = PacketFraming::remainingSize(message.getU16(), version);
    if(!PacketFraming::isValidRemainingSize(remaining))
        return FrameResult::BadSize;
    const std::string_view rest = frame.substr(2);
    message.fillBuffer(reinterpret_cast<const uint8_t*>(rest.data()), static_cast<int>(rest.size()));
    return framing.unframe(message, version) ? FrameResult::Accepted : FrameResult::Refused;
}

inline std::string unreadBytes(InputMessage& message)
{
    return std::string(reinterpret_cast<const char*>(message.readPointer()), message.getUnreadSize());
}

} // namespace nettest
