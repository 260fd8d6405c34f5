/*
 * Wraps an outgoing body in its frame and takes the same layers off a received one, in place on
 * the message. Sending works from the inside out: padding with its count or inner length,
 * encryption, checksum or sequence number, then the size. Receiving undoes them in reverse and
 * inflates last. The enable flags and the client version choose the layers, so frame, checkRoom
 * and receiveHeaderSize must agree on them.
 */
#include "net/packetframing.h"

#include <string>

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "foundation/text/exception.h"
#include "net/adler32.h"
#include "net/gamelink.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"

namespace {

constexpr uint32_t CompressedFlag = 0x80000000u;

// The header bytes of a received packet in front of the body, each as "XX ".
std::string headerText(const InputMessage& message)
{
    std::string text;
    const uint8_t* bytes = message.headerPointer();
    for(int i = 0; i < message.getMaxHeaderSize() - message.getHeaderPos(); ++i)
        text += fmt::format("{:02X} ", bytes[i]);
    return text;
}

} // namespace

void PacketFraming::setXteaKey(const Xtea::Key& key)
{
    // The schedule is derived once here and reused for the packets that follow, so key and
    // schedule must change together.
    m_key = key;
    m_schedule = Xtea::makeSchedule(key);
}

void PacketFraming::checkRoom(const OutputMessage& message, uint16_t clientVersion) const
{
    const int size = message.getMessageSize();
    int header = 2 + ((m_checksumEnabled || m_sequencedPackets) ? 4 : 0);
    int tail = 0;
    if(GameLink::usesBlockFrames(clientVersion)) {
        header += 1;
        // Mirrors the padding that frame adds: a body of 10 bytes gets 7 - 2 = 5, and with the
        // count byte makes 16, two XTEA blocks.
        tail = 7 - size % 8;
    } else if(m_xteaEnabled) {
        header += 2;
        // The two-byte inner length counts here: 10 + 2 is 4 past a block, so 4 bytes of padding
        // reach 16.
        tail = (8 - (size + 2) % 8) % 8;
    }
    if(message.getHeaderPos() < header)
        throw stdext::exception("OutputMessage header room exhausted");
    // The message size is held in 16 bits and would wrap if the finished frame passed 0xFFFF.
    if(message.getWritePos() + tail > OutputMessage::BufferSize || size + header + tail > 0xFFFF)
        throw stdext::exception("OutputMessage max buffer size reached");
}

void PacketFraming::frame(OutputMessage& message, uint16_t clientVersion)
{
    checkRoom(message, clientVersion);
    const bool blocks = GameLink::usesBlockFrames(clientVersion);
    if(blocks) {
        const int padding = 7 - message.getMessageSize() % 8;
        message.addPaddingBytes(padding, 0);
        message.prependU8(static_cast<uint8_t>(padding));
    }
    if(m_xteaEnabled) {
        if(!blocks) {
            // The argument is the body size before this prefix is counted; decrypt needs it to
            // drop the padding.
            message.prependU16(message.getMessageSize());
            message.addPaddingBytes((8 - message.getMessageSize() % 8) % 8, 0);
        }
        const auto bytes = message.frameBytes();
        Xtea::encrypt(bytes.data(), bytes.size(), m_schedule);
    }
    if(m_sequencedPackets)
        message.prependU32(m_packetNumber++);
    else if(m_checksumEnabled) {
        // Summed after encryption, because unframe verifies the checksum before it decrypts.
        const auto bytes = message.frameBytes();
        message.prependU32(adler32Checksum(bytes.data(), bytes.size()));
    }
    // The block form counts 8-byte blocks and leaves the 4-byte field out: 16 payload bytes and a
    // sequence number give (20 - 4) / 8 = 2, which remainingSize turns back into 20.
    if(blocks)
        message.prependU16(static_cast<uint16_t>((message.getMessageSize() - 4) / 8));
    else
        message.prependU16(message.getMessageSize());
}

int PacketFraming::receiveHeaderSize(uint16_t clientVersion) const
{
    const int field = (m_checksumEnabled || m_sequencedPackets) ? 4 : 0;
    if(GameLink::usesBlockFrames(clientVersion))
        return 3 + field;
    return 2 + field + (m_xteaEnabled ? 2 : 0);
}

int PacketFraming::remainingSize(uint16_t sizeField, uint16_t clientVersion)
{
    return GameLink::usesBlockFrames(clientVersion) ? 8 * sizeField + 4 : sizeField;
}

bool PacketFraming::unframe(InputMessage& message, uint16_t clientVersion)
{
    bool compressed = false;
    if(m_sequencedPackets) {
        const uint32_t field = message.getU32();
        compressed = (field & CompressedFlag) != 0;
        if(m_sequenceCheck && !acceptSequence(field & ~CompressedFlag))
            return false;
    }
    else if(m_checksumEnabled) {
        const uint32_t received = message.getU32();
        // getU32 has moved the read position past the field, so the sum covers just what follows
        // it.
        if(received != adler32Checksum(message.readPointer(), message.getUnreadSize())) {
            g_logger.traceError("got a network message with invalid checksum, header: {}, size: {}", headerText(message), message.getMessageSize());
            return false;
        }
    }
    if(m_xteaEnabled && !decrypt(message, clientVersion)) {
        g_logger.traceError("failed to decrypt message");
        return false;
    }
    // Decryption takes the padding of a block frame off; without XTEA it still surrounds a
    // compressed body, and the inflater must see the body alone.
    if(compressed && !m_xteaEnabled && GameLink::usesBlockFrames(clientVersion) && !takePadding(message)) {
        g_logger.traceError("invalid padding of a compressed network message");
        return false;
    }
    if(compressed && !m_inflater.inflate(message))
        return false;
    return true;
}

bool PacketFraming::acceptSequence(uint32_t sequence)
{
    // The first number is taken as it comes; after a 7, both 7 and 5 are refused.
    if(m_sequenceSeen && sequence <= m_lastSequence) {
        g_logger.traceError("network message out of sequence: {} after {}", sequence, m_lastSequence);
        return false;
    }
    m_sequenceSeen = true;
    m_lastSequence = sequence;
    return true;
}

bool PacketFraming::decrypt(InputMessage& message, uint16_t clientVersion)
{
    const int length = message.getUnreadSize();
    if(length % 8 != 0) {
        g_logger.traceError("invalid encrypted network message");
        return false;
    }
    Xtea::decrypt(message.readPointer(), length, m_schedule);
    if(!GameLink::usesBlockFrames(clientVersion)) {
        const uint16_t inner = message.getU16();
        // Of 16 decrypted bytes, an inner length of 10 keeps 10 and drops 4 as padding; 15 would
        // reach past the end.
        if(inner + 2 > length) {
            g_logger.traceError("invalid decrypted network message");
            return false;
        }
        message.setUnreadSize(inner);
        return true;
    }
    if(!takePadding(message)) {
        g_logger.traceError("invalid decrypted network message");
        return false;
    }
    return true;
}

bool PacketFraming::takePadding(InputMessage& message)
{
    const int length = message.getUnreadSize();
    const uint8_t padding = message.getU8();
    message.setPaddingCount(padding);
    // A count at or above the length would leave a body of negative size.
    if(padding >= length)
        return false;
    // The extra one is the count byte itself: 16 - 5 - 1 leaves a body of 10.
    message.setUnreadSize(length - padding - 1);
    return true;
}
