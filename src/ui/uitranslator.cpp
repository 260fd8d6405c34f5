/*
 * Turns the words of style files into enum values. Most functions bring the text into the form of
 * a constant table's words and search it with lookup; an unknown word yields a fallback value
 * instead of an error. They differ in how they treat blanks and in that fallback, so one cannot
 * stand in for another. Nothing is kept between calls.
 */
#include "ui/uitranslator.h"

#include <array>
#include <string>
#include <utility>

#include "foundation/text/stringutils.h"

namespace {

// The match is exact, case included, so callers normalize the text first. The order of the entries
// matters only for a name listed twice, where the first wins.
template<typename T, std::size_t N>
T lookup(const std::array<std::pair<std::string_view, T>, N>& table, std::string_view word, T fallback)
{
    for(const auto& [name, value] : table)
        if(name == word)
            return value;
    return fallback;
}

// "Top Left" becomes "topleft", but dashes stay: "top-left" matches nothing in translateAlignment
// and gives AlignNone.
std::string compacted(std::string_view text)
{
    std::string word(text);
    stdext::tolower(word);
    stdext::erase_whitespace(word);
    return word;
}

} // namespace

namespace Fw {

AlignmentFlag translateAlignment(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, AlignmentFlag>, 9> Words{{
        {"topleft", AlignTopLeft},
        {"topright", AlignTopRight},
        {"bottomleft", AlignBottomLeft},
        {"bottomright", AlignBottomRight},
        {"left", AlignLeftCenter},
        {"right", AlignRightCenter},
        {"top", AlignTopCenter},
        {"bottom", AlignBottomCenter},
        {"center", AlignCenter},
    }};
    return lookup(Words, compacted(text), AlignNone);
}

// Blanks are not removed here, and a side needs its "center": "left" alone is unknown and gives
// AlignTopLeft, where translateAlignment answers AlignLeftCenter.
AlignmentFlag translatePlacement(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, AlignmentFlag>, 16> Words{{
        {"auto", AlignNone},
        {"", AlignNone},
        {"top-left", AlignTopLeft},
        {"top-right", AlignTopRight},
        {"bottom-left", AlignBottomLeft},
        {"bottom-right", AlignBottomRight},
        {"left-center", AlignLeftCenter},
        {"center-left", AlignLeftCenter},
        {"right-center", AlignRightCenter},
        {"center-right", AlignRightCenter},
        {"top-center", AlignTopCenter},
        {"center-top", AlignTopCenter},
        {"bottom-center", AlignBottomCenter},
        {"center-bottom", AlignBottomCenter},
        {"center", AlignCenter},
        {"middle", AlignCenter},
    }};
    std::string word(text);
    stdext::tolower(word);
    return lookup(Words, word, AlignTopLeft);
}

AutoFocusPolicy translateAutoFocusPolicy(std::string_view text)
{
    std::string word(text);
    stdext::tolower(word);
    stdext::trim(word);
    if(word == "first")
        return AutoFocusFirst;
    if(word == "last")
        return AutoFocusLast;
    return AutoFocusNone;
}

WidgetState translateState(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, WidgetState>, 14> Words{{
        {"active", ActiveState},
        {"focus", FocusState},
        {"hover", HoverState},
        {"pressed", PressedState},
        {"disabled", DisabledState},
        {"checked", CheckedState},
        {"on", OnState},
        {"first", FirstState},
        {"middle", MiddleState},
        {"last", LastState},
        {"alternate", AlternateState},
        {"dragging", DraggingState},
        {"hidden", HiddenState},
        {"mobile", MobileState},
    }};
    // State words of style keys are written in lower case: those need no copy.
    const WidgetState state = lookup(Words, text, InvalidState);
    // InvalidState marks a miss, so no table entry may hold it. " Hover " misses at first and is
    // found below as "hover", once lowered and trimmed.
    if(state != InvalidState)
        return state;
    std::string word(text);
    stdext::tolower(word);
    stdext::trim(word);
    return lookup(Words, word, InvalidState);
}

AnchorEdge translateAnchorEdge(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, AnchorEdge>, 6> Words{{
        {"top", AnchorTop},
        {"bottom", AnchorBottom},
        {"left", AnchorLeft},
        {"right", AnchorRight},
        {"verticalcenter", AnchorVerticalCenter},
        {"horizontalcenter", AnchorHorizontalCenter},
    }};
    // "verticalCenter" and "Vertical Center" both become "verticalcenter" and give
    // AnchorVerticalCenter.
    return lookup(Words, compacted(text), AnchorNone);
}

} // namespace Fw
