#pragma once

#include <cstdint>
#include <random>
#include <string>

#include <absl/container/flat_hash_map.h>

#include "client/sound/ambientsounds.h"
#include "client/sound/protocolsoundsettings.h"
#include "client/sound/soundcatalogue.h"
#include "client/sound/sounddebugsnapshot.h"
#include "client/sound/soundplaybacklog.h"
#include "sound/soundgamehooks.h"

// The game's side of the sound system: the sound catalogue, the sound effects the server sends
// for map positions (filtered and weighted by the user's settings), the widgets' sounds, the
// ambient item sounds and the debug picture of it all. It follows the sound manager's life
// through its hooks. Processing thread only.
class GameSounds : public SoundGameHooks
{
public:
    static constexpr int ProtocolChannel = 3;
    static constexpr int WidgetChannel = 10;
    static constexpr int SecondaryChannel = 12;
    // Sounds farther away than this many tiles are not heard.
    static constexpr double MaxEffectDistance = 8.0;
    static constexpr int64_t ThrottleMillis = 1000;
    static constexpr int64_t ThrottlePurgeMillis = 10000;

    GameSounds();

    // Installs the hooks in the sound manager and the widgets' sound player.
    void init();
    void terminate();
    // Where sounds are heard from; the client installs the local player's position.
    void setListener(SoundListener listener) { m_listener = std::move(listener); }

    bool loadClientFiles(const std::string& directory);
    bool loadSoundsFile(const std::string& directory, const std::string& file);
    SoundCatalogue& catalogue() { return m_catalogue; }
    const SoundCatalogue& catalogue() const { return m_catalogue; }

    void refreshProtocolSoundSettings() { m_settings.refresh(); }
    const ProtocolSoundSettings& settings() const { return m_settings; }
    bool isSoundEffectAllowed(uint8_t source, uint16_t effectId) const;
    bool wasPlayedRecently(uint16_t effectId);

    void playProtocolSound(uint8_t source, uint16_t effectId, const Position& pos)
    {
        playProtocolEffect(source, effectId, pos, false);
    }
    void playProtocolSecondarySound(uint8_t /*unused*/, uint8_t source, uint16_t effectId, const Position& pos)
    {
        playProtocolEffect(source, effectId, pos, true);
    }
    bool playPositionalEffect(uint16_t effectId, uint32_t audioFileId, const Position& pos, int channel, float volumeFactor);
    // A widget's sound: a sound id, or else an effect id; no filter, setting or throttle applies.
    void playEffectById(int id);

    const SoundPlaybackLog& playbackLog() const { return m_playbackLog; }

    // What the map and the player's moves report.
    void markSoundPosition(const Position& pos) { m_ambient.markSoundPosition(pos); }
    void resetPositionalSounds() { m_ambient.resetPositionalSounds(); }
    void updatePosition(const Position& newPos, const Position& oldPos) { m_ambient.updatePosition(newPos, oldPos); }
    void requestAmbientRefresh() { m_ambient.requestRefresh(); }
    const AmbientSounds& ambient() const { return m_ambient; }

    SoundDebugSnapshot getDebugSnapshot();

    void onDeviceOpened(bool atStartUp) override;
    void onSoundsCleared() override;
    void onAudioEnabled() override { m_ambient.requestRefresh(); }
    void onPoll() override { m_ambient.poll(); }
    void onTerminate() override;

private:
    void playProtocolEffect(uint8_t source, uint16_t effectId, const Position& pos, bool secondary);
    void startProtocolEffect(uint8_t source, uint16_t effectId, const Position& pos, bool secondary);
    void purgeThrottle(int64_t now);
    void printDebugPlayback(uint8_t source, uint16_t effectId, uint32_t audioFileId, const Position& pos, int channel,
                            float gain) const;
    std::vector<SoundDebugSnapshot::Item> ambientItems() const;

    SoundListener m_listener;
    SoundCatalogue m_catalogue;
    AmbientSounds m_ambient;
    ProtocolSoundSettings m_settings;
    absl::flat_hash_map<uint16_t, int64_t> m_effectThrottle;
    int64_t m_lastThrottlePurge{0};
    SoundPlaybackLog m_playbackLog;
    std::mt19937 m_random;
};

extern GameSounds g_gameSounds;
