#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/input.h"

// The keyboard table of the X11 layer: unshifted keysyms (the first level of a keycode) to keys.
namespace X11Keys {

// Every mapped keysym with its key, letters in their lower-case form.
const std::vector<std::pair<uint32_t, Fw::Key>>& table();

// True for the keypad's navigation keysyms, which are keys only while Num Lock is off.
bool isKeypadNavigation(uint32_t keysym);
// The keypad key (141..150) of a navigation keysym, or 0; Delete stays the Delete key.
Fw::Key keypadKey(uint32_t keysym);

} // namespace X11Keys
