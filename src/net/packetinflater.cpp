#include "net/packetinflater.h"

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "net/inputmessage.h"

namespace {

// Every protocol inflates here, one at a time on the processing thread.
std::array<uint8_t, InputMessage::BufferSize> g_inflateOutput;

constexpr uint8_t SyncFlushMarker[4] = {0x00, 0x00, 0xFF, 0xFF};

bool endsWithMarker(InputMessage& message)
{
    const int unread = message.getUnreadSize();
    if(unread < 4)
        return false;
    const uint8_t* tail = message.readPointer() + unread - 4;
    return tail[0] == 0x00 && tail[1] == 0x00 && tail[2] == 0xFF && tail[3] == 0xFF;
}

} // namespace

PacketInflater::PacketInflater()
{
    m_ready = inflateInit2(&m_stream, -MAX_WBITS) == Z_OK;
    if(!m_ready)
        g_logger.error("unable to initialise the packet inflater");
}

PacketInflater::~PacketInflater()
{
    if(m_ready)
        inflateEnd(&m_stream);
}

void PacketInflater::logFailure(const char* zlibText)
{
    g_logger.traceError("failed to decompress message - {}", zlibText ? zlibText : "");
}

void PacketInflater::aimAt(InputMessage& message)
{
    m_stream.next_in = message.readPointer();
    m_stream.avail_in = static_cast<uInt>(message.getUnreadSize());
    m_stream.next_out = g_inflateOutput.data();
    m_stream.avail_out = static_cast<uInt>(g_inflateOutput.size());
}

bool PacketInflater::inflateWhole(InputMessage& message, int& produced)
{
    aimAt(message);
    const int status = ::inflate(&m_stream, Z_FINISH);
    produced = static_cast<int>(g_inflateOutput.size() - m_stream.avail_out);
    const char* text = m_stream.msg;
    inflateReset(&m_stream);
    if(status == Z_STREAM_END && produced > 0)
        return true;
    logFailure(text);
    return false;
}

bool PacketInflater::inflateFirst(InputMessage& message, int& produced)
{
    // Inflated once as the start of a continuing stream: a whole stream ends in that call, and
    // anything else keeps the state it left for the packets that follow.
    aimAt(message);
    const int status = ::inflate(&m_stream, Z_SYNC_FLUSH);
    produced = static_cast<int>(g_inflateOutput.size() - m_stream.avail_out);
    if(status == Z_STREAM_END && produced > 0) {
        inflateReset(&m_stream);
        m_mode = WholeStreams;
        return true;
    }
    m_mode = ContinuingStream;
    // Running out of input is no fault here: a stripped marker still follows.
    if(status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
        logFailure(m_stream.msg);
        return false;
    }
    if(!fitsOutput())
        return false;
    return endsWithMarker(message) || finishContinuing(SyncFlushMarker, 4, produced);
}

bool PacketInflater::inflateContinuing(InputMessage& message, int& produced)
{
    // The marker goes behind the message; with no room left for it the packet is refused.
    if(!endsWithMarker(message) && !message.appendAtEnd(SyncFlushMarker, 4)) {
        logFailure("no room for the sync-flush marker");
        return false;
    }
    produced = 0;
    return finishContinuing(message.readPointer(), message.getUnreadSize(), produced);
}

bool PacketInflater::finishContinuing(const uint8_t* input, int size, int& produced)
{
    m_stream.next_in = const_cast<Bytef*>(input);
    m_stream.avail_in = static_cast<uInt>(size);
    m_stream.next_out = g_inflateOutput.data() + produced;
    m_stream.avail_out = static_cast<uInt>(g_inflateOutput.size() - static_cast<std::size_t>(produced));
    const int status = ::inflate(&m_stream, Z_SYNC_FLUSH);
    produced = static_cast<int>(g_inflateOutput.size() - m_stream.avail_out);
    if(status != Z_OK && status != Z_STREAM_END) {
        logFailure(m_stream.msg);
        return false;
    }
    return fitsOutput();
}

bool PacketInflater::fitsOutput()
{
    // A full buffer may hide output still pending in the stream, which would corrupt the next
    // packet; such a packet cannot fit behind the header room anyway.
    if(m_stream.avail_out == 0) {
        logFailure("decompressed message too large");
        return false;
    }
    return true;
}

bool PacketInflater::inflate(InputMessage& message)
{
    if(!m_ready) {
        logFailure("inflater not initialised");
        return false;
    }
    int produced = 0;
    bool inflated = false;
    switch(m_mode) {
    case Unknown:
        inflated = inflateFirst(message, produced);
        break;
    case WholeStreams:
        inflated = inflateWhole(message, produced);
        break;
    case ContinuingStream:
        inflated = inflateContinuing(message, produced);
        break;
    }
    if(!inflated)
        return false;
    if(produced == 0) {
        g_logger.traceError("invalid size of decompressed message - {}", produced);
        return false;
    }
    message.replaceBody(g_inflateOutput.data(), produced);
    return true;
}
