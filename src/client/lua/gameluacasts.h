#pragma once

// Scripts receive the game's records as tables keyed by field name.
#include "client/game/game.h"
#include "client/game/creature/unjustifiedpoints.h"

int push_luavalue(const UnjustifiedPoints& points);
// The array {name, status, description, icon, notify at login, {group ids}}.
int push_luavalue(const Game::Vip& vip);
