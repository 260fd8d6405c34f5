#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/exception.h"

namespace stdext {

// Raised by the text helpers for malformed input.
class string_error : public exception
{
public:
    using exception::exception;
};

// Pieces between any of the separator characters; runs of separators give no empty piece.
std::vector<std::string> split(std::string_view text, std::string_view separators = " ");
std::string join(const std::vector<std::string>& texts, std::string_view separator);

void trim(std::string& text);
void erase_whitespace(std::string& text);
// Byte-wise, as the "C" locale does: only ASCII letters change.
void tolower(std::string& text);
void toupper(std::string& text);
// Upper-cases the first character and every character that follows white space.
void ucwords(std::string& text);
// Replaces every occurrence scanning forward; replaced text is not searched again.
void replace_all(std::string& text, std::string_view search, std::string_view replacement);

// Whether the text holds an ASCII control character (below 0x20, or 0x7f); the bytes of UTF-8
// sequences are no control characters.
bool has_control_chars(std::string_view text);

// Hexadecimal digits from the start of the text up to the first other character.
uint32_t hex_to_int(std::string_view text);

// A decimal text rounded half away from zero on its first fraction digit; other characters are
// ignored ("3px" is 3), and a text without digits is 0.
int64_t string_to_rounded_int(std::string_view text);

// A relative path is taken relative to the directory of the source file.
std::string resolve_path(std::string_view path, std::string_view sourcePath);

} // namespace stdext
