#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stdext {

// Every match of the pattern, searching afresh in what follows each match: per match the whole
// match and then each capture group (empty for a group that took no part). At most
// RegexMaxMatches entries; an empty text or pattern gives none. A pattern with a possessive
// repeat or an atomic group counts as bad: scripts' patterns have neither. A bad pattern, a
// search that passes the matcher's work limits, or searches that together pass the call's step
// budget end the list where it is (the latter two with a logged warning): script and server text
// cannot make it fail, hang or exhaust the stack.
constexpr int RegexMaxMatches = 10000;
std::vector<std::vector<std::string>> regexMatch(std::string_view text, std::string_view pattern);

} // namespace stdext
