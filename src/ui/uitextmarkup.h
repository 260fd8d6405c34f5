#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The inline markup of widget texts: "{text, colour}" runs and "[text-event]...[/text-event]"
// spans. The scanners walk the text once (server texts can be megabytes long) and find what the
// patterns \{([^\}]+),[ ]*([^\}]+)\} and \[text-event\](.*?)\[/text-event\] would.
namespace textmarkup {

inline constexpr std::string_view EventOpen = "[text-event]";
inline constexpr std::string_view EventClose = "[/text-event]";
// A span whose text begins with this byte is reported but not underlined.
inline constexpr char NoUnderlineMarker = '\x01';

struct Match
{
    std::size_t begin{0}; // of the whole match
    std::size_t end{0};   // one past it
    std::string_view text;
    std::string_view color; // coloured runs only
};

// The first coloured run at or after from: its text ends at the last comma before the closing
// brace, and blanks after that comma are dropped.
std::optional<Match> findColoredRun(std::string_view text, std::size_t from);

// The first span at or after from whose text holds no line break.
std::optional<Match> findTextEvent(std::string_view text, std::size_t from);

// Untrusted text (server messages, other players' words) made safe to show in a widget that
// listens for text events or takes coloured text: the span tags, marker bytes and braces go.
std::string stripMarkup(std::string_view text);

} // namespace textmarkup
