#pragma once

#include <cstdint>
#include <limits>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "client/sound/soundlistener.h"
#include "sound/declarations.h"

class SoundCatalogue;

// The sounds of items on the map near the listener: a torch crackles, a fountain splashes. Every
// tile within hearing distance keeps its count of counting items per stream; each stream that has
// some plays one looping sound on the ambient channel, louder the nearer its nearest tile, panned
// toward it. Map changes are collected and applied once per poll; single steps of the player are
// applied at once, recomputing only the tiles whose counting can change.
class AmbientSounds
{
public:
    static constexpr int AmbientChannel = 2;
    // Steps up to this long (one diagonal tile) are applied incrementally.
    static constexpr double IncrementalStep = 1.5;

    struct PositionRecord
    {
        absl::flat_hash_map<uint32_t, int> counts;
        bool hasAmbientItems{false};
        uint32_t minDistance{std::numeric_limits<uint32_t>::max()};
        uint32_t maxDistance{0};
    };
    struct StreamAggregate
    {
        int total{0};
        double nearestDistance{std::numeric_limits<double>::max()};
        Position nearestPosition;
        bool active{false};
    };
    struct AmbientSource
    {
        uint32_t soundId{0};
        SoundSourcePtr source;
    };

    AmbientSounds(SoundCatalogue& catalogue, const SoundListener& listener) : m_catalogue(catalogue), m_listener(listener) {}

    void markSoundPosition(const Position& pos);
    void resetPositionalSounds();
    void updatePosition(const Position& newPos, const Position& oldPos);
    void requestRefresh() { m_refreshAllPending = true; }
    // The positional work of an effective poll: a pending full refresh, else the dirty tiles.
    void poll();

    int hearingRadius() const;
    bool isInHearingRange(const Position& a, const Position& b) const;

    const absl::flat_hash_map<uint32_t, StreamAggregate>& getStreamAggregates() const { return m_streamAggregates; }
    const absl::flat_hash_map<uint32_t, AmbientSource>& getAmbientSources() const { return m_ambientSources; }
    const Position& getListenerPosition() const { return m_listenerPosition; }
    bool isListenerKnown() const { return m_listenerKnown; }
    bool isRefreshPending() const { return m_refreshAllPending; }
    std::size_t tileCount() const { return m_positionSounds.size(); }

private:
    using PositionCounts = absl::flat_hash_map<Position, int, SoundPositionHash>;

    void refreshAllPositions();
    void refreshPosition(const Position& pos);
    PositionRecord computePositionSounds(const Position& pos) const;
    // The record of a tile known to be in hearing range of the listener.
    PositionRecord countAudibleItems(const Position& pos) const;
    void applyPositionSounds(const Position& pos, PositionRecord record);
    void updateStreamCount(uint32_t streamId, const Position& pos, int oldCount, int newCount);
    void recomputeNearest(uint32_t streamId);
    void recomputeAllNearest();
    void updateAmbientSources();
    void stopAmbientSource(uint32_t streamId);
    void stopAmbientSources();
    void clearPositionMaps();
    // Every position of the square of half width R around the centre, on its floor, in hearing range.
    template<typename Visit> void forEachAudible(const Position& center, Visit visit) const;

    SoundCatalogue& m_catalogue;
    const SoundListener& m_listener;
    absl::flat_hash_map<Position, PositionRecord, SoundPositionHash> m_positionSounds;
    absl::flat_hash_map<uint32_t, PositionCounts> m_streamPositions;
    absl::flat_hash_map<uint32_t, AmbientSource> m_ambientSources;
    absl::flat_hash_map<uint32_t, StreamAggregate> m_streamAggregates;
    absl::flat_hash_set<Position, SoundPositionHash> m_dirtyPositions;
    bool m_refreshAllPending{false};
    bool m_dirtyPending{false};
    bool m_listenerKnown{false};
    Position m_listenerPosition;
};
