#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/geometry.h"

class HtmlNode;

// The CSS box state of a widget built from HTML: its size rules, position kind and flexbox
// properties. The style parser fills it; the size, flex and table passes read and write it.

enum class SizeUnit : uint8_t { Auto = 0, FitContent = 1, Px = 2, Em = 3, Percent = 4 };

struct SizeRule
{
    // An undeclared size counts as pixels: the widget keeps its own rectangle until a style or a
    // script says "auto" (or any other length). Every rule made with a unit is declared.
    SizeRule() = default;
    SizeRule(SizeUnit unit, int32_t value = 0, int32_t computed = -1, int32_t generation = -1, bool dirty = false)
        : unit(unit), value(value), computed(computed), generation(generation), dirty(dirty), declared(true)
    {
    }

    SizeUnit unit{SizeUnit::Px};
    int32_t value{0};
    int32_t computed{-1}; // the last size a pass resolved, -1 for none
    int32_t generation{-1}; // the HTML update generation it was resolved in
    bool dirty{false}; // to be measured again
    bool declared{false};
    // Declared "auto" and kept as fit-content (a height, the width of an inline or absolute box).
    bool declaredAuto{false};

    bool isAutoLike() const { return unit == SizeUnit::Auto || unit == SizeUnit::FitContent; }
    // Undeclared or auto, kept as fit-content or not: a size the flex layout measures from the content.
    bool isUnsetOrAuto() const { return !declared || unit == SizeUnit::Auto || (unit == SizeUnit::FitContent && declaredAuto); }
    // The unit the rule was declared with, for applying it again.
    SizeUnit declaredUnit() const { return unit == SizeUnit::FitContent && declaredAuto ? SizeUnit::Auto : unit; }
    bool isDeclaredPx() const { return declared && unit == SizeUnit::Px; }
    // Auto, fit-content or a percentage: sizes a table pass may set.
    bool followsTable() const { return isAutoLike() || unit == SizeUnit::Percent; }
};

enum class PositionType : uint8_t { Static = 0, Absolute = 1, Relative = 2 };

enum class FlexDirection : uint8_t { Row = 0, RowReverse = 1, Column = 2, ColumnReverse = 3 };
enum class FlexWrap : uint8_t { NoWrap = 0, Wrap = 1, WrapReverse = 2 };
enum class JustifyContent : uint8_t { FlexStart, FlexEnd, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class AlignItems : uint8_t { Stretch, FlexStart, FlexEnd, Center, Baseline };
enum class AlignContent : uint8_t { Stretch, FlexStart, FlexEnd, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class AlignSelf : uint8_t { Auto, Stretch, FlexStart, FlexEnd, Center, Baseline };
enum class FlexBasisKind : uint8_t { Auto, Px, Percent, Content };
enum class FloatType : uint8_t { NoFloat, Left, Right, InlineStart, InlineEnd };
enum class ClearType : uint8_t { NoClear, Left, Right, Both, InlineStart, InlineEnd };
enum class JustifyItems : uint8_t { Normal, Center, Start, End };

struct FlexContainerStyle
{
    FlexDirection direction{FlexDirection::Row};
    FlexWrap wrap{FlexWrap::NoWrap};
    JustifyContent justify{JustifyContent::FlexStart};
    AlignItems alignItems{AlignItems::Stretch};
    AlignContent alignContent{AlignContent::Stretch};
    int32_t rowGap{0};
    int32_t columnGap{0};
};

struct FlexItemStyle
{
    int32_t order{0};
    float grow{0};
    float shrink{1};
    FlexBasisKind basisKind{FlexBasisKind::Auto};
    float basis{0};
    AlignSelf alignSelf{AlignSelf::Auto};
};

struct HtmlBox
{
    SizeRule width;
    SizeRule height;
    SizeRule lineHeight;
    // The side offsets of a positioned widget: top, right, bottom, left.
    SizeRule insets[4]{{SizeUnit::Auto}, {SizeUnit::Auto}, {SizeUnit::Auto}, {SizeUnit::Auto}};
    PositionType position{PositionType::Static};
    FloatType floating{FloatType::NoFloat};
    ClearType clear{ClearType::NoClear};
    JustifyItems justifyItems{JustifyItems::Normal};
    // "auto" margins of the four sides.
    bool marginTopAuto{false}, marginRightAuto{false}, marginBottomAuto{false}, marginLeftAuto{false};
    FlexContainerStyle flex;
    FlexItemStyle flexItem;
    bool flexLayoutRunning{false};
    // The element the widget was built from, for its attributes; none for plain widgets.
    std::shared_ptr<HtmlNode> node;
    uint32_t documentId{0};
    // "html_<n>": the name inherited style values record as their origin.
    std::string htmlId;
    // False for the scroll bar an overflowing widget adds: the flow leaves it alone.
    bool inFlow{true};
    // An alignment that pins the widget to the same edges of its parent; 0 flows it.
    int placement{0};
    // The text measured unwrapped at the top-left, for sizing to content.
    Size textSize{-1, -1};
    bool displayPassPending{false};
    bool sizePassPending{false};
    // An absolute widget's margins carry its resolved offsets; the margins the style gave it
    // (top, right, bottom, left) are kept apart so that every run starts from them.
    int styleMargins[4]{};
    int appliedOffsets[4]{};
    bool offsetsApplied{false};
};

enum class HtmlPass : uint8_t { Display, Size };

// Counts the HTML update flushes; a size resolved in the current one is not resolved again.
namespace html {
int32_t updateGeneration();
void advanceUpdateGeneration();
} // namespace html
