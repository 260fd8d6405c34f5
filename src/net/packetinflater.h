#pragma once

#include <array>
#include <cstdint>

#include <zlib.h>

class InputMessage;

// Inflates compressed packet bodies (raw deflate). The first compressed packet decides the mode
// for good: each packet a complete stream, or all packets one continuing stream whose packets end
// in sync-flush markers (back-references then reach into earlier packets).
class PacketInflater
{
public:
    enum Mode : uint8_t { Unknown = 0, WholeStreams = 1, ContinuingStream = 2 };

    PacketInflater();
    ~PacketInflater();
    PacketInflater(const PacketInflater&) = delete;
    PacketInflater& operator=(const PacketInflater&) = delete;

    // Replaces the unread body of the message by its inflation; false (logged) on failure.
    bool inflate(InputMessage& message);

    Mode getMode() const { return m_mode; }

private:
    // The stream set to read the message's unread bytes into the whole output buffer.
    void aimAt(InputMessage& message);
    bool inflateFirst(InputMessage& message, int& produced);
    bool inflateWhole(InputMessage& message, int& produced);
    bool inflateContinuing(InputMessage& message, int& produced);
    // Inflates more of the continuing stream behind what the packet produced so far.
    bool finishContinuing(const uint8_t* input, int size, int& produced);
    bool fitsOutput();
    void logFailure(const char* zlibText);

    z_stream m_stream{};
    bool m_ready{false};
    Mode m_mode{Unknown};
};
