// The covering caches: for a first visible floor F, bit F says the answer is known and bit F + Z
// holds it (Z the highest floor number). Parallel tasks of the visible-tile update may ask for one
// tile at once, so every change is a single atomic OR or AND.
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

} // namespace

bool Tile::isCovered(int firstFloor)
{
    if(m_position.z == 0 || m_position.z == firstFloor)
        return false;
    const auto& ask = tileWorld().isCovered;
    const CacheBits bits = cacheBits(firstFloor);
    if(!bits.known) {
        bool loading = false;
        return ask && ask(m_position, loading, firstFloor) && !loading;
    }
    if(!(m_coveredCache.fetch_or(bits.known) & bits.known)) {
        bool loading = false;
        if(ask && ask(m_position, loading, firstFloor))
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
    if(!bits.known) {
        bool loading = false;
        return ask && ask(m_position, loading, firstFloor) && !loading;
    }
    if(!(m_completelyCoveredCache.fetch_or(bits.known) & bits.known)) {
        bool loading = false;
        if(ask && ask(m_position, loading, firstFloor)) {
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
