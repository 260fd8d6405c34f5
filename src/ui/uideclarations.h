#pragma once

#include <cstdint>
#include <memory>

class UIWidget;
class UILayout;
class UIAnchorLayout;

using UIWidgetPtr = std::shared_ptr<UIWidget>;
using UILayoutPtr = std::shared_ptr<UILayout>;
using UIAnchorLayoutPtr = std::shared_ptr<UIAnchorLayout>;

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

} // namespace Fw

// The text events a widget listens for.
enum WidgetEvents : uint8_t
{
    EVENT_NONE = 0,
    EVENT_TEXT_CLICK = 1,
    EVENT_TEXT_HOVER = 2
};
