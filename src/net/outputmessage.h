#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lua/luaobject.h"
#include "net/declarations.h"

// One packet to send: the builders append the body, then the protocol frames it in place by
// appending padding and prepending header fields into the room in front of the body.
class OutputMessage : public LuaObject
{
public:
    static constexpr int BufferSize = 65536;
    static constexpr int MaxStringLength = 65536;

    OutputMessage();

    static OutputMessagePtr create() { return std::make_shared<OutputMessage>(); }

    void reset();
    void setBuffer(std::string_view bytes);
    std::string getBuffer() const;

    void addU8(uint8_t value) { addLittleEndian(value); }
    void addU16(uint16_t value) { addLittleEndian(value); }
    void addU32(uint32_t value) { addLittleEndian(value); }
    void addU64(uint64_t value) { addLittleEndian(value); }
    void addString(std::string_view text);
    void addBytes(std::string_view bytes);
    void addPaddingBytes(int count, uint8_t fill = 0);

    void encryptRsa();

    // A message that carries login credentials; recorders never write it. Cleared by reset.
    void markCredentials() { m_carriesCredentials = true; }
    bool carriesCredentials() const { return m_carriesCredentials; }

    uint16_t getMessageSize() const { return m_messageSize; }
    int getWritePos() const { return m_writePos; }
    void setMessageSize(uint16_t size) { m_messageSize = size; }
    void setWritePos(uint16_t pos) { m_writePos = pos; }

    // For the protocol's framing.
    void checkWrite(int count) const;
    void prependU8(uint8_t value) { prependLittleEndian(value); }
    void prependU16(uint16_t value) { prependLittleEndian(value); }
    void prependU32(uint32_t value) { prependLittleEndian(value); }
    uint8_t getMaxHeaderSize() const { return m_maxHeaderSize; }
    int getHeaderPos() const { return m_headerPos; }
    // The message's bytes from headerPos; raises when the size set by a script passes the buffer.
    std::span<uint8_t> frameBytes();

private:
    template<typename T>
    void addLittleEndian(T value)
    {
        checkWrite(sizeof(T));
        for(std::size_t i = 0; i < sizeof(T); ++i)
            m_buffer[m_writePos + i] = static_cast<uint8_t>(value >> (8 * i));
        m_writePos += sizeof(T);
        m_messageSize += sizeof(T);
    }
    template<typename T>
    void prependLittleEndian(T value)
    {
        checkPrepend(sizeof(T));
        m_headerPos -= sizeof(T);
        for(std::size_t i = 0; i < sizeof(T); ++i)
            m_buffer[m_headerPos + i] = static_cast<uint8_t>(value >> (8 * i));
        m_messageSize += sizeof(T);
    }
    void checkPrepend(int count) const;
    void appendRaw(const void* bytes, int count);

    uint8_t m_maxHeaderSize;
    // Positions are wider than 16 bits: a full buffer puts them at 65536.
    int m_headerPos;
    int m_writePos;
    uint16_t m_messageSize{0};
    bool m_carriesCredentials{false};
    std::array<uint8_t, BufferSize> m_buffer;
};
