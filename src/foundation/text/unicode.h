#pragma once

#include <string>
#include <string_view>

// Conversions between UTF-8, UTF-16 and the single-byte Latin-1 form. UTF-16 uses char16_t,
// since wchar_t is 32 bits wide here.
namespace stdext {

// Invalid UTF-8 gives an empty result.
std::u16string utf8_to_utf16(std::string_view text);
// Invalid UTF-16 raises the UTF library's error.
std::string utf16_to_utf8(std::u16string_view text);

std::string latin1_to_utf8(std::string_view text);
bool is_utf8(std::string_view text);
// The text as it is when it is valid UTF-8, else each byte taken as Latin-1: for output that must be
// UTF-8 whatever the engine's texts (Latin-1 from the window, the server, scripts) hold.
std::string as_utf8(std::string_view text);
// Keeps printable code points below 256 (and tab, line feed, carriage return); drops the rest.
// Invalid UTF-8 raises the UTF library's error.
std::string utf8_to_latin1(std::string_view text);

std::u16string latin1_to_utf16(std::string_view text);
std::string utf16_to_latin1(std::u16string_view text);

} // namespace stdext
