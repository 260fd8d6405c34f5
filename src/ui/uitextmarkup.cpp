#include "ui/uitextmarkup.h"

namespace textmarkup {

std::optional<Match> findColoredRun(std::string_view text, std::size_t from)
{
    for(std::size_t open = text.find('{', from); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open + 1);
        if(close == std::string_view::npos)
            return std::nullopt; // no later brace can close either
        const std::string_view inner = text.substr(open + 1, close - open - 1);
        // Braces opened inside this one share its closing brace and hold less, so they cannot
        // match where it did not: on a failure the search goes on after the closing brace.
        for(std::size_t comma = inner.rfind(','); comma != std::string_view::npos && comma > 0;
            comma = inner.rfind(',', comma - 1)) {
            if(comma + 1 >= inner.size())
                continue; // the colour needs a character
            std::size_t colorStart = inner.find_first_not_of(' ', comma + 1);
            if(colorStart == std::string_view::npos)
                colorStart = inner.size() - 1; // blanks only: the last one is the colour
            return Match{open, close + 1, inner.substr(0, comma), inner.substr(colorStart)};
        }
        open = close;
    }
    return std::nullopt;
}

std::optional<Match> findTextEvent(std::string_view text, std::size_t from)
{
    for(std::size_t open = text.find(EventOpen, from); open != std::string_view::npos;) {
        const std::size_t contentStart = open + EventOpen.size();
        const std::size_t close = text.find(EventClose, contentStart);
        if(close == std::string_view::npos)
            return std::nullopt;
        const std::string_view content = text.substr(contentStart, close - contentStart);
        const std::size_t lineBreak = content.find_first_of("\r\n");
        if(lineBreak == std::string_view::npos)
            return Match{open, close + EventClose.size(), content, {}};
        // Every opening before the line break meets it before the same closing tag.
        open = text.find(EventOpen, contentStart + lineBreak);
    }
    return std::nullopt;
}

std::string stripMarkup(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for(std::size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        if(rest.starts_with(EventOpen)) {
            i += EventOpen.size();
        } else if(rest.starts_with(EventClose)) {
            i += EventClose.size();
        } else {
            const char c = text[i++];
            if(c != '{' && c != '}' && c != NoUnderlineMarker)
                out += c;
        }
    }
    return out;
}

} // namespace textmarkup
