/*
 * Keeps a received packet in a fixed buffer and hands out its fields by advancing a read position.
 * The message size counts from the header start, so the unread part is that size less what has
 * been read. When unframing, setHeaderSize has to come before fillBuffer, because filling writes
 * at the read position that setHeaderSize moves.
 */
#include "net/inputmessage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/crypt/crypt.h"
#include "foundation/text/exception.h"
#include "net/gamelink.h"

namespace {
constexpr const char* EofReached = "InputMessage eof reached";
constexpr const char* BufferFull = "InputMessage max buffer size reached";
} // namespace

InputMessage::InputMessage()
    : m_maxHeaderSize(GameLink::headerRoomFor(GameLink::clientVersion())), m_headerPos(m_maxHeaderSize), m_readPos(m_maxHeaderSize)
{}

void InputMessage::reset()
{
    // Asked for again on each reset, since the room depends on the client version.
    m_maxHeaderSize = GameLink::headerRoomFor(GameLink::clientVersion());
    m_headerPos = m_maxHeaderSize;
    m_readPos = m_maxHeaderSize;
    m_messageSize = 0;
}

void InputMessage::setBuffer(std::string_view bytes)
{
    // Done before the size check, so oversized input leaves an empty message behind the exception.
    reset();
    if(bytes.size() > static_cast<std::size_t>(BufferSize - m_maxHeaderSize))
        throw stdext::exception(BufferFull);
    std::memcpy(m_buffer.data() + m_readPos, bytes.data(), bytes.size());
    m_messageSize = static_cast<uint16_t>(bytes.size());
}

std::string InputMessage::getBuffer() const
{
    const int count = std::min<int>(m_messageSize, BufferSize - m_headerPos);
    return std::string(reinterpret_cast<const char*>(m_buffer.data() + m_headerPos), count);
}

void InputMessage::skipBytes(int count)
{
    // Checked here, not by the next read: a position past the end makes the unread size
    // negative, which callers would take as a size.
    checkRead(count);
    m_readPos += count;
}

void InputMessage::setReadPos(int pos)
{
    if(pos < m_headerPos || pos > BufferSize)
        throw stdext::exception(EofReached);
    m_readPos = pos;
}

void InputMessage::checkRead(int count) const
{
    if(count < 0 || m_readPos + count - m_headerPos > m_messageSize || m_readPos + count > BufferSize)
        throw stdext::exception(EofReached);
}

std::string InputMessage::getString()
{
    const uint16_t length = getU16();
    checkRead(length);
    std::string text(reinterpret_cast<const char*>(m_buffer.data() + m_readPos), length);
    m_readPos += length;
    return text;
}

double InputMessage::getDouble()
{
    // Covers both fields at once: a short message throws before the precision byte is consumed.
    checkRead(5);
    const uint8_t precision = getU8();
    const uint32_t value = getU32();
    // The value travels offset by 0x7FFFFFFF: precision 2 and value 0x7FFFFFFF + 150 give 150 /
    // 100 = 1.5.
    const auto centred = static_cast<int32_t>(value - 0x7FFFFFFFu);
    return centred / std::pow(10.0, precision);
}

// Decrypts the block in place and consumes its first byte, which must be zero for a true result;
// reading goes on right after it.
bool InputMessage::decryptRsa(int size)
{
    checkRead(size);
    g_crypt.rsaDecrypt(m_buffer.data() + m_readPos, size);
    return getU8() == 0;
}

void InputMessage::fillBuffer(const uint8_t* bytes, int count)
{
    // The size counts from headerPos and must stay within 16 bits as well.
    if(count < 0 || m_readPos + count > BufferSize || m_messageSize + count > 0xFFFF)
        throw stdext::exception(BufferFull);
    if(count == 0)
        return; // an empty message may come without any bytes at all
    std::memcpy(m_buffer.data() + m_readPos, bytes, count);
    m_messageSize += count;
}

void InputMessage::setHeaderSize(int size)
{
    if(size < 0 || size > m_maxHeaderSize)
        throw stdext::exception("InputMessage header size {} exceeds the room of {} bytes", size, m_maxHeaderSize);
    // With room for 8 bytes and a header of 6, the header starts at 2 and ends at 8, where the
    // body begins.
    m_headerPos = m_maxHeaderSize - size;
    m_readPos = m_headerPos;
}

void InputMessage::replaceBody(const uint8_t* bytes, int count)
{
    if(count < 0 || m_maxHeaderSize + count > BufferSize || m_maxHeaderSize - m_headerPos + count > 0xFFFF)
        throw stdext::exception(BufferFull);
    std::memcpy(m_buffer.data() + m_maxHeaderSize, bytes, count);
    m_readPos = m_maxHeaderSize;
    // The header still counts: with 6 header bytes and a new body of 100 the size is 106, of which
    // 100 are unread.
    m_messageSize = static_cast<uint16_t>(m_maxHeaderSize - m_headerPos + count);
}

void InputMessage::setUnreadSize(int count)
{
    if(count < 0 || count > getUnreadSize())
        throw stdext::exception(EofReached);
    m_messageSize = static_cast<uint16_t>(getReadSize() + count);
}

// Unlike fillBuffer, this writes behind the message wherever reading stands, and a refusal changes
// nothing.
bool InputMessage::appendAtEnd(const uint8_t* bytes, int count)
{
    const int end = m_headerPos + m_messageSize;
    if(count < 0 || end + count > BufferSize || m_messageSize + count > 0xFFFF)
        return false;
    std::memcpy(m_buffer.data() + end, bytes, count);
    m_messageSize += count;
    return true;
}
