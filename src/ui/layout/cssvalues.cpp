/*
 * Turns the text of CSS property values into the enums, lengths and numbers that the layout code
 * works with. The keyword properties mostly share one path: a lower-case copy of the text is
 * sought in a small constant table, and the fallback handed to the search stands for the CSS
 * default as well as for unknown words. Lengths are also trimmed, then split into a number and its
 * unit by their ending. The number readers accept a text only as a whole and report failure as an
 * empty optional, which the flex basis parser turns into a default. Nothing is kept between calls.
 */
#include "ui/layout/cssvalues.h"

#include <array>
#include <charconv>
#include <string>

#include "foundation/text/stringutils.h"

namespace {

// Works on a copy because a string_view cannot be changed in place. The caller owns the result,
// and a view of it is good only while that string lives.
std::string lowered(std::string_view text)
{
    std::string word(text);
    stdext::tolower(word);
    return word;
}

// For values where blanks around the word must not matter. The plain keyword parsers use lowered
// alone, so " column" with a leading blank finds no match there.
std::string trimmedLowered(std::string_view text)
{
    std::string word = lowered(text);
    stdext::trim(word);
    return word;
}

// A linear search in which the first match wins. A word that means the same as the fallback can
// stay out of the table: "row" is listed nowhere and still gives FlexDirection::Row.
template<typename T, std::size_t N>
T lookup(const std::array<std::pair<std::string_view, T>, N>& table, std::string_view word, T fallback)
{
    for(const auto& [name, value] : table)
        if(name == word)
            return value;
    return fallback;
}

template<typename T>
std::optional<T> wholeNumber(std::string_view text)
{
    T value{};
    const char* end = text.data() + text.size();
    // from_chars takes no leading plus, which the standard conversions of the format allow.
    const char* begin = text.starts_with('+') && text.size() > 1 && text[1] != '-' ? text.data() + 1 : text.data();
    const auto [stop, error] = std::from_chars(begin, end, value);
    // Reading must end exactly at the end of the text: "12px" stops at the p and gives nothing, as
    // do an empty text and a number too large for T.
    if(error != std::errc() || stop != end || begin == end)
        return std::nullopt;
    return value;
}

} // namespace

namespace css {

FlexDirection parseFlexDirection(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, FlexDirection>, 3> Words{{
        {"row-reverse", FlexDirection::RowReverse},
        {"column", FlexDirection::Column},
        {"column-reverse", FlexDirection::ColumnReverse},
    }};
    // The temporary string from lowered lives until the whole return expression is done, so the
    // view that lookup compares stays valid.
    return lookup(Words, lowered(text), FlexDirection::Row);
}

FlexWrap parseFlexWrap(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, FlexWrap>, 2> Words{{
        {"wrap", FlexWrap::Wrap},
        {"wrap-reverse", FlexWrap::WrapReverse},
    }};
    // "nowrap" needs no entry, since it gives the same result as an unknown word.
    return lookup(Words, lowered(text), FlexWrap::NoWrap);
}

JustifyContent parseJustifyContent(std::string_view text)
{
    // "end" and "right" are folded into FlexEnd. The words for the other side, such as "left" and
    // "start", match nothing and so reach FlexStart through the fallback.
    static constexpr std::array<std::pair<std::string_view, JustifyContent>, 7> Words{{
        {"flex-end", JustifyContent::FlexEnd},
        {"end", JustifyContent::FlexEnd},
        {"right", JustifyContent::FlexEnd},
        {"center", JustifyContent::Center},
        {"space-between", JustifyContent::SpaceBetween},
        {"space-around", JustifyContent::SpaceAround},
        {"space-evenly", JustifyContent::SpaceEvenly},
    }};
    return lookup(Words, lowered(text), JustifyContent::FlexStart);
}

AlignItems parseAlignItems(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, AlignItems>, 8> Words{{
        {"flex-start", AlignItems::FlexStart},
        {"start", AlignItems::FlexStart},
        {"top", AlignItems::FlexStart},
        {"flex-end", AlignItems::FlexEnd},
        {"end", AlignItems::FlexEnd},
        {"bottom", AlignItems::FlexEnd},
        {"center", AlignItems::Center},
        {"baseline", AlignItems::Baseline},
    }};
    // "stretch" and "normal" arrive here by the fallback, as does an empty text.
    return lookup(Words, lowered(text), AlignItems::Stretch);
}

AlignContent parseAlignContent(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, AlignContent>, 10> Words{{
        {"flex-start", AlignContent::FlexStart},
        {"start", AlignContent::FlexStart},
        {"top", AlignContent::FlexStart},
        {"flex-end", AlignContent::FlexEnd},
        {"end", AlignContent::FlexEnd},
        {"bottom", AlignContent::FlexEnd},
        {"center", AlignContent::Center},
        {"space-between", AlignContent::SpaceBetween},
        {"space-around", AlignContent::SpaceAround},
        {"space-evenly", AlignContent::SpaceEvenly},
    }};
    return lookup(Words, lowered(text), AlignContent::Stretch);
}

AlignSelf parseAlignSelf(std::string_view text)
{
    // "auto" has to be listed because the fallback is Stretch. The difference counts: Auto hands
    // the choice to the container's align-items, while Stretch overrides it.
    static constexpr std::array<std::pair<std::string_view, AlignSelf>, 9> Words{{
        {"auto", AlignSelf::Auto},
        {"flex-start", AlignSelf::FlexStart},
        {"start", AlignSelf::FlexStart},
        {"top", AlignSelf::FlexStart},
        {"flex-end", AlignSelf::FlexEnd},
        {"end", AlignSelf::FlexEnd},
        {"bottom", AlignSelf::FlexEnd},
        {"center", AlignSelf::Center},
        {"baseline", AlignSelf::Baseline},
    }};
    return lookup(Words, lowered(text), AlignSelf::Stretch);
}

// The number has a meaning for Px and Percent and is 0 for the other kinds. "50%" gives {Percent,
// 50} and "12.5px" gives {Px, 12.5}.
std::pair<FlexBasisKind, float> parseFlexBasis(std::string_view text)
{
    const std::string word = trimmedLowered(text);
    if(word == "auto")
        return {FlexBasisKind::Auto, 0.0f};
    if(word == "content")
        return {FlexBasisKind::Content, 0.0f};
    const std::string_view view = word;
    // The endings are tested before the bare number because tryParseFloat refuses a text with
    // anything left over. Once an ending matches, the kind is settled: "x%" gives 0 percent, not
    // Auto.
    if(view.ends_with('%'))
        return {FlexBasisKind::Percent, tryParseFloat(view.substr(0, view.size() - 1)).value_or(0.0f)};
    if(view.ends_with("px"))
        return {FlexBasisKind::Px, tryParseFloat(view.substr(0, view.size() - 2)).value_or(0.0f)};
    // A number without a unit counts as pixels. Other units end up as Auto, since "10em" is not
    // wholly a number.
    if(const std::optional<float> number = tryParseFloat(view))
        return {FlexBasisKind::Px, *number};
    return {FlexBasisKind::Auto, 0.0f};
}

int parseGapLength(std::string_view text)
{
    const std::string word = trimmedLowered(text);
    if(word.empty() || word == "normal")
        return 0;
    const std::string_view view = word;
    // Something must stand before the unit for it to be cut off: "8px" passes on "8", while a bare
    // "px" goes whole to the conversion below.
    if(view.size() > 2 && view.ends_with("px"))
        return static_cast<int>(stdext::string_to_rounded_int(view.substr(0, view.size() - 2)));
    return static_cast<int>(stdext::string_to_rounded_int(view));
}

PositionType parsePositionType(std::string_view text)
{
    const std::string word = lowered(text);
    if(word == "absolute")
        return PositionType::Absolute;
    if(word == "relative")
        return PositionType::Relative;
    // Words such as "fixed" and "sticky" have no kind of their own here and count as Static.
    return PositionType::Static;
}

FloatType parseFloatType(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, FloatType>, 4> Words{{
        {"left", FloatType::Left},
        {"right", FloatType::Right},
        {"inline-start", FloatType::InlineStart},
        {"inline-end", FloatType::InlineEnd},
    }};
    // "none" reaches NoFloat through the fallback.
    return lookup(Words, lowered(text), FloatType::NoFloat);
}

ClearType parseClearType(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, ClearType>, 5> Words{{
        {"left", ClearType::Left},
        {"right", ClearType::Right},
        {"both", ClearType::Both},
        {"inline-start", ClearType::InlineStart},
        {"inline-end", ClearType::InlineEnd},
    }};
    return lookup(Words, lowered(text), ClearType::NoClear);
}

JustifyItems parseJustifyItems(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, JustifyItems>, 9> Words{{
        {"center", JustifyItems::Center},
        {"left", JustifyItems::Start},
        {"flex-start", JustifyItems::Start},
        {"start", JustifyItems::Start},
        {"inline-start", JustifyItems::Start},
        {"right", JustifyItems::End},
        {"flex-end", JustifyItems::End},
        {"end", JustifyItems::End},
        {"inline-end", JustifyItems::End},
    }};
    // The text goes in without lowered, so "Center" matches nothing and gives Normal.
    return lookup(Words, text, JustifyItems::Normal);
}

std::optional<DisplayType> parseDisplay(std::string_view text)
{
    // The place of a word in this list is the numeric value of its DisplayType, for example 4 for
    // "flex". The order must follow the enum, and a word added in the middle would shift the
    // meaning of those after it.
    static constexpr std::array<std::string_view, 22> Words{
        "none",         "block",           "inline",      "inline-block", "flex",       "inline-flex",
        "grid",         "inline-grid",     "table",       "table-row-group", "table-header-group",
        "table-footer-group", "table-row", "table-cell",  "table-column-group", "table-column",
        "table-caption", "list-item",      "run-in",      "contents",     "initial",    "inherit"};
    const std::string word = lowered(text);
    for(std::size_t i = 0; i < Words.size(); ++i)
        if(Words[i] == word)
            return static_cast<DisplayType>(i);
    return std::nullopt;
}

// Finds the unit and leaves the number to the caller. The text is compared as given, neither
// trimmed nor lower-cased. What matches no test is taken as pixels, so "12" and "12px" both give
// Px.
SizeUnit parseLengthUnit(std::string_view text)
{
    if(text == "auto")
        return SizeUnit::Auto;
    if(text == "fit-content")
        return SizeUnit::FitContent;
    // Tests the last two letters only, so "1.5em" and "2rem" both give Em.
    if(text.ends_with("em"))
        return SizeUnit::Em;
    if(text.ends_with('%'))
        return SizeUnit::Percent;
    return SizeUnit::Px;
}

// Blanks and case do not matter here: " Auto " counts as auto.
bool isAutoText(std::string_view text)
{
    return trimmedLowered(text) == "auto";
}

std::optional<float> tryParseFloat(std::string_view text)
{
    return wholeNumber<float>(text);
}

// Digits only after the sign: "1.5" stops at the dot and gives nothing instead of 1.
std::optional<int> tryParseInt(std::string_view text)
{
    return wholeNumber<int>(text);
}

} // namespace css
