#pragma once

#include "client/game/gamefeatures.h"

// The game features that change the hunting windows' messages.
namespace hunting {

constexpr auto PreyWildcardsOnly = Krv::GameFeature(97); // free rerolls are wildcards, without a slot
constexpr auto Soulseals = Krv::GameFeature(134);        // the generation of soulseals and the newer task board

} // namespace hunting
