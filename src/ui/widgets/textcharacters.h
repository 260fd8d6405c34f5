#pragma once

#include <cstddef>
#include <string_view>

// Character steps through an edited text. A character is one well-formed UTF-8 sequence; any
// other byte (Latin-1 text, a cut sequence) is a character of its own, so a step never splits a
// sequence and never stops inside one.
namespace textchars {

// The length of the character that starts at pos (pos < text size).
std::size_t lengthAt(std::string_view text, std::size_t pos);
// The position after the character at pos; the text size at or beyond the end.
std::size_t next(std::string_view text, std::size_t pos);
// The start of the character that ends at pos; 0 at the start.
std::size_t previous(std::string_view text, std::size_t pos);
// pos itself, or the start of the character that pos falls inside.
std::size_t startOf(std::string_view text, std::size_t pos);

} // namespace textchars
