/*
 * Turns requests for sound effects into playback on the sound manager's channels. A server effect
 * passes the settings filter and the per-effect throttle in playProtocolEffect;
 * startProtocolEffect then picks one of its sounds, and playPositionalEffect places it relative to
 * the listener and starts it. The throttle entry is written only once a source has started, so a
 * failed attempt blocks nothing. init connects the object to the manager, and clearing the sounds
 * also empties the ambient records, the throttle and the playback log.
 */
#include "client/sound/gamesounds.h"

#include <algorithm>

#include "client/game/creature/localplayer.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "foundation/dispatch/clock.h"
#include "foundation/log/logger.h"
#include "sound/soundmanager.h"
#include "sound/soundsource.h"
#include "ui/uiwidgetsounds.h"

// Without a local player this gives a default Position, the same value the effect code falls back
// to when no listener is installed.
Position localPlayerListener()
{
    const LocalPlayerPtr& player = g_game.getLocalPlayer();
    return player ? player->getPosition() : Position();
}

// m_ambient keeps references to m_catalogue and m_listener, so both must stay declared before it
// in the class. Because it refers to the member itself, a listener set later through setListener
// reaches it too.
GameSounds::GameSounds() : m_ambient(m_catalogue, m_listener), m_random(std::random_device{}()) {}

void GameSounds::init()
{
    g_sounds.setGameHooks(this);
    setWidgetSoundPlayer([this](int id) { playEffectById(id); });
    // The manager opened its device before the game was there to hear of it.
    onDeviceOpened(true);
}

void GameSounds::terminate()
{
    onTerminate();
    // The installed player captured this, so it has to go before the object does.
    setWidgetSoundPlayer(nullptr);
    g_sounds.setGameHooks(nullptr);
}

// The settings are read again for every opened device, but the ambient tiles are recounted only at
// start-up.
void GameSounds::onDeviceOpened(bool atStartUp)
{
    m_settings.refresh();
    if(atStartUp)
        m_ambient.requestRefresh();
}

void GameSounds::onSoundsCleared()
{
    m_ambient.resetPositionalSounds();
    m_effectThrottle.clear();
    m_playbackLog.clear();
}

void GameSounds::onTerminate()
{
    onSoundsCleared();
    m_catalogue.clearObjectStreams();
    m_catalogue.resetPrefix();
}

// True means that the walk threw nothing. The result of each single file is dropped, so a file
// that loadSoundsFile turns down does not make this false. A failure is logged only from client
// version 1300 on; below that the return value is the only sign.
bool GameSounds::loadClientFiles(const std::string& directory)
{
    try {
        SoundCatalogue::walkCatalogue(directory, [&](const std::string& file) { loadSoundsFile(directory, file); });
        return true;
    } catch(const std::exception& e) {
        if(g_game.getClientVersion() >= 1300)
            g_logger.warningFormatted("Failed to load '{}' (Sounds): {}", directory, e.what());
        return false;
    }
}

bool GameSounds::loadSoundsFile(const std::string& directory, const std::string& file)
{
    if(!m_catalogue.loadSoundsFile(directory, file))
        return false;
    // The streams the positional records counted for are gone; the next poll counts afresh.
    m_ambient.resetPositionalSounds();
    m_ambient.requestRefresh();
    return true;
}

namespace {

// Whether audio is on and the user's settings let the effect be heard; inlined where every
// server sound effect asks it.
inline bool isHeard(const SoundCatalogue& catalogue, const ProtocolSoundSettings& settings, uint8_t source, uint16_t effectId)
{
    return g_sounds.isAudioEnabled() && settings.isAudible(source, catalogue.getSoundEffectType(effectId));
}

} // namespace

// Looks at audio and settings only, not at the throttle: an allowed effect may still be dropped by
// playProtocolEffect for having just played.
bool GameSounds::isSoundEffectAllowed(uint8_t source, uint16_t effectId) const
{
    return isHeard(m_catalogue, m_settings, source, effectId);
}

// Only asks; the start time is written by playPositionalEffect. An effect started at 5000 ms
// counts as recent up to 5999 and may play again at 6000.
bool GameSounds::wasPlayedRecently(uint16_t effectId)
{
    const int64_t now = g_clock.millis();
    // The purge comes before the lookup because erasing could invalidate the iterator.
    // ThrottlePurgeMillis must not drop below ThrottleMillis, or the purge would remove entries
    // that still block.
    if(now - m_lastThrottlePurge > ThrottlePurgeMillis)
        purgeThrottle(now);
    const auto it = m_effectThrottle.find(effectId);
    return it != m_effectThrottle.end() && now - it->second < ThrottleMillis;
}

// Out of line: the lookup above runs for every effect and need not save registers for this.
[[gnu::noinline]] void GameSounds::purgeThrottle(int64_t now)
{
    absl::erase_if(m_effectThrottle, [now](const auto& entry) { return now - entry.second > ThrottlePurgeMillis; });
    m_lastThrottlePurge = now;
}

namespace {

// The gain cannot tell whether a sound is out of range, since it stops at its floor; callers must
// compare the distance.
struct Placement
{
    double distance;
    float pan;
    float gain;
};

// How a sound at the position sounds to the listener: its distance, its left-right offset and
// its gain, which falls to a floor of 0.001 at the edge of hearing.
Placement placeSound(const Position& pos, const Position& listener, float volumeFactor)
{
    // Example: a sound 4 tiles to the right at distance 4 with a volume factor of 0.5 gets pan 4 *
    // 0.125 = 0.5 and gain (1 - 0.5) * 0.5 = 0.25. The pan reaches its limit at 8 tiles to either
    // side, negative for a smaller x than the listener's.
    const double distance = soundDistance(pos, listener);
    const float pan = std::clamp(float(int(pos.x) - int(listener.x)) * 0.125f, -1.0f, 1.0f);
    const float gain = std::max((1.0f - float(distance) * 0.125f) * volumeFactor, 0.001f);
    return {distance, pan, gain};
}

} // namespace

bool GameSounds::playPositionalEffect(uint16_t effectId, uint32_t audioFileId, const Position& pos, int channel,
                                      float volumeFactor)
{
    const Position listener = m_listener ? m_listener() : Position();
    if(!Map::isMapPosition(pos) || !Map::isMapPosition(listener))
        return false;
    const std::string fileName = m_catalogue.getAudioFileNameById(int(audioFileId));
    if(fileName.empty())
        return false;
    const Placement placement = placeSound(pos, listener, volumeFactor);
    // A sound at exactly 8 tiles still plays, at the floor gain; anything farther is refused.
    if(placement.distance > MaxEffectDistance)
        return false;
    const std::string path = m_catalogue.prefixSoundPath(fileName);
    const SoundSourcePtr source = g_sounds.playOnChannel(channel, path, 0.0f, placement.gain, 1.0f);
    if(!source)
        return false;
    source->setPosition({int(placement.pan), 0});
    // Reached only with a running source. This also throttles server effects when the same effect
    // id was started through a direct call.
    m_effectThrottle[effectId] = g_clock.millis();
    return true;
}

// The cheap settings test comes first, so a muted effect never touches the throttle map.
void GameSounds::playProtocolEffect(uint8_t source, uint16_t effectId, const Position& pos, bool secondary)
{
    if(isHeard(m_catalogue, m_settings, source, effectId) && !wasPlayedRecently(effectId))
        startProtocolEffect(source, effectId, pos, secondary);
}

// Out of line: most effects end at the filter or the throttle, which then need not pay for the
// registers and stack of the rest.
[[gnu::noinline]] void GameSounds::startProtocolEffect(uint8_t source, uint16_t effectId, const Position& pos, bool secondary)
{
    const std::optional<uint32_t> soundId = m_catalogue.pickRandomSoundId(effectId, m_random);
    if(!soundId)
        return;
    // The percentage comes from the settings as an unchecked number, so 250 is clamped to a factor
    // of 1.0 here, while 40 gives 0.4.
    const int percent = m_settings.getSoundVolumePercent(source, m_catalogue.getSoundEffectType(effectId));
    const float volumeFactor = std::clamp(float(percent) / 100.0f, 0.0f, 1.0f);
    const int channel = secondary ? SecondaryChannel : ProtocolChannel;
    if(!playPositionalEffect(effectId, *soundId, pos, channel, volumeFactor))
        return;

    // playPositionalEffect reports only success, so the placement is worked out again from the
    // same inputs for the log and the debug output.
    const Position listener = m_listener ? m_listener() : Position();
    if(!listener.isValid())
        return;
    const Placement placement = placeSound(pos, listener, volumeFactor);
    if(Map::isMapPosition(pos)) {
        SoundPlayback playback;
        playback.soundEffectId = effectId;
        playback.audioFileId = *soundId;
        playback.soundSource = source;
        playback.channelId = uint32_t(channel);
        playback.gain = placement.gain;
        playback.distance = float(placement.distance);
        playback.secondary = secondary;
        playback.position = pos;
        playback.fileName = m_catalogue.getAudioFileNameById(int(*soundId));
        m_playbackLog.record(std::move(playback), g_clock.millis());
    }
    if(g_sounds.isDebugMode())
        printDebugPlayback(source, effectId, *soundId, pos, channel, placement.gain);
}

// The gain is handed in as computed by the caller, while the distance is measured afresh from the
// listener.
void GameSounds::printDebugPlayback(uint8_t source, uint16_t effectId, uint32_t audioFileId, const Position& pos, int channel,
                                    float gain) const
{
    const Position listener = m_listener ? m_listener() : Position();
    if(!g_sounds.isDebugMode() || !listener.isValid())
        return;
    g_logger.warning("============================");
    g_logger.warning("=== Debug Sound Playback ===");
    g_logger.warning("============================");
    g_logger.warningFormatted("soundSource={}, soundEffectId={}, audioFileId={}, channelId={}", source, effectId, audioFileId,
                              channel);
    g_logger.warningFormatted("soundPos=({}, {}, {}), playerPos=({}, {}, {})", pos.x, pos.y, pos.z, listener.x, listener.y,
                              listener.z);
    g_logger.warningFormatted("distance={}, gain={}", soundDistance(pos, listener), gain);
}

void GameSounds::playEffectById(int id)
{
    // Also keeps a negative id from turning into a huge effect id in the unsigned conversion
    // below.
    if(id <= 0)
        return;
    std::string fileName = m_catalogue.getAudioFileNameById(id);
    // The id is tried as an audio file first, so a number that is both a file and an effect plays
    // the file. As an effect it gives its first sound, not a random one, and an id that is neither
    // stays silent.
    if(fileName.empty()) {
        const std::vector<uint32_t> sounds = m_catalogue.getRandomSoundIds(uint32_t(id));
        if(!sounds.empty())
            fileName = m_catalogue.getAudioFileNameById(int(sounds.front()));
    }
    if(!fileName.empty())
        g_sounds.playOnChannel(WidgetChannel, m_catalogue.prefixSoundPath(fileName), 0.0f, 1.0f, 1.0f);
}
