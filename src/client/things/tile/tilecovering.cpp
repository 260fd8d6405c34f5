// The covering caches: for a first visible floor F, bit F says the answer is known and bit F + Z
// holds it (Z the highest floor number). Parallel tasks of the visible-tile update may ask for one
// tile at once, so every change is a single atomic OR or AND.
#include <functional>

#include "client/things/thingrules.h"
#include "client/things/tile/tile.h"
#include "client/things/tile/tileworld.h"

namespace {

struct CacheBits
{
    uint32_t known{0};
    uint32_t answer{0};
};

// No bits when F + Z lies beyond the cache word: such floors are asked of the map every time.
CacheBits cacheBits(int firstFloor)
{
    const int answerBit = firstFloor + thingRules().maxZ;
    if(firstFloor < 0 || answerBit > 31)
        return {};
    return {uint32_t(1) << firstFloor, uint32_t(1) << answerBit};
}

// The map's answer, false while a tile it looked at is still loading.
bool askMap(const std::function<bool(const Position&, bool&, int)>& ask, const Position& position, int firstFloor,
            bool& loading)
{
    loading = false;
    return ask && ask(position, loading, firstFloor) && !loading;
}

} // namespace

bool Tile::isCovered(int firstFloor)
{
    if(m_position.z == 0 || m_position.z == firstFloor)
        return false;
    const auto& ask = tileWorld().isCovered;
    const CacheBits bits = cacheBits(firstFloor);
    bool loading = false;
    if(!bits.known)
        return askMap(ask, m_position, firstFloor, loading);
    if(!(m_coveredCache.fetch_or(bits.known) & bits.known)) {
        if(askMap(ask, m_position, firstFloor, loading))
            m_coveredCache.fetch_or(bits.answer);
        if(loading) {
            m_coveredCache.fetch_and(~(bits.known | bits.answer));
            return false;
        }
    }
    return (m_coveredCache.load() & bits.answer) != 0;
}

bool Tile::isCompletelyCovered(int firstFloor, bool resetCache)
{
    if(m_position.z == 0 || m_position.z == firstFloor)
        return false;
    if(resetCache) {
        m_completelyCoveredCache = 0;
        m_coveredCache = 0;
    }
    if(hasFlag(TileFlagHasCreature) || hasFlag(TileFlagHasLight) || !m_walkingCreatures.empty())
        return false;

    const auto& ask = tileWorld().isCompletelyCovered;
    const CacheBits bits = cacheBits(firstFloor);
    bool loading = false;
    if(!bits.known)
        return askMap(ask, m_position, firstFloor, loading);
    if(!(m_completelyCoveredCache.fetch_or(bits.known) & bits.known)) {
        if(askMap(ask, m_position, firstFloor, loading)) {
            m_completelyCoveredCache.fetch_or(bits.answer);
            m_coveredCache.fetch_or(bits.known | bits.answer);
        }
        if(loading) {
            // bit F stays, so this tile answers false for F until the caches are reset
            m_completelyCoveredCache.fetch_and(~bits.answer);
            m_coveredCache.fetch_and(~(bits.known | bits.answer));
            return false;
        }
    }
    return (m_completelyCoveredCache.load() & bits.answer) != 0;
}
