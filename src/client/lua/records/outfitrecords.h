#pragma once

// Outfits and races for scripts. The optional outfit keys follow the game's features at the
// moment of the push or read: addons, mount, familiar, and wings, effects, auras and shaders.
#include "client/game/creature/outfit.h"
#include "client/things/racetype.h"

int push_luavalue(const Outfit& outfit);
// A table only; fields of disabled features keep the default outfit's values.
bool luavalue_cast(int index, Outfit& outfit);
int push_luavalue(const RaceType& race);
