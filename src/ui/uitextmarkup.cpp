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
    // One walk forward: from an opening to the first line break or closing tag after it. A
    // line break first means no opening before it can close, so the search goes on after it;
    // reaching the end means no later opening can close either.
    for(std::size_t open = text.find(EventOpen, from); open != std::string_view::npos;) {
        const std::size_t contentStart = open + EventOpen.size();
        std::size_t at = contentStart;
        for(; at < text.size(); ++at) {
            const char c = text[at];
            if(c == '\n' || c == '\r')
                break;
            if(c == '[' && text.substr(at).starts_with(EventClose))
                return Match{open, at + EventClose.size(), text.substr(contentStart, at - contentStart), {}};
        }
        if(at == text.size())
            return std::nullopt;
        open = text.find(EventOpen, at);
    }
    return std::nullopt;
}

std::string stripMarkup(std::string_view text)
{
    // Taking a tag out can join the bytes around it into another ("[text-e[text-event]vent]"),
    // so every kept byte is checked against the end of what is kept: a tag completed there goes
    // too. The tags cannot overlap, so this leaves what stripping until nothing changes would.
    std::string out;
    out.reserve(text.size());
    for(const char c : text) {
        if(c == '{' || c == '}' || c == NoUnderlineMarker)
            continue;
        out += c;
        if(c != ']')
            continue;
        const std::string_view kept = out;
        if(kept.ends_with(EventOpen))
            out.resize(out.size() - EventOpen.size());
        else if(kept.ends_with(EventClose))
            out.resize(out.size() - EventClose.size());
    }
    return out;
}

} // namespace textmarkup
