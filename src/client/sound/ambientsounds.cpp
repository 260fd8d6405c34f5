/*
 * Plays looping ambient sounds for the items on map tiles around the listener. Each tile with such
 * items has a record of how many of them are audible per stream, and the records are summed into
 * per-stream totals with the nearest tile. The totals choose a stream's sound, and the nearest
 * tile's distance sets its gain. Changed tiles and large moves are only noted and wait for poll,
 * while a short step is worked out at once from the tiles it affects. The listener position must
 * be set before tiles are counted, as distances are measured from it.
 */
#include "client/sound/ambientsounds.h"

#include <algorithm>
#include <cmath>

#include "client/map/map.h"
#include "client/sound/soundcatalogue.h"
#include "client/things/tile/tile.h"
#include "sound/soundchannel.h"
#include "sound/soundmanager.h"
#include "sound/soundsource.h"

// Straight-line distance in tiles on the x and y axes: (100, 100) and (103, 104) are 5 apart. The
// floor plays no part, so callers that care must compare it themselves.
double soundDistance(const Position& a, const Position& b)
{
    return std::hypot(double(int(a.x) - int(b.x)), double(int(a.y) - int(b.y)));
}

// The radius is at least the default, and wide enough for the stream that carries farthest, so no
// tile that could be heard is left out of the walks.
int AmbientSounds::hearingRadius() const
{
    return int(std::max(m_catalogue.getMaxAmbienceDistance(), SoundCatalogue::DefaultHearingDistance));
}

bool AmbientSounds::isInHearingRange(const Position& a, const Position& b) const
{
    // Squares of whole numbers: exact, and no root on the steps' hot path.
    const int dx = int(a.x) - int(b.x), dy = int(a.y) - int(b.y), r = hearingRadius();
    return Map::isMapPosition(a) && Map::isMapPosition(b) && a.z == b.z && dx * dx + dy * dy <= r * r;
}

template<typename Visit> void AmbientSounds::forEachAudible(const Position& center, Visit visit) const
{
    // The square is clipped to the map's x and y and lies on the centre's floor, so a position in
    // it is in hearing range exactly when the centre is a map position and the circle holds it.
    if(!Map::isMapPosition(center))
        return;
    const int r = hearingRadius();
    // Both bounds stop short of InvalidXY, which keeps the casts to uint16_t below within valid
    // coordinates when the centre lies near the edge of the map.
    for(int x = std::max(0, center.x - r); x <= std::min(Position::InvalidXY - 1, center.x + r); ++x) {
        for(int y = std::max(0, center.y - r); y <= std::min(Position::InvalidXY - 1, center.y + r); ++y) {
            const int dx = x - center.x, dy = y - center.y;
            if(dx * dx + dy * dy <= r * r)
                visit(Position(uint16_t(x), uint16_t(y), center.z));
        }
    }
}

AmbientSounds::PositionRecord AmbientSounds::computePositionSounds(const Position& pos) const
{
    // An empty record is a result too: applying it takes away whatever the tile had contributed
    // before.
    if(!m_listenerKnown || !isInHearingRange(pos, m_listenerPosition))
        return {};
    return countAudibleItems(pos);
}

AmbientSounds::PositionRecord AmbientSounds::countAudibleItems(const Position& pos) const
{
    PositionRecord record;
    const TilePtr& tile = g_map.getTile(pos);
    if(!tile)
        return record;
    // Measured at the first counting item: most tiles hold none.
    double distance = -1.0;
    for(const ThingPtr& thing : tile->getThings()) {
        if(!thing->isItem())
            continue;
        const std::vector<uint32_t>* streams = m_catalogue.streamsOfAppearance(thing->getId());
        if(!streams)
            continue;
        // Set before the distance is tested, so a tile whose items are still too far away keeps a
        // record with no counts. updatePosition relies on that record to look at the tile again
        // when the listener comes closer.
        record.hasAmbientItems = true;
        if(distance < 0.0)
            distance = soundDistance(pos, m_listenerPosition);
        for(const uint32_t streamId : *streams) {
            const SoundCatalogue::AmbienceObjectStream* stream = m_catalogue.findObjectStream(streamId);
            if(!stream)
                continue;
            // The least and greatest reach on the tile are kept whether or not the stream is
            // heard. At distance 6, streams reaching 5 and 8 give the band 5 to 8, but only the
            // second is counted.
            record.minDistance = std::min(record.minDistance, stream->maxSoundDistance);
            record.maxDistance = std::max(record.maxDistance, stream->maxSoundDistance);
            if(distance <= stream->maxSoundDistance)
                ++record.counts[streamId];
        }
    }
    return record;
}

// Replaces a tile's record and passes the differences on to the stream totals. The stored record
// must stay in place until both loops are done, since they read the old counts from it.
void AmbientSounds::applyPositionSounds(const Position& pos, PositionRecord record)
{
    const auto count = [](const PositionRecord& of, uint32_t streamId) {
        const auto it = of.counts.find(streamId);
        return it == of.counts.end() ? 0 : it->second;
    };
    const auto old = m_positionSounds.find(pos);
    const PositionRecord* oldRecord = old == m_positionSounds.end() ? nullptr : &old->second;
    if(oldRecord) {
        for(const auto& [streamId, oldCount] : oldRecord->counts)
            updateStreamCount(streamId, pos, oldCount, count(record, streamId));
    }
    // Streams found in both records were settled by the loop above; this one adds those that are
    // new to the tile.
    for(const auto& [streamId, newCount] : record.counts) {
        if(!oldRecord || !oldRecord->counts.contains(streamId))
            updateStreamCount(streamId, pos, 0, newCount);
    }
    if(record.hasAmbientItems)
        m_positionSounds[pos] = std::move(record);
    else if(oldRecord)
        m_positionSounds.erase(old);
}

// Keeps three things in step for one stream and tile: the tile's count, the stream's total and its
// nearest tile. A count going from 3 to 1 lowers the total by 2, and a total of 0 removes the
// stream.
void AmbientSounds::updateStreamCount(uint32_t streamId, const Position& pos, int oldCount, int newCount)
{
    if(oldCount == newCount)
        return;
    auto aggregate = m_streamAggregates.find(streamId);
    if(aggregate == m_streamAggregates.end() && newCount != 0)
        aggregate = m_streamAggregates.try_emplace(streamId).first;

    auto positions = m_streamPositions.find(streamId);
    if(newCount != 0) {
        if(positions == m_streamPositions.end())
            positions = m_streamPositions.try_emplace(streamId).first;
        positions->second[pos] = newCount;
    } else if(positions != m_streamPositions.end()) {
        positions->second.erase(pos);
        if(positions->second.empty())
            m_streamPositions.erase(positions);
    }

    if(aggregate == m_streamAggregates.end())
        return;
    StreamAggregate& stream = aggregate->second;
    stream.total += newCount - oldCount;
    if(stream.total == 0) {
        m_streamAggregates.erase(aggregate);
        return;
    }
    if(newCount != 0) {
        const double distance = soundDistance(pos, m_listenerPosition);
        // The tile that is already nearest is rewritten even if it is no closer, so its stored
        // distance is brought up to date.
        if(!stream.nearestPosition.isValid() || distance < stream.nearestDistance || stream.nearestPosition == pos) {
            stream.nearestPosition = pos;
            stream.nearestDistance = distance;
        }
    } else if(stream.nearestPosition == pos) {
        // The nearest tile has gone, and the next nearest is not stored anywhere, so the stream's
        // remaining tiles are searched.
        recomputeNearest(streamId);
    }
}

void AmbientSounds::recomputeNearest(uint32_t streamId)
{
    const auto aggregate = m_streamAggregates.find(streamId);
    if(aggregate == m_streamAggregates.end())
        return;
    StreamAggregate& stream = aggregate->second;
    stream.nearestPosition = Position();
    stream.nearestDistance = std::numeric_limits<double>::max();
    const auto positions = m_streamPositions.find(streamId);
    if(positions == m_streamPositions.end())
        return;
    for(const auto& [pos, count] : positions->second) {
        const double distance = soundDistance(pos, m_listenerPosition);
        if(count != 0 && distance < stream.nearestDistance) {
            stream.nearestPosition = pos;
            stream.nearestDistance = distance;
        }
    }
}

// Needed after the listener moves, because the stored distances were measured from the old
// position, also for streams whose counts did not change.
void AmbientSounds::recomputeAllNearest()
{
    for(const auto& [streamId, aggregate] : m_streamAggregates) {
        if(m_streamPositions.contains(streamId))
            recomputeNearest(streamId);
    }
}

void AmbientSounds::clearPositionMaps()
{
    m_positionSounds.clear();
    m_streamPositions.clear();
    m_streamAggregates.clear();
    m_listenerKnown = false;
    m_listenerPosition = Position();
}

void AmbientSounds::refreshAllPositions()
{
    // Asked before the tables are emptied: nothing from here to the end of the walk calls out.
    const Position listener = m_listener ? m_listener() : Position();
    clearPositionMaps();
    // The listener stays unknown on this path, so later tile marks are ignored and the next move
    // to a map position asks for a full refresh if audio and ambient items are available.
    if(!g_sounds.isAudioEnabled() || !m_catalogue.hasAmbientItems() || !Map::isMapPosition(listener)) {
        stopAmbientSources();
        return;
    }
    m_listenerPosition = listener;
    m_listenerKnown = true;
    // The tables start empty and the walk visits each tile once, in hearing range of the listener:
    // only the tiles that hold counting items have anything to apply.
    forEachAudible(listener, [this](const Position& pos) {
        PositionRecord record = countAudibleItems(pos);
        if(record.hasAmbientItems)
            applyPositionSounds(pos, std::move(record));
    });
    updateAmbientSources();
}

void AmbientSounds::refreshPosition(const Position& pos)
{
    applyPositionSounds(pos, computePositionSounds(pos));
}

void AmbientSounds::markSoundPosition(const Position& pos)
{
    // A pending full refresh will count the tile anyway, and without a known listener there is no
    // distance to measure.
    if(m_refreshAllPending || !m_listenerKnown || !g_sounds.isAudioEnabled() || !Map::isMapPosition(pos))
        return;
    // The tile is counted later, in poll, so several changes to it before then cost one count.
    m_dirtyPositions.insert(pos);
    m_dirtyPending = true;
}

void AmbientSounds::resetPositionalSounds()
{
    stopAmbientSources();
    clearPositionMaps();
    m_refreshAllPending = false;
    m_dirtyPending = false;
    m_dirtyPositions.clear();
}

// Follows a step of the listener. A short step on the same floor from the known position is
// handled here; a jump, a floor change or an unknown listener leaves a full refresh to poll.
void AmbientSounds::updatePosition(const Position& newPos, const Position& oldPos)
{
    if(m_refreshAllPending || !g_sounds.isAudioEnabled() || !m_catalogue.hasAmbientItems())
        return;
    if(!Map::isMapPosition(newPos)) {
        resetPositionalSounds();
        return;
    }
    const bool followsListener = m_listenerKnown && Map::isMapPosition(m_listenerPosition) && m_listenerPosition == oldPos &&
                                 newPos.z == oldPos.z;
    if(followsListener && newPos.x == oldPos.x && newPos.y == oldPos.y)
        return;
    if(!followsListener || soundDistance(oldPos, newPos) > IncrementalStep) {
        m_refreshAllPending = true;
        return;
    }

    // Set before any tile is recounted, as both the hearing test and the distances use it.
    m_listenerPosition = newPos;
    // Tiles already counted change only where a stream's distance band lies between the two
    // distances, or where they leave the hearing circle.
    std::vector<Position> known;
    // The positions are copied first because applying a record can erase it from the map, which
    // would break a loop running over that map.
    known.reserve(m_positionSounds.size());
    for(const auto& [pos, record] : m_positionSounds)
        known.push_back(pos);
    for(const Position& pos : known) {
        if(!isInHearingRange(pos, newPos)) {
            applyPositionSounds(pos, PositionRecord());
            continue;
        }
        const PositionRecord& record = m_positionSounds.at(pos);
        const double a = soundDistance(pos, oldPos), b = soundDistance(pos, newPos);
        const double low = record.minDistance, high = record.maxDistance;
        // With streams reaching 5 and 8, a move from distance 3 to 4 leaves both heard and one
        // from 9 to 10 leaves both unheard, so the tile is skipped. From 5 to 6 the first is lost
        // and the tile is recounted.
        if(!record.hasAmbientItems || record.minDistance == std::numeric_limits<uint32_t>::max() || (a <= low && b <= low) ||
           (a > high && b > high))
            continue;
        refreshPosition(pos);
    }
    forEachAudible(newPos, [&](const Position& pos) {
        // Tiles that were within range of the old position were dealt with above if they had a
        // record, so just the newly entered edge of the circle is counted.
        if(!isInHearingRange(pos, oldPos))
            refreshPosition(pos);
    });
    recomputeAllNearest();
    updateAmbientSources();
}

void AmbientSounds::poll()
{
    if(m_refreshAllPending) {
        // The flag is cleared after the refresh, and the tile marks are dropped with it because
        // the walk has counted those tiles.
        refreshAllPositions();
        m_refreshAllPending = false;
        m_dirtyPending = false;
        m_dirtyPositions.clear();
    } else if(m_dirtyPending) {
        for(const Position& pos : m_dirtyPositions)
            refreshPosition(pos);
        m_dirtyPositions.clear();
        m_dirtyPending = false;
        updateAmbientSources();
    }
}

// Brings the playing sources in line with the stream totals: clears the active marks, starts or
// adjusts a source per stream, then stops the sources left unmarked.
void AmbientSounds::updateAmbientSources()
{
    const Position listener = m_listener ? m_listener() : Position();
    if(!g_sounds.isAudioEnabled() || !m_listenerKnown || !Map::isMapPosition(listener) ||
       !Map::isMapPosition(m_listenerPosition)) {
        stopAmbientSources();
        return;
    }
    float channelGain = 1.0f;
    if(const SoundChannelPtr channel = g_sounds.findChannel(AmbientChannel)) {
        if(!channel->isEnabled()) {
            stopAmbientSources();
            return;
        }
        channelGain = channel->getGain();
    }

    for(auto& [streamId, aggregate] : m_streamAggregates)
        aggregate.active = false;
    for(auto& [streamId, aggregate] : m_streamAggregates) {
        const SoundCatalogue::AmbienceObjectStream* stream = m_catalogue.findObjectStream(streamId);
        // The sound depends on the stream's total, so a change in the number of items can switch a
        // stream to another sound.
        const uint32_t soundId = stream && aggregate.total != 0 ? SoundCatalogue::pickStreamSound(*stream, aggregate.total) : 0;
        const std::string fileName = soundId != 0 ? m_catalogue.getAudioFileNameById(int(soundId)) : std::string();
        if(fileName.empty()) {
            stopAmbientSource(streamId);
            continue;
        }
        const float reach = float(stream->maxSoundDistance);
        const float offset = std::clamp(float(aggregate.nearestPosition.x - m_listenerPosition.x) / reach, -1.0f, 1.0f);
        // The gain falls with distance down to a tenth: at distance 4 of a reach of 8 it is 0.5,
        // at 8 it is 0.1. The channel gain is applied after that floor, so it can still bring the
        // result to 0.
        const float gain = std::max(1.0f - float(aggregate.nearestDistance) / reach, 0.1f) * channelGain;
        const Point position(int(offset), 0);

        const auto playing = m_ambientSources.find(streamId);
        // A source that still plays the right sound is adjusted in place, which keeps it from
        // starting over at each update.
        if(playing != m_ambientSources.end() && playing->second.soundId == soundId && playing->second.source->isPlaying()) {
            SoundSource& source = *playing->second.source;
            source.setChannel(AmbientChannel);
            source.setGain(gain);
            source.setPosition(position);
            aggregate.active = true;
            continue;
        }
        if(playing != m_ambientSources.end())
            playing->second.source->stop();
        // The gain as computed: an ambient channel at gain 0 keeps its items silent.
        const SoundSourcePtr source = g_sounds.playAtGain(m_catalogue.prefixSoundPath(fileName), 0.0f, gain, 1.0f);
        if(!source) {
            // The old source was stopped above, so its entry must go as well when no new one could
            // be started.
            m_ambientSources.erase(streamId);
            continue;
        }
        source->setLooping(true);
        source->setRelative(true);
        source->setChannel(AmbientChannel);
        source->setPosition(position);
        m_ambientSources[streamId] = {soundId, source};
        aggregate.active = true;
    }

    for(auto it = m_ambientSources.begin(); it != m_ambientSources.end();) {
        const auto aggregate = m_streamAggregates.find(it->first);
        if(aggregate != m_streamAggregates.end() && aggregate->second.active) {
            ++it;
            continue;
        }
        it->second.source->stop();
        // The iterator moves on before its old element is erased, since erasing makes an iterator
        // to that element unusable.
        m_ambientSources.erase(it++);
    }
}

void AmbientSounds::stopAmbientSource(uint32_t streamId)
{
    const auto it = m_ambientSources.find(streamId);
    if(it == m_ambientSources.end())
        return;
    it->second.source->stop();
    m_ambientSources.erase(it);
}

void AmbientSounds::stopAmbientSources()
{
    for(const auto& [streamId, ambient] : m_ambientSources)
        ambient.source->stop();
    m_ambientSources.clear();
}
