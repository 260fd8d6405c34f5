#pragma once

#include <future>
#include <memory>
#include <string>
#include <vector>

#include <AL/alc.h>
#include <absl/container/flat_hash_map.h>

#include "foundation/log/loglevel.h"
#include "graphics/geometry.h"
#include "sound/declarations.h"
#include "sound/soundgamehooks.h"

// The one sound service: the OpenAL device and context, every source started through it, the
// cache of short decoded sounds, background loads of streamed ones, and the numbered channels.
// Everything runs on the thread that calls it; only stream files open on the worker pool.
class SoundManager
{
public:
    // Decoded sounds up to this size are cached by preload; longer ones always stream.
    static constexpr int64_t MaxCachedSize = 100000;
    // The poll's work runs at most this often.
    static constexpr int64_t PollIntervalMillis = 100;

    void init();
    void terminate();
    void poll();

    // A gain or pitch of exactly 0 (what a script leaves out) means 1.
    SoundSourcePtr play(const std::string& fileName, float fadeTime = 0.0f, float gain = 0.0f, float pitch = 0.0f);
    // The gain as given: a channel at gain 0 passes a silent product, which must stay silent.
    SoundSourcePtr playAtGain(const std::string& fileName, float fadeTime, float gain, float pitch);
    void preload(const std::string& fileName);
    SoundSourcePtr createSoundSource(const std::string& path);

    void stopAll();
    void setAudioEnabled(bool enabled);
    bool isAudioEnabled() const { return hasDeviceAndContext() && m_audioEnabled; }
    // At game end: everything but the kept channel (the music) stops.
    void clearSoundEffects(int keepChannelId);
    // The game's sounds; null (the default) leaves the manager on its own.
    void setGameHooks(SoundGameHooks* hooks) { m_gameHooks = hooks; }

    std::vector<std::string> getAudioDevices() const;
    const std::string& getAudioDevice() const { return m_deviceName; }
    bool setAudioDevice(std::string name);

    void setPosition(const Point& position);
    // The name with ".ogg" added when the file without it does not exist, resolved against the
    // calling script's directory.
    std::string resolveSoundFile(const std::string& name);

    SoundChannelPtr getChannel(int id);
    // The channel if one was made with that id; null otherwise (nothing is created).
    SoundChannelPtr findChannel(int id) const;
    // A one-shot sound tagged with the channel but not tracked by it, so any number overlap.
    SoundSourcePtr playOnChannel(int channelId, const std::string& fileName, float fadeTime, float gain, float pitch);

    SoundEffectPtr createSoundEffect();
    bool isEaxEnabled() const;
    // A flag for the scripts' sound debugging views.
    void toggleDebugMode() { m_debugMode = !m_debugMode; }
    bool isDebugMode() const { return m_debugMode; }

    bool hasDeviceAndContext() const { return m_device && m_context; }
    const std::vector<SoundSourcePtr>& getSources() const { return m_sources; }
    // Stops every started source of the channel (all of them with -1), leaving out one.
    void stopSourcesOfChannel(int channelId, const SoundSourcePtr& except = nullptr);
    void makeContextCurrent();

private:
    bool openDevice(std::string_view noDeviceMessage, Fw::LogLevel noDeviceLevel);
    void closeDevice();
    void reopenDevice(const std::string& name);
    void waitForPendingLoads();
    void collectPendingLoads();
    template<typename Call> void tellGame(Call call)
    {
        if(m_gameHooks)
            call(*m_gameHooks);
    }

    ALCdevice* m_device{nullptr};
    ALCcontext* m_context{nullptr};
    std::string m_deviceName;
    absl::flat_hash_map<StreamSoundSourcePtr, std::future<SoundFilePtr>> m_pendingLoads;
    absl::flat_hash_map<std::string, SoundBufferPtr> m_bufferCache;
    absl::flat_hash_map<int, SoundChannelPtr> m_channels;
    std::vector<SoundSourcePtr> m_sources;
    // The effects scripts hold: their OpenAL objects go before the context does.
    std::vector<std::weak_ptr<SoundEffect>> m_effects;
    bool m_audioEnabled{true};
    bool m_debugMode{false};
    int64_t m_lastPollMillis{0};
    uint8_t m_finishedSources{0};
    SoundGameHooks* m_gameHooks{nullptr};
};

extern SoundManager g_sounds;

// A gain or pitch of exactly 0 is what a script left out: it means 1.
inline float orOne(float value)
{
    return value == 0.0f ? 1.0f : value;
}
