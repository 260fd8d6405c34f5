/*
 * Turns separated text into 32-bit numbers. The text is split first and the pieces are then
 * checked and converted in order, so one bad piece throws and no partial list is returned.
 */
#include "client/lua/numberlists.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "foundation/text/stringutils.h"
#include "lua/textcasts.h"

namespace {

int32_t pieceValue(const std::string& piece)
{
    // Checked by hand because strtoll would also accept leading blanks, a plus sign or trailing
    // text; 5-3 fails at its second character.
    for(std::size_t i = 0; i < piece.size(); ++i) {
        const char c = piece[i];
        if(!((c >= '0' && c <= '9') || (c == '-' && i == 0)))
            stdext::throw_cast_exception();
    }
    // strtoll saturates at the 64-bit limits; the clamp to 32 bits is explicit, as long is wider
    // than int here.
    const long long value = std::strtoll(piece.c_str(), nullptr, 10);
    // So 3000000000 becomes 2147483647.
    return static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

} // namespace

std::vector<int32_t> splitNumbers(std::string_view text, std::string_view separators)
{
    const std::vector<std::string> pieces = stdext::split(text, separators);
    std::vector<int32_t> numbers;
    numbers.reserve(pieces.size());
    for(const auto& piece : pieces)
        numbers.push_back(pieceValue(piece));
    return numbers;
}
