#pragma once

#include <cstdint>
#include <memory>

class UIWidget;
class UILayout;
class UIBoxLayout;
class UIHorizontalLayout;
class UIVerticalLayout;
class UIGridLayout;
class UIAnchorLayout;
class UIAnchor;
class UIAnchorGroup;

using UIWidgetPtr = std::shared_ptr<UIWidget>;
using UILayoutPtr = std::shared_ptr<UILayout>;
using UIBoxLayoutPtr = std::shared_ptr<UIBoxLayout>;
using UIHorizontalLayoutPtr = std::shared_ptr<UIHorizontalLayout>;
using UIVerticalLayoutPtr = std::shared_ptr<UIVerticalLayout>;
using UIGridLayoutPtr = std::shared_ptr<UIGridLayout>;
using UIAnchorLayoutPtr = std::shared_ptr<UIAnchorLayout>;
using UIAnchorPtr = std::shared_ptr<UIAnchor>;

namespace Fw {

// Bits of a widget's state mask; styles select their state entries by them.
enum WidgetState : int32_t
{
    InvalidState = -1,
    DefaultState = 0,
    ActiveState = 1,
    FocusState = 2,
    HoverState = 4,
    PressedState = 8,
    DisabledState = 16,
    CheckedState = 32,
    OnState = 64,
    FirstState = 128,
    MiddleState = 256,
    LastState = 512,
    AlternateState = 1024,
    DraggingState = 2048,
    HiddenState = 4096,
    MobileState = 8192,
    LastWidgetState = 16384
};

enum FocusReason : uint8_t
{
    MouseFocusReason = 0,
    KeyboardFocusReason = 1,
    ActiveFocusReason = 2
};

enum AutoFocusPolicy : uint8_t
{
    AutoFocusNone = 0,
    AutoFocusFirst = 1,
    AutoFocusLast = 2
};

// The edges and centre lines that anchors tie together.
enum AnchorEdge : uint8_t
{
    AnchorNone = 0,
    AnchorTop = 1,
    AnchorBottom = 2,
    AnchorLeft = 3,
    AnchorRight = 4,
    AnchorVerticalCenter = 5,
    AnchorHorizontalCenter = 6
};

} // namespace Fw

// CSS-like display values of a widget; "none" hides it.
enum DisplayType : uint8_t
{
    DisplayNone = 0,
    DisplayBlock = 1,
    DisplayInline = 2,
    DisplayInlineBlock = 3,
    DisplayFlex = 4,
    DisplayInlineFlex = 5,
    DisplayGrid = 6,
    DisplayInlineGrid = 7,
    DisplayTable = 8,
    DisplayTableRowGroup = 9,
    DisplayTableHeaderGroup = 10,
    DisplayTableFooterGroup = 11,
    DisplayTableRow = 12,
    DisplayTableCell = 13,
    DisplayTableColumnGroup = 14,
    DisplayTableColumn = 15,
    DisplayTableCaption = 16,
    DisplayListItem = 17,
    DisplayRunIn = 18,
    DisplayContents = 19,
    DisplayInitial = 20,
    DisplayInherit = 21
};

// CSS-like overflow modes: whether a widget clips its children, and "scroll" adds a scroll bar.
enum OverflowType : uint8_t
{
    OverflowVisible = 0,
    OverflowHidden = 1,
    OverflowScroll = 2,
    OverflowAuto = 3,
    OverflowClip = 4
};

// The text events a widget listens for.
enum WidgetEvents : uint8_t
{
    EVENT_NONE = 0,
    EVENT_TEXT_CLICK = 1,
    EVENT_TEXT_HOVER = 2
};
