#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace stdext {

// The CSS named colours and "transparent", case-insensitive, as a packed value (red in the lowest
// byte, alpha in the highest).
std::optional<uint32_t> cssNamedColor(std::string_view name);

} // namespace stdext
