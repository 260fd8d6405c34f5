/*
 * Parses a client's login message in two stages: a plain head, then a block that is decrypted
 * first when feature 63 is on. A Reader walks each part from front to back, and the layout's
 * version and features decide which fields are taken, so the order of the reads is the wire
 * format. Any mismatch throws inside the helpers, and readLogin turns that into an empty result.
 */
#include "support/testworld/loginmessage.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace testworld {

namespace {

// Little-endian fields; running past the end throws.
class Reader
{
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    uint64_t number(int size)
    {
        need(size);
        uint64_t value = 0;
        // The first byte is the lowest: 34 12 (hex) gives 0x1234.
        for(int i = 0; i < size; ++i)
            value |= uint64_t(uint8_t(m_bytes[m_pos + i])) << (8 * i);
        m_pos += size;
        return value;
    }
    uint8_t u8() { return uint8_t(number(1)); }
    uint16_t u16() { return uint16_t(number(2)); }
    uint32_t u32() { return uint32_t(number(4)); }
    std::string str()
    {
        const std::size_t size = u16();
        need(size);
        std::string text(m_bytes.substr(m_pos, size));
        m_pos += size;
        return text;
    }
    std::string rest()
    {
        std::string tail(m_bytes.substr(m_pos));
        m_pos = m_bytes.size();
        return tail;
    }
    // Also true when no bytes are left, so a block without padding passes.
    bool restIsZero() const { return std::all_of(m_bytes.begin() + m_pos, m_bytes.end(), [](char c) { return c == 0; }); }

private:
    void need(std::size_t size) const
    {
        if(m_pos + size > m_bytes.size())
            throw std::out_of_range("login message ends early");
    }

    // Only a view: the string behind it must outlive the Reader.
    std::string_view m_bytes;
    std::size_t m_pos{0};
};

void readHead(Reader& reader, const LoginLayout& layout, LoginMessage& login)
{
    if(reader.u8() != 0x0A)
        throw std::invalid_argument("not a login message");
    login.os = reader.u16();
    login.protocolVersion = reader.u16();
    if(layout.has(64))
        login.clientVersion = reader.u32();
    if(layout.clientVersion >= 1281)
        login.versionText = reader.str();
    // From version 1334 the hash takes the place of the revision, even if feature 65 is listed.
    if(layout.clientVersion >= 1334)
        login.assetsHash = reader.str();
    else if(layout.has(65))
        login.contentRevision = reader.u16();
    // The byte is consumed only with feature 62; otherwise the block begins right here.
    if(layout.has(62) && reader.u8() != 0)
        throw std::invalid_argument("no zero byte after the head");
}

void readBlock(Reader& reader, const LoginLayout& layout, LoginMessage& login)
{
    if(layout.has(63)) {
        if(reader.u8() != 0)
            throw std::invalid_argument("the block does not start with 0");
        // The key travels inside the encrypted block, as 32-bit words ahead of the credentials.
        Xtea::Key key{};
        for(auto& word : key)
            word = reader.u32();
        login.xteaKey = key;
    }
    if(reader.u8() != 0)
        throw std::invalid_argument("no zero byte before the credentials");
    if(layout.has(69)) {
        login.sessionKey = reader.str();
        login.characterName = reader.str();
    } else {
        // Without feature 2 the account is a 32-bit number, kept as decimal text: 123456 becomes
        // "123456".
        login.account = layout.has(2) ? reader.str() : std::to_string(reader.u32());
        login.characterName = reader.str();
        login.password = reader.str();
        if(layout.has(67))
            login.authenticatorToken = reader.str();
    }
    if(layout.has(3)) {
        login.challengeTimestamp = reader.u32();
        login.challengeRandom = reader.u8();
    }
    // Any nonzero byte left means one more string. An empty string followed by zeros looks like
    // padding and leaves extendedData unset.
    if(!reader.restIsZero())
        login.extendedData = reader.str();
    if(!reader.restIsZero())
        throw std::invalid_argument("the block is not padded with zeros");
}

} // namespace

std::optional<LoginMessage> readLogin(const std::string& body, const LoginLayout& layout, const WorldRsaKey* key)
{
    try {
        LoginMessage login;
        Reader head(body);
        readHead(head, layout, login);
        std::string block = head.rest();
        if(layout.has(63)) {
            // An encrypted block cannot be read without a key, so a null key gives no result;
            // without feature 63 the key is not used.
            if(!key)
                return std::nullopt;
            const auto plain = key->decrypt(block);
            if(!plain)
                return std::nullopt;
            block = *plain;
        }
        login.blockSize = block.size();
        Reader blockReader(block);
        readBlock(blockReader, layout, login);
        return login;
    } catch(const std::exception&) {
        // Covers short messages as well as wrong marker bytes; the caller does not learn which it
        // was.
        return std::nullopt;
    }
}

} // namespace testworld
