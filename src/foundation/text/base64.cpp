/*
 * Turns bytes into base64 text and back. A single alphabet string serves both directions: encoding
 * indexes it with six-bit values, and decoding uses a 256-entry inverse table built from it at
 * compile time. Neither direction keeps state between calls.
 */
#include "foundation/text/base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeDecodeTable()
{
    std::array<int8_t, 256> table{};
    // -1 marks a byte outside the alphabet; "=" is one of these, so padding in a wrong place fails
    // the lookup in decode.
    table.fill(-1);
    for(std::size_t i = 0; i < Alphabet.size(); ++i)
        table[static_cast<uint8_t>(Alphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr auto DecodeTable = makeDecodeTable();

} // namespace

namespace base64 {

std::string encode(std::string_view bytes)
{
    std::string text;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for(; i + 2 < bytes.size(); i += 3) {
        const uint32_t group = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 | static_cast<uint8_t>(bytes[i + 2]);
        text += Alphabet[group >> 18 & 63];
        text += Alphabet[group >> 12 & 63];
        text += Alphabet[group >> 6 & 63];
        text += Alphabet[group & 63];
    }
    // One byte left, such as 0x4D ("M"), gives the indices 19 and 16 and so "TQ==".
    if(const std::size_t rest = bytes.size() - i; rest > 0) {
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        if(rest == 2)
            group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        text += Alphabet[group >> 18 & 63];
        text += Alphabet[group >> 12 & 63];
        text += rest == 2 ? Alphabet[group >> 6 & 63] : '=';
        text += '=';
    }
    return text;
}

std::optional<std::string> decode(std::string_view text)
{
    if(text.size() % 4 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for(std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding counts in the last group alone.
        const std::size_t padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        if(padding == 1 && text[i + 2] == '=')
            return std::nullopt; // "x=y=" style padding
        uint32_t group = 0;
        for(std::size_t k = 0; k < 4 - padding; ++k) {
            const int8_t value = DecodeTable[static_cast<uint8_t>(text[i + k])];
            if(value < 0)
                return std::nullopt;
            group |= static_cast<uint32_t>(value) << (18 - 6 * k);
        }
        bytes += static_cast<char>(group >> 16 & 0xFF);
        if(padding < 2)
            bytes += static_cast<char>(group >> 8 & 0xFF);
        if(padding < 1)
            bytes += static_cast<char>(group & 0xFF);
    }
    return bytes;
}

} // namespace base64
