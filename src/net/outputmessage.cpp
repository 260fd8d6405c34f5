/*
 * Builds an outgoing packet behind room reserved for the frame header. Writers append at the write
 * position and raise the message size, which counts from the header start, as does the span
 * frameBytes returns. encryptRsa takes the bytes that end at the write position, so it has to run
 * before anything is added behind its block.
 */
#include "net/outputmessage.h"

#include <algorithm>
#include <cstring>

#include "foundation/crypt/crypt.h"
#include "foundation/text/exception.h"
#include "net/gamelink.h"

namespace {
constexpr const char* BufferFull = "OutputMessage max buffer size reached";
} // namespace

// The buffer is left uninitialised: only written bytes are ever read.
OutputMessage::OutputMessage()
    : m_maxHeaderSize(GameLink::headerRoomFor(GameLink::clientVersion())), m_headerPos(m_maxHeaderSize), m_writePos(m_maxHeaderSize)
{}

void OutputMessage::reset()
{
    m_maxHeaderSize = GameLink::headerRoomFor(GameLink::clientVersion());
    m_headerPos = m_maxHeaderSize;
    m_writePos = m_maxHeaderSize;
    m_messageSize = 0;
    // A reused message must not inherit this mark from its previous content.
    m_carriesCredentials = false;
}

void OutputMessage::setBuffer(std::string_view bytes)
{
    reset();
    addBytes(bytes);
}

std::string OutputMessage::getBuffer() const
{
    const int count = std::min<int>(m_messageSize, BufferSize - m_headerPos);
    return std::string(reinterpret_cast<const char*>(m_buffer.data() + m_headerPos), count);
}

void OutputMessage::checkWrite(int count) const
{
    // Two separate limits: behind 8 bytes of room, 65528 bytes just fill the buffer; with no room,
    // 65536 would fit the buffer but not the 16-bit size.
    if(count < 0 || m_writePos + count > BufferSize || m_messageSize + count > 0xFFFF)
        throw stdext::exception(BufferFull);
}

void OutputMessage::checkPrepend(int count) const
{
    // Framing for a newer version than the message was made under can need more room than it has.
    if(m_headerPos < count || m_messageSize + count > 0xFFFF)
        throw stdext::exception("OutputMessage header room exhausted");
}

void OutputMessage::appendRaw(const void* bytes, int count)
{
    checkWrite(count);
    std::memcpy(m_buffer.data() + m_writePos, bytes, count);
    m_writePos += count;
    m_messageSize += count;
}

void OutputMessage::addString(std::string_view text)
{
    if(text.size() > static_cast<std::size_t>(MaxStringLength))
        throw stdext::exception("string length > {}", MaxStringLength);
    // Checks prefix and text together, so a throw never leaves a length without its text.
    checkWrite(static_cast<int>(text.size()) + 2);
    addU16(static_cast<uint16_t>(text.size()));
    appendRaw(text.data(), static_cast<int>(text.size()));
}

void OutputMessage::addBytes(std::string_view bytes)
{
    // Compared before the cast, since a size beyond the range of int would not survive it.
    if(bytes.size() > static_cast<std::size_t>(BufferSize))
        throw stdext::exception(BufferFull);
    appendRaw(bytes.data(), static_cast<int>(bytes.size()));
}

void OutputMessage::addPaddingBytes(int count, uint8_t fill)
{
    if(count <= 0)
        return;
    checkWrite(count);
    std::memset(m_buffer.data() + m_writePos, fill, count);
    m_writePos += count;
    m_messageSize += count;
}

void OutputMessage::encryptRsa()
{
    const int size = g_crypt.rsaGetSize();
    // The write position may have been moved by a script; the block must lie inside the buffer.
    if(m_messageSize < size || m_writePos < size)
        throw stdext::exception("insufficient bytes in buffer to encrypt");
    // Works in place: with a size of 128 and a write position of 200, offsets 72 to 199 are
    // encrypted.
    if(!g_crypt.rsaEncrypt(m_buffer.data() + m_writePos - size, size))
        throw stdext::exception("rsa encryption failed");
}

std::span<uint8_t> OutputMessage::frameBytes()
{
    if(m_headerPos + m_messageSize > BufferSize)
        throw stdext::exception(BufferFull);
    // A view, not a copy: it must not outlive the message, and writing through it changes the
    // packet.
    return {m_buffer.data() + m_headerPos, m_messageSize};
}
