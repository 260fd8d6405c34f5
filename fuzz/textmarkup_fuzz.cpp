// Widget text markup from servers and other players: stripping leaves no markup and is final,
// and the scanners find exactly the spans and runs that a plain search from each opening would.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "ui/uitextmarkup.h"

namespace {

using namespace textmarkup;

// Aborts instead of using assert, so the checks also hold in builds that define NDEBUG.
void check(bool condition)
{
    if(!condition)
        std::abort();
}

// Every opening tried in turn, its closing tag searched for anew.
std::optional<Match> plainTextEvent(std::string_view text, std::size_t from)
{
    // Moves on by one character, not past the rejected content, because a later opening inside it
    // may still form a span. With a line break between two openings and one closing tag after
    // both, the first is rejected and the second matches.
    for(std::size_t open = text.find(EventOpen, from); open != std::string_view::npos; open = text.find(EventOpen, open + 1)) {
        const std::size_t start = open + EventOpen.size();
        const std::size_t close = text.find(EventClose, start);
        // No closing tag after this opening means none after a later one either, so the search can
        // end.
        if(close == std::string_view::npos)
            return std::nullopt;
        const std::string_view content = text.substr(start, close - start);
        if(content.find_first_of("\r\n") == std::string_view::npos)
            return Match{open, close + EventClose.size(), content, {}};
    }
    return std::nullopt;
}

void checkStripping(std::string_view text)
{
    const std::string stripped = stripMarkup(text);
    check(stripped.size() <= text.size());
    check(stripped.find(EventOpen) == std::string::npos && stripped.find(EventClose) == std::string::npos);
    check(stripped.find_first_of(std::string_view("{}\x01", 3)) == std::string::npos);
    // Removing a tag must not join the text around it into a new one, so a second pass has to
    // change nothing.
    check(stripMarkup(stripped) == stripped);
}

void checkTextEvents(std::string_view text)
{
    // Longer texts skip only the comparison; the checks on each span below still run.
    const bool compare = text.size() <= 4096; // the plain search is quadratic
    std::size_t from = 0;
    while(true) {
        const auto span = findTextEvent(text, from);
        if(compare) {
            const auto expected = plainTextEvent(text, from);
            check(span.has_value() == expected.has_value());
            if(span)
                check(span->begin == expected->begin && span->end == expected->end);
        }
        if(!span)
            break;
        check(span->begin >= from && span->end <= text.size());
        check(text.substr(span->begin).starts_with(EventOpen));
        check(text.substr(0, span->end).ends_with(EventClose));
        // The content has to be a view into the input itself, starting right after the opening
        // tag, so pointers are compared and not characters.
        check(span->text.data() == text.data() + span->begin + EventOpen.size());
        check(span->text.size() + EventOpen.size() + EventClose.size() == span->end - span->begin);
        check(span->text.find_first_of("\r\n") == std::string_view::npos);
        // A span holds at least both tags, so the position grows with each round and the loop
        // ends.
        from = span->end;
    }
}

void checkColoredRuns(std::string_view text)
{
    std::size_t from = 0;
    while(const auto run = findColoredRun(text, from)) {
        // The bounds come first because the next check indexes the text with them.
        check(run->begin >= from && run->begin < run->end && run->end <= text.size());
        check(text[run->begin] == '{' && text[run->end - 1] == '}');
        // The braces checked above are two different characters, so the run is at least 2 long and
        // the subtraction cannot wrap. For "{ab,red}" at 0 the run ends at 8 and the inner part is
        // the 6 characters "ab,red"; the text has size 2, so inner[2] must be the comma, and the
        // colour must stop where the inner part does.
        const std::string_view inner = text.substr(run->begin + 1, run->end - run->begin - 2);
        check(inner.find('}') == std::string_view::npos);
        check(!run->text.empty() && !run->color.empty());
        check(run->text.data() == inner.data() && inner[run->text.size()] == ',');
        check(run->color.data() + run->color.size() == inner.data() + inner.size());
        from = run->end;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkStripping(text);
    checkTextEvents(text);
    checkColoredRuns(text);
    return 0;
}
