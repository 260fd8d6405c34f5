#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The numbers of a text such as "100,200,7": one per run of characters outside the separator
// set. A piece other than decimal digits with an optional leading '-' throws
// stdext::cast_exception; values past the 32-bit range are clamped to it.
std::vector<int32_t> splitNumbers(std::string_view text, std::string_view separators);
