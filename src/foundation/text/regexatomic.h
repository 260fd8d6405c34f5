#pragma once

#include <string_view>

namespace stdext {

// Whether the pattern writes a possessive repeat (x*+, x++, x?+, x{2,}+) or an atomic group
// ((?>...), (*atomic:...)): forms that scripts' patterns do not have, and whose scanning the
// matcher's step count cannot see.
bool writesAtomicMatching(std::string_view pattern);

} // namespace stdext
