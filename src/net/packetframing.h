#pragma once

#include <cstdint>

#include "net/packetinflater.h"
#include "net/xtea.h"

class InputMessage;
class OutputMessage;

// The frame of a packet in both directions and both forms (below and from client version 1405):
// a size field, an optional checksum or sequence number, and an XTEA-encrypted, padded payload
// that the server may compress. Framing and unframing work in place on the messages.
class PacketFraming
{
public:
    void enableChecksum() { m_checksumEnabled = true; }
    void enableSequencedPackets() { m_sequencedPackets = true; }
    void enableXteaEncryption() { m_xteaEnabled = true; }
    // Off by default, as servers may not number their packets in order: refuses a received
    // sequence number that does not increase. Nothing else authenticates a sequenced packet.
    void enableSequenceCheck() { m_sequenceCheck = true; }

    void setXteaKey(const Xtea::Key& key);
    const Xtea::Key& getXteaKey() const { return m_key; }
    uint32_t getPacketNumber() const { return m_packetNumber; }

    // Adds padding, encryption, checksum or sequence number and size around the body.
    void frame(OutputMessage& message, uint16_t clientVersion);
    // Raises, before anything is changed, when the message has no room for its frame: a message
    // made under another client version may have too little header room, a full one no room for
    // its padding.
    void checkRoom(const OutputMessage& message, uint16_t clientVersion) const;

    // The bytes of a frame header that lie in front of the body of a received packet.
    int receiveHeaderSize(uint16_t clientVersion) const;
    // The bytes that follow a size field, and whether a frame may have that many.
    static int remainingSize(uint16_t sizeField, uint16_t clientVersion);
    static bool isValidRemainingSize(int size) { return size > 0 && size <= MaxRemainingSize; }
    static constexpr int MaxRemainingSize = 65535;
    // Checks, decrypts and inflates a whole received frame whose size field has been read.
    // False when the packet is refused (logged); a frame shorter than its header fields raises.
    bool unframe(InputMessage& message, uint16_t clientVersion);

    const PacketInflater& inflater() const { return m_inflater; }

private:
    bool decrypt(InputMessage& message, uint16_t clientVersion);
    // Reads the padding count of a block frame's payload and cuts the padding off behind the body.
    static bool takePadding(InputMessage& message);
    bool acceptSequence(uint32_t field);

    Xtea::Key m_key{};
    Xtea::Schedule m_schedule{Xtea::makeSchedule(Xtea::Key{})};
    uint32_t m_packetNumber{0};
    bool m_checksumEnabled{false};
    bool m_sequencedPackets{false};
    bool m_xteaEnabled{false};
    bool m_sequenceCheck{false};
    bool m_sequenceSeen{false};
    uint32_t m_lastSequence{0};
    PacketInflater m_inflater;
};
