/*
 * Pairs X keysyms with the engine's keys and sorts out the keypad. The list is built once, on the
 * first call of table(), and shared read-only after that. The keypad's navigation keysyms are
 * absent from it, except Delete; keypadKey maps the others in its own switch.
 */
#include "platform/x11keys.h"

#include <X11/keysym.h>

namespace X11Keys {

namespace {

std::vector<std::pair<uint32_t, Fw::Key>> buildTable()
{
    // Several keysyms may lead to one key: left and right modifiers merge, and XK_ISO_Left_Tab,
    // which X sends for Shift+Tab, still counts as Tab.
    std::vector<std::pair<uint32_t, Fw::Key>> keys{
        {XK_Escape, Fw::KeyEscape},
        {XK_Tab, Fw::KeyTab},
        {XK_ISO_Left_Tab, Fw::KeyTab},
        {XK_BackSpace, Fw::KeyBackspace},
        {XK_Return, Fw::KeyEnter},
        {XK_KP_Enter, Fw::KeyEnter},
        {XK_Insert, Fw::KeyInsert},
        {XK_Delete, Fw::KeyDelete},
        {XK_KP_Delete, Fw::KeyDelete},
        {XK_Pause, Fw::KeyPause},
        {XK_Print, Fw::KeyPrintScreen},
        {XK_Home, Fw::KeyHome},
        {XK_End, Fw::KeyEnd},
        {XK_Prior, Fw::KeyPageUp},
        {XK_Next, Fw::KeyPageDown},
        {XK_Up, Fw::KeyUp},
        {XK_Down, Fw::KeyDown},
        {XK_Left, Fw::KeyLeft},
        {XK_Right, Fw::KeyRight},
        {XK_Num_Lock, Fw::KeyNumLock},
        {XK_Scroll_Lock, Fw::KeyScrollLock},
        {XK_Caps_Lock, Fw::KeyCapsLock},
        {XK_Control_L, Fw::KeyCtrl},
        {XK_Control_R, Fw::KeyCtrl},
        {XK_Shift_L, Fw::KeyShift},
        {XK_Shift_R, Fw::KeyShift},
        {XK_Alt_L, Fw::KeyAlt},
        {XK_Alt_R, Fw::KeyAlt},
        {XK_Meta_L, Fw::KeyAlt},
        {XK_Meta_R, Fw::KeyAlt},
        {XK_Super_L, Fw::KeyMeta},
        {XK_Super_R, Fw::KeyMeta},
        {XK_Menu, Fw::KeyMenu},
        {XK_space, Fw::KeySpace},
        {XK_semicolon, Fw::KeySemicolon},
        {XK_slash, Fw::KeySlash},
        {XK_grave, Fw::KeyGrave},
        {XK_bracketleft, Fw::KeyLeftBracket},
        {XK_backslash, Fw::KeyBackslash},
        {XK_bracketright, Fw::KeyRightBracket},
        {XK_apostrophe, Fw::KeyApostrophe},
        {XK_minus, Fw::KeyMinus},
        {XK_equal, Fw::KeyEqual},
        {XK_comma, Fw::KeyComma},
        {XK_period, Fw::KeyPeriod},
    };
    // Needs keysyms and key values that both run without a gap: i = 3 pairs XK_3 with Key0 + 3.
    for(uint32_t i = 0; i < 10; ++i)
        keys.emplace_back(XK_0 + i, static_cast<Fw::Key>(Fw::Key0 + i));
    for(uint32_t i = 0; i < 26; ++i)
        keys.emplace_back(XK_a + i, static_cast<Fw::Key>(Fw::KeyA + i));
    // F6 follows F5 with a gap of one key value.
    for(uint32_t i = 0; i < 5; ++i)
        keys.emplace_back(XK_F1 + i, static_cast<Fw::Key>(Fw::KeyF1 + i));
    // Counting starts afresh at KeyF6, which steps over the gap; i = 6 ends at XK_F12.
    for(uint32_t i = 0; i < 7; ++i)
        keys.emplace_back(XK_F6 + i, static_cast<Fw::Key>(Fw::KeyF6 + i));
    return keys;
}

} // namespace

// The local static is initialised once even when threads race for it, and the reference stays
// valid until the program's statics are destroyed.
const std::vector<std::pair<uint32_t, Fw::Key>>& table()
{
    static const auto keys = buildTable();
    return keys;
}

Fw::Key keypadKey(uint32_t keysym)
{
    switch(keysym) {
        case XK_KP_Insert: return Fw::KeyNumpad0;
        case XK_KP_End: return Fw::KeyNumpad1;
        case XK_KP_Down: return Fw::KeyNumpad2;
        case XK_KP_Next: return Fw::KeyNumpad3;
        case XK_KP_Left: return Fw::KeyNumpad4;
        case XK_KP_Begin: return Fw::KeyNumpad5;
        case XK_KP_Right: return Fw::KeyNumpad6;
        case XK_KP_Home: return Fw::KeyNumpad7;
        case XK_KP_Up: return Fw::KeyNumpad8;
        case XK_KP_Prior: return Fw::KeyNumpad9;
        default: return Fw::KeyUnknown;
    }
}

// Delete has to be named here because keypadKey answers KeyUnknown for it, although it is a
// navigation keysym too.
bool isKeypadNavigation(uint32_t keysym)
{
    return keypadKey(keysym) != Fw::KeyUnknown || keysym == XK_KP_Delete;
}

} // namespace X11Keys
