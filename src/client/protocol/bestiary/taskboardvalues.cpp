#include "client/protocol/bestiary/taskboardvalues.h"

#include <algorithm>

namespace taskboard {

namespace {

constexpr uint8_t HuntingUpgrades = 3; // indexes below it
constexpr uint8_t DeliveryUpgrade = 3;
constexpr int64_t SecondsPerDay = 86400;

} // namespace

uint32_t bountyUpgradeValue(uint8_t level, uint8_t index)
{
    if(level == 0)
        return 0;
    if(index < HuntingUpgrades)
        return level <= 26 ? 50u * level + 200 : std::min(25u * level + 850, 5000u);
    if(index == DeliveryUpgrade)
        return level <= 20 ? 100u * level : std::min(50u * level + 1000, 10000u);
    return 0;
}

uint8_t bountyUpgradeCap(uint8_t index) { return index == DeliveryUpgrade ? 180 : 166; }

uint8_t difficultyOf(uint8_t byte)
{
    // The byte is raised in 8 bits before the clamp, so the server's 255 wraps to 0 and shows as
    // the lowest difficulty. Probably an accident of 8-bit arithmetic, but the board is defined
    // with it: kept on purpose.
    const uint8_t raised = static_cast<uint8_t>(byte + 1);
    return std::clamp<uint8_t>(raised, 1, 4);
}

uint8_t remainingDays(uint32_t endTime, int64_t now)
{
    if(endTime == 0 || endTime <= now)
        return 0;
    const int64_t days = (endTime - now + SecondsPerDay - 1) / SecondsPerDay;
    return static_cast<uint8_t>(std::min<int64_t>(days, 255));
}

std::vector<uint16_t> bountyRaceIds(const std::vector<RaceType>& races)
{
    std::vector<uint16_t> ids;
    for(const RaceType& race : races) {
        if(!race.boss && race.raceId >= 1 && race.raceId <= 65535)
            ids.push_back(static_cast<uint16_t>(race.raceId));
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace taskboard
