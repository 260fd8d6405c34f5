#pragma once

// What the cyclopedia's messages share on the wire: the features that add fields, and lists
// whose length the server gives.
#include <cstdint>
#include <vector>

#include "client/game/gamefeatures.h"
#include "client/protocol/wirelists.h"
#include "net/inputmessage.h"

namespace cyclopedia::wire {

constexpr auto AdditionalSkills = Krv::GameFeature(76);
// Servers of this generation send one more value in several records.
constexpr auto FourthCoin = Krv::GameFeature(92);
constexpr auto ItemCountU16 = Krv::GameFeature(104);
constexpr auto LeechSkills = Krv::GameFeature(109);
constexpr auto OutfitDecorations = Krv::GameFeature(118);
constexpr auto ForgeSkills = Krv::GameFeature(126);
constexpr auto DistanceDefense = Krv::GameFeature(130);
constexpr auto LevelPercentU16 = Krv::GameFeature(131);
constexpr auto StoreSummaryFlag = Krv::GameFeature(134);

// Bytes of a string that is empty.
constexpr int StringBytes = 2;
constexpr int DoubleBytes = 5;

// Counts that size lists are held against what the message still carries.
inline void checkCount(const InputMessage& msg, uint32_t count, int entryBytes)
{
    ::wire::checkedCount(msg, count, uint32_t(entryBytes));
}
using ::wire::readEntries;

} // namespace cyclopedia::wire
