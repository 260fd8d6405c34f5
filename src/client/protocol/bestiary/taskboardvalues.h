#pragma once

#include <cstdint>
#include <vector>

#include "client/things/racetype.h"

// The values the task board shows that the server leaves to the client.
namespace taskboard {

// The bonus of a bounty upgrade (index 0 to 3) at a level; 0 for level 0 or another index.
uint32_t bountyUpgradeValue(uint8_t level, uint8_t index);
// The highest level of an upgrade: no next value shows there.
uint8_t bountyUpgradeCap(uint8_t index);
// The server's difficulty byte as the difficulty 1 to 4 the windows show.
uint8_t difficultyOf(uint8_t byte);
// The days left before the board's end (seconds since 1970) at `now`, a started day counting as
// one; 0 once it has passed, at most 255.
uint8_t remainingDays(uint32_t endTime, int64_t now);
// The ids of the non-boss races, ascending, once each.
std::vector<uint16_t> bountyRaceIds(const std::vector<RaceType>& races);

} // namespace taskboard
