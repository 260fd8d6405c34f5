#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "lua/luaobject.h"
#include "net/declarations.h"

// One received packet: a fixed buffer with room in front of the body for the frame header, so
// that the protocol unframes it in place. Every read is checked against the message and the buffer
// and raises "InputMessage eof reached" without moving anything.
class InputMessage : public LuaObject
{
public:
    static constexpr int BufferSize = 65536;

    InputMessage();

    static InputMessagePtr create() { return std::make_shared<InputMessage>(); }

    void reset();
    void setBuffer(std::string_view bytes);
    std::string getBuffer() const;
    // Fails as a read of that many bytes would; a skip to the exact end succeeds.
    void skipBytes(int count);
    // Back to a position read earlier (for a reader that tried a message and gave it back).
    void setReadPos(int pos);

    uint8_t getU8() { return getLittleEndian<uint8_t>(); }
    uint16_t getU16() { return getLittleEndian<uint16_t>(); }
    uint32_t getU32() { return getLittleEndian<uint32_t>(); }
    uint64_t getU64() { return getLittleEndian<uint64_t>(); }
    std::string getString();
    double getDouble();

    uint8_t peekU8() { return peekLittleEndian<uint8_t>(); }
    uint16_t peekU16() { return peekLittleEndian<uint16_t>(); }
    uint32_t peekU32() { return peekLittleEndian<uint32_t>(); }
    uint64_t peekU64() { return peekLittleEndian<uint64_t>(); }

    bool decryptRsa(int size);

    int getReadSize() const { return m_readPos - m_headerPos; }
    int getUnreadSize() const { return m_messageSize - getReadSize(); }
    uint16_t getMessageSize() const { return m_messageSize; }
    bool eof() const { return getReadSize() >= m_messageSize; }

    // For the protocol's unframing.
    void checkRead(int count) const;
    void fillBuffer(const uint8_t* bytes, int count);
    void setHeaderSize(int size);
    // Replaces everything from the body start on (an inflated body) and reads it from its start.
    void replaceBody(const uint8_t* bytes, int count);
    // Keeps exactly `count` unread bytes (cuts off a tail such as padding).
    void setUnreadSize(int count);
    // Grows the message by bytes written behind its end; false when the buffer has no room.
    bool appendAtEnd(const uint8_t* bytes, int count);

    uint8_t getMaxHeaderSize() const { return m_maxHeaderSize; }
    int getHeaderPos() const { return m_headerPos; }
    int getReadPos() const { return m_readPos; }
    uint8_t getPaddingCount() const { return m_paddingCount; }
    void setPaddingCount(uint8_t count) { m_paddingCount = count; }
    uint8_t* readPointer() { return m_buffer.data() + m_readPos; }
    const uint8_t* headerPointer() const { return m_buffer.data() + m_headerPos; }

private:
    template<typename T>
    T getLittleEndian()
    {
        checkRead(sizeof(T));
        T value = 0;
        for(std::size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<T>(static_cast<T>(m_buffer[m_readPos + i]) << (8 * i));
        m_readPos += sizeof(T);
        return value;
    }
    template<typename T>
    T peekLittleEndian()
    {
        const T value = getLittleEndian<T>();
        m_readPos -= sizeof(T);
        return value;
    }

    uint8_t m_maxHeaderSize;
    // Positions are wider than 16 bits: a full buffer puts them at 65536.
    int m_headerPos;
    int m_readPos;
    uint16_t m_messageSize{0};
    uint8_t m_paddingCount{0};
    std::array<uint8_t, BufferSize> m_buffer{};
};
