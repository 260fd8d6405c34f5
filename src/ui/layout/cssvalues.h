#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "ui/layout/htmlbox.h"
#include "ui/uideclarations.h"

// The CSS words of the layout properties as style files write them. Each parser lower-cases the
// text and never fails: a word it does not know gives its default.
namespace css {

FlexDirection parseFlexDirection(std::string_view text);
FlexWrap parseFlexWrap(std::string_view text);
JustifyContent parseJustifyContent(std::string_view text);
AlignItems parseAlignItems(std::string_view text);
AlignContent parseAlignContent(std::string_view text);
AlignSelf parseAlignSelf(std::string_view text);
std::pair<FlexBasisKind, float> parseFlexBasis(std::string_view text);
int parseGapLength(std::string_view text);
PositionType parsePositionType(std::string_view text);
FloatType parseFloatType(std::string_view text);
ClearType parseClearType(std::string_view text);
// Compared exactly, as written.
JustifyItems parseJustifyItems(std::string_view text);
// Nothing for a word that names no display kind.
std::optional<DisplayType> parseDisplay(std::string_view text);
SizeUnit parseLengthUnit(std::string_view text);
bool isAutoText(std::string_view text);
// The whole text as a number, read in the classic locale; nothing when anything is left over.
std::optional<float> tryParseFloat(std::string_view text);
std::optional<int> tryParseInt(std::string_view text);

} // namespace css
