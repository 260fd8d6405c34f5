#pragma once

#include <optional>
#include <string>
#include <string_view>

// RFC 4648 base64 with "=" padding and no line breaks.
namespace base64 {

std::string encode(std::string_view bytes);

// Padding is required; any character outside the alphabet, bad padding or a final group of one
// character makes the text invalid.
std::optional<std::string> decode(std::string_view text);

} // namespace base64
