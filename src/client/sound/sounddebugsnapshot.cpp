// The debug picture of the sound system that scripts ask for.
#include <algorithm>

#include <absl/container/flat_hash_set.h>

#include "client/map/map.h"
#include "client/sound/gamesounds.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/clock.h"
#include "sound/soundchannel.h"
#include "sound/soundmanager.h"
#include "sound/soundsource.h"

namespace {

// The ambient flag is tested first, so a source playing for an item stream is "item-ambient"
// whatever its channel. Numbers without a case of their own, such as 5, give "channel".
std::string sourceKind(int channelId, bool ambientItem)
{
    if(ambientItem)
        return "item-ambient";
    switch(channelId) {
        case 0: return "direct";
        case 1: return "music";
        case 2: return "ambient";
        case 3: return "protocol-main";
        case 10: return "ui";
        case 12: return "protocol-secondary";
        default: return "channel";
    }
}

std::vector<SoundDebugSnapshot::Channel> namedChannels()
{
    std::vector<SoundDebugSnapshot::Channel> channels;
    // Ids run from 1 without gaps, so a channel sits at index id - 1, and getDebugSnapshot relies
    // on that. A channel that is not found still gets an entry, with gain 1 and enabled.
    for(int id = 1; id <= SoundDebugSnapshot::NamedChannels; ++id) {
        SoundDebugSnapshot::Channel entry{id, std::string(soundChannelName(id))};
        if(const SoundChannelPtr channel = g_sounds.findChannel(id)) {
            entry.gain = channel->getGain();
            entry.enabled = channel->isEnabled();
        }
        channels.push_back(std::move(entry));
    }
    return channels;
}

// The first item on the tile that counts for the stream.
uint32_t countingItemId(const SoundCatalogue& catalogue, const Position& pos, uint32_t streamId)
{
    const TilePtr& tile = g_map.getTile(pos);
    if(!tile)
        return 0;
    for(const ThingPtr& thing : tile->getThings()) {
        // Things that are not items are passed over through the null list. The result is 0 when
        // there is no tile or no match.
        const std::vector<uint32_t>* streams = thing->isItem() ? catalogue.streamsOfAppearance(thing->getId()) : nullptr;
        if(streams && std::find(streams->begin(), streams->end(), streamId) != streams->end())
            return thing->getId();
    }
    return 0;
}

} // namespace

// Turns the stream aggregates of m_ambient into a list, nearest first and, at equal distance, the
// larger count first.
std::vector<SoundDebugSnapshot::Item> GameSounds::ambientItems() const
{
    std::vector<SoundDebugSnapshot::Item> items;
    for(const auto& [streamId, aggregate] : m_ambient.getStreamAggregates()) {
        if(aggregate.total == 0 || !Map::isMapPosition(aggregate.nearestPosition))
            continue;
        SoundDebugSnapshot::Item item;
        item.effectId = streamId;
        item.itemCount = aggregate.total;
        item.position = aggregate.nearestPosition;
        item.distance = float(aggregate.nearestDistance);
        // A stream the catalogue does not know keeps its count and position, but its item id,
        // audio id and file name stay unset.
        if(const SoundCatalogue::AmbienceObjectStream* stream = m_catalogue.findObjectStream(streamId)) {
            item.audioFileId = SoundCatalogue::pickStreamSound(*stream, aggregate.total);
            item.fileName = item.audioFileId != 0 ? m_catalogue.getAudioFileNameById(int(item.audioFileId)) : std::string();
            item.itemId = countingItemId(m_catalogue, aggregate.nearestPosition, streamId);
        }
        items.push_back(std::move(item));
    }
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.itemCount > b.itemCount;
    });
    return items;
}

// Not const, because old playback records are pruned first. One reading of the clock serves both
// the pruning and the ages, so the two agree.
SoundDebugSnapshot GameSounds::getDebugSnapshot()
{
    const int64_t now = g_clock.millis();
    m_playbackLog.prune(now);

    SoundDebugSnapshot snapshot;
    snapshot.audioEnabled = g_sounds.isAudioEnabled();
    snapshot.debugMode = g_sounds.isDebugMode();
    // A setting of 250 reads as 100 and -5 as 0.
    snapshot.masterVolume = std::clamp(readIntSetting("soundMaster", 100), 0, 100);
    snapshot.channels = namedChannels();

    // Collected before the source loop so that a playing source can be matched by address with the
    // ambient ones.
    absl::flat_hash_set<const SoundSource*> ambientSources;
    for(const auto& [streamId, ambient] : m_ambient.getAmbientSources()) {
        if(ambient.source->isPlaying())
            ambientSources.insert(ambient.source.get());
    }
    float master = 0.0f;
    for(const SoundSourcePtr& source : g_sounds.getSources()) {
        if(!source->isPlaying())
            continue;
        const int channelId = source->getChannel();
        const float gain = std::max(source->getGain(), 0.0f);
        snapshot.sources.push_back({source->getName(), std::string(soundChannelName(channelId)),
                                    sourceKind(channelId, ambientSources.contains(source.get())), channelId, gain,
                                    source->getPosition(), source->isRelative(), source->isLooping(),
                                    source->getKind() == SoundSource::Streaming, source->getKind() == SoundSource::Combined});
        // A source counts for at most 1, and its channel is capped after each addition: gains of
        // 0.5 and 0.8 on one channel give 1.0. The master sum is capped once, after the loop.
        const float activity = std::min(gain, 1.0f);
        // Sources outside 1 to 12, such as those on channel 0, have no entry to index; they still
        // count towards the master activity.
        if(channelId >= 1 && channelId <= SoundDebugSnapshot::NamedChannels) {
            SoundDebugSnapshot::Channel& channel = snapshot.channels[std::size_t(channelId - 1)];
            ++channel.activeSources;
            channel.activity = std::min(1.0f, channel.activity + activity);
        }
        master += activity;
    }
    std::sort(snapshot.sources.begin(), snapshot.sources.end(), [](const auto& a, const auto& b) {
        if(a.gain != b.gain)
            return a.gain > b.gain;
        if(a.channelId != b.channelId)
            return a.channelId < b.channelId;
        return a.name < b.name;
    });
    snapshot.totalSources = int(snapshot.sources.size());
    snapshot.masterActivity = std::min(master, 1.0f);
    snapshot.items = ambientItems();

    const auto& records = m_playbackLog.records();
    // The log is oldest first, so walking it backwards lists the newest first. The age is worked
    // out on a copy, and the log keeps its records.
    for(auto it = records.rbegin(); it != records.rend(); ++it) {
        SoundPlayback event = *it;
        // A timestamp ahead of now would give a negative difference, which the cast would turn
        // into a huge age.
        event.ageMs = uint32_t(std::max<int64_t>(now - event.timestamp, 0));
        snapshot.events.push_back(std::move(event));
    }
    return snapshot;
}
