#pragma once

// What the cyclopedia's messages share on the wire: the features that add fields, and lists
// whose length the server gives.
#include <cstdint>
#include <vector>

#include "client/game/gamefeatures.h"
#include "foundation/text/exception.h"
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

// Throws when `count` entries of at least `entryBytes` each cannot fit in what is left of the
// message, so that a bad count reserves nothing.
inline void checkCount(const InputMessage& msg, uint32_t count, int entryBytes)
{
    const int64_t needed = int64_t(count) * entryBytes;
    if(needed > msg.getUnreadSize())
        throw stdext::exception("{} entries of at least {} bytes run past the message end ({} bytes left)", count,
                                entryBytes, msg.getUnreadSize());
}

// `count` entries, each read by `read`, in the server's order.
template<typename Read>
auto readEntries(InputMessage& msg, uint32_t count, int entryBytes, Read read)
{
    checkCount(msg, count, entryBytes);
    std::vector<decltype(read())> entries;
    entries.reserve(count);
    for(uint32_t i = 0; i < count; ++i)
        entries.push_back(read());
    return entries;
}

} // namespace cyclopedia::wire
