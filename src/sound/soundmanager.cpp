/*
 * Owns the audio device and context, the playing sources, the channels and the cache of preloaded
 * buffers. A play request gets either a source on a cached buffer or a stream whose file is opened
 * on the thread pool. poll drives everything afterwards: it hands loaded files to their streams,
 * updates sources and drops finished ones, then lets the channels start their next entries. OpenAL
 * objects need the context, so they are let go before the device closes.
 */
#include "sound/soundmanager.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <chrono>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/threadpool.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/stats/stats.h"
#include "lua/luainterface.h"
#include "sound/audiolibrarylogs.h"
#include "sound/soundbuffer.h"
#include "sound/soundchannel.h"
#include "sound/soundeffect.h"
#include "sound/soundfile.h"
#include "sound/streamsoundsource.h"

namespace {

std::string alcErrorText(ALCdevice* device)
{
    // alcGetString may return null, from which a std::string must not be built.
    const ALCchar* text = alcGetString(device, alcGetError(device));
    return text ? text : "";
}

// A list of NUL-terminated names ended by an empty one.
std::vector<std::string> splitDeviceList(const ALCchar* list)
{
    std::vector<std::string> names;
    // Steps over the name just stored and its NUL: for "A\0BC\0\0" the pointer moves by 2 to "BC",
    // then by 3 to the empty name that ends the list.
    for(const ALCchar* name = list; name && *name; name += names.back().size() + 1)
        names.emplace_back(name);
    return names;
}

} // namespace

// setAudioDevice also comes here while no device is open, so the hook can receive true later than
// program start.
void SoundManager::init()
{
    quietAudioLibraries();
    // A machine without sound is common (servers, containers): the program runs on silently.
    if(openDevice("Unable to open audio device", Fw::LogWarning))
        tellGame([](SoundGameHooks& game) { game.onDeviceOpened(true); });
}

bool SoundManager::openDevice(std::string_view noDeviceMessage, Fw::LogLevel noDeviceLevel)
{
    m_device = alcOpenDevice(m_deviceName.empty() ? nullptr : m_deviceName.c_str());
    if(!m_device && !m_deviceName.empty()) {
        g_logger.warningFormatted("Unable to open audio device '{}', falling back to default", m_deviceName);
        // Cleared so that m_deviceName tells what is really in use; an empty name stands for the
        // default device.
        m_deviceName.clear();
        m_device = alcOpenDevice(nullptr);
    }
    if(!m_device) {
        g_logger.log(noDeviceLevel, noDeviceMessage);
        return false;
    }

    m_context = alcCreateContext(m_device, nullptr);
    if(!m_context) {
        g_logger.errorFormatted("unable to create audio context: {}", alcErrorText(m_device));
        // Device and context are kept as a pair: without a context the device is closed again, and
        // the caller finds neither.
        alcCloseDevice(m_device);
        m_device = nullptr;
        return false;
    }
    // A failure here is logged but not final, since makeContextCurrent tries again before later
    // work.
    if(alcMakeContextCurrent(m_context) != ALC_TRUE)
        g_logger.errorFormatted("unable to make context current: {}", alcErrorText(m_device));
    return true;
}

void SoundManager::closeDevice()
{
    // Scripts may hold effects longer than the context lives, so their OpenAL objects are deleted
    // now; the effects themselves remain, without any.
    for(const auto& held : m_effects)
        if(const SoundEffectPtr effect = held.lock())
            effect->release();
    m_effects.clear();
    // OpenAL wants this order: the context is detached, then destroyed, and only then is its
    // device closed.
    alcMakeContextCurrent(nullptr);
    if(m_context)
        alcDestroyContext(m_context);
    if(m_device)
        alcCloseDevice(m_device);
    m_context = nullptr;
    m_device = nullptr;
}

void SoundManager::terminate()
{
    makeContextCurrent();
    tellGame([](SoundGameHooks& game) { game.onTerminate(); });
    // Loads on the thread pool cannot be cancelled, so they are left to run out before their
    // futures are dropped.
    waitForPendingLoads();
    m_pendingLoads.clear();
    m_sources.clear();
    m_bufferCache.clear();
    m_channels.clear();
    // From here on playAtGain returns null, even if a script still asks for a sound.
    m_audioEnabled = false;
    closeDevice();
}

void SoundManager::waitForPendingLoads()
{
    // Only waits: the results stay in the futures for the caller to discard. Waiting on an invalid
    // future is undefined, hence the test.
    for(auto& [stream, load] : m_pendingLoads)
        if(load.valid())
            load.wait();
}

void SoundManager::makeContextCurrent()
{
    if(m_context)
        alcMakeContextCurrent(m_context);
}

std::vector<std::string> SoundManager::getAudioDevices() const
{
    // Both queries work without an open device. The first extension lists more than the older
    // second one, so it is preferred; with neither the list is empty.
    if(alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT"))
        return splitDeviceList(alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER));
    if(alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT"))
        return splitDeviceList(alcGetString(nullptr, ALC_DEVICE_SPECIFIER));
    return {};
}

bool SoundManager::setAudioDevice(std::string name)
{
    if(name == "(auto-select)" || name == "auto")
        name.clear();
    // The same name with no device open does not return here, so choosing it again retries the
    // opening.
    if(name == m_deviceName && hasDeviceAndContext())
        return true;

    if(m_device) {
        using ReopenDevice = ALCboolean(ALC_APIENTRY*)(ALCdevice*, const ALCchar*, const ALCint*);
        auto reopen = alcIsExtensionPresent(m_device, "ALC_SOFT_reopen_device")
            ? reinterpret_cast<ReopenDevice>(alcGetProcAddress(m_device, "alcReopenDeviceSOFT"))
            : nullptr;
        if(reopen) {
            // Moves the existing device to another output. Context, buffers and sources survive,
            // so nothing is stopped and the game is not told.
            if(reopen(m_device, name.empty() ? nullptr : name.c_str(), nullptr)) {
                m_deviceName = name;
                return true;
            }
            g_logger.warningFormatted("alcReopenDeviceSOFT failed for device '{}'", name);
        }
        // The slow way: everything that plays is stopped and the device is closed and opened anew.
        reopenDevice(name);
    } else {
        m_deviceName = name;
        init();
    }
    // True says only that some device is open: openDevice may have fallen back to the default one.
    return hasDeviceAndContext();
}

void SoundManager::reopenDevice(const std::string& name)
{
    makeContextCurrent();
    tellGame([](SoundGameHooks& game) { game.onSoundsCleared(); });
    // Streams still loading must not receive their files once the sources are gone, so the loads
    // are finished and dropped first.
    waitForPendingLoads();
    m_pendingLoads.clear();
    for(const auto& source : m_sources)
        source->stop();
    m_sources.clear();
    // This also empties the playlists. The channel objects stay in the map, so their ids, gains
    // and on/off switches outlive the device.
    for(const auto& [id, channel] : m_channels)
        channel->stop();
    // Buffers belong to the old device and go with it.
    m_bufferCache.clear();
    closeDevice();

    m_deviceName = name;
    openDevice("Unable to open fallback audio device", Fw::LogError);
    tellGame([](SoundGameHooks& game) { game.onDeviceOpened(false); });
}

SoundSourcePtr SoundManager::play(const std::string& fileName, float fadeTime, float gain, float pitch)
{
    // playAtGain takes the gain as it stands; callers apply orOne first, which lets a channel
    // multiply its own gain in afterwards.
    return playAtGain(fileName, fadeTime, orOne(gain), pitch);
}

SoundSourcePtr SoundManager::playAtGain(const std::string& fileName, float fadeTime, float gain, float pitch)
{
    if(!m_audioEnabled)
        return nullptr;
    const std::string path = resolveSoundFile(fileName);
    SoundSourcePtr source;
    if(!hasDeviceAndContext()) {
        // Scripts go on with what play gives them on a machine without sound: a source that
        // keeps its settings, sounds nothing and leaves at the next poll. No file is opened.
        source = std::make_shared<SoundSource>(SoundSource::Silent{});
    } else {
        makeContextCurrent();
        source = createSoundSource(path);
        if(!source) {
            g_logger.errorFormatted("Unable to play '{}'", path);
            return nullptr;
        }
    }

    source->setName(path);
    source->setRelative(true);
    // The gain is set before the fade, because SoundFade ramps towards the gain it is given at its
    // start.
    source->setGain(gain);
    source->setPitch(orOne(pitch));
    if(fadeTime > 0.0f)
        source->setFading(SoundFade::FadingIn, fadeTime);
    // A stream may have no file yet at this point; collectPendingLoads attaches it in a later
    // poll.
    source->play();
    m_sources.push_back(source);
    return source;
}

SoundSourcePtr SoundManager::createSoundSource(const std::string& path)
{
    try {
        const std::string file = resolveSoundFile(path);
        if(const auto cached = m_bufferCache.find(file); cached != m_bufferCache.end()) {
            auto source = std::make_shared<SoundSource>();
            source->setBuffer(cached->second);
            return source;
        }

        auto stream = std::make_shared<StreamSoundSource>();
        // The map holds the stream until its load is collected. The path is captured by value
        // because the task outlives this call.
        m_pendingLoads[stream] = g_threadPool->submit([file]() -> SoundFilePtr {
            try {
                return SoundFile::loadSoundFile(file);
            } catch(const std::exception& e) {
                // Caught inside the task, so a failed load reaches collectPendingLoads as a null
                // file and not as an exception from the future.
                g_logger.error(e.what());
                return nullptr;
            }
        });
        return stream;
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to load sound source: '{}'", e.what());
        return nullptr;
    }
}

void SoundManager::preload(const std::string& fileName)
{
    const std::string path = resolveSoundFile(fileName);
    if(m_bufferCache.contains(path))
        return;
    makeContextCurrent();

    // Runs on the calling thread, and an exception from it passes to the caller, unlike in
    // createSoundSource. A file over MaxCachedSize is not cached, so play streams it.
    const SoundFilePtr file = SoundFile::loadSoundFile(path);
    if(!file || file->getSize() > MaxCachedSize)
        return;
    auto buffer = std::make_shared<SoundBuffer>();
    if(buffer->fillBuffer(file))
        m_bufferCache[path] = buffer;
}

void SoundManager::poll()
{
    AutoStat stat(1, "PollSounds");
    const int64_t now = g_clock.millis();
    if(now - m_lastPollMillis < PollIntervalMillis)
        return;
    m_lastPollMillis = now;

    makeContextCurrent();
    tellGame([](SoundGameHooks& game) { game.onPoll(); });
    // Loads come before sources, so a stream whose load failed is stopped and can be dropped in
    // the same poll.
    collectPendingLoads();

    for(auto it = m_sources.begin(); it != m_sources.end();) {
        const SoundSourcePtr& source = *it;
        source->update();
        if(source->isPlaying()) {
            ++it;
            continue;
        }
        it = m_sources.erase(it);
        ++m_finishedSources;
    }

    // Runs after the loop above because a channel may start its next entry, which appends to
    // m_sources and must not disturb that iteration. A sound that ended in this poll can be
    // followed at once.
    for(const auto& [id, channel] : m_channels)
        channel->update();

    if(m_context)
        alcProcessContext(m_context);

    // The script references of finished sources are collected in one pass now and then.
    if(m_finishedSources > 25) {
        // Reached when the 26th source has finished since the last collection.
        m_finishedSources = 0;
        g_lua.collectGarbage();
    }
}

void SoundManager::collectPendingLoads()
{
    for(auto it = m_pendingLoads.begin(); it != m_pendingLoads.end();) {
        auto& [stream, load] = *it;
        // A zero wait only asks whether the result is there, so a slow load never holds up the
        // poll.
        if(load.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        if(const SoundFilePtr file = load.get())
            stream->setSoundFile(file);
        else
            stream->stop();
        // The iterator steps on before its element is erased; the references to stream and load
        // end here.
        m_pendingLoads.erase(it++);
    }
}

void SoundManager::stopAll()
{
    makeContextCurrent();
    tellGame([](SoundGameHooks& game) { game.onSoundsCleared(); });
    // Stopped sources stay in the list until the next poll removes them.
    for(const auto& source : m_sources)
        source->stop();
    for(const auto& [id, channel] : m_channels)
        channel->stop();
}

void SoundManager::setAudioEnabled(bool enabled)
{
    if(enabled == m_audioEnabled)
        return;
    // Set before the hook runs, so the game can start sounds from within onAudioEnabled.
    m_audioEnabled = enabled;
    if(enabled) {
        tellGame([](SoundGameHooks& game) { game.onAudioEnabled(); });
        return;
    }
    makeContextCurrent();
    // Channels are not stopped, unlike in stopAll, so their playlists are kept. canPlay holds them
    // back while audio is off, and they go on at the first poll after it returns.
    for(const auto& source : m_sources)
        source->stop();
    tellGame([](SoundGameHooks& game) { game.onSoundsCleared(); });
}

void SoundManager::clearSoundEffects(int keepChannelId)
{
    makeContextCurrent();
    tellGame([](SoundGameHooks& game) { game.onSoundsCleared(); });
    for(const auto& [id, channel] : m_channels)
        if(id != keepChannelId)
            channel->stop();
    // Catches the sources whose number belongs to no channel object, which the loop above cannot
    // reach.
    for(const auto& source : m_sources)
        if(source->getChannel() != keepChannelId)
            source->stop();
}

void SoundManager::stopSourcesOfChannel(int channelId, const SoundSourcePtr& except)
{
    makeContextCurrent();
    // With a null exception all sources of the channel stop, as the list holds no null entries.
    for(const auto& source : m_sources)
        if(source->getChannel() == channelId && source != except)
            source->stop();
}

void SoundManager::setPosition(const Point& position)
{
    alListener3f(AL_POSITION, float(position.x), float(position.y), 0.0f);
}

std::string SoundManager::resolveSoundFile(const std::string& name)
{
    // The result is the key of m_bufferCache, so preloading and playing must both go through here
    // to meet at the same entry.
    return g_resources.resolvePath(ResourceManager::guessFilePath(name, "ogg"));
}

SoundChannelPtr SoundManager::getChannel(int id)
{
    makeContextCurrent();
    // The lookup inserts an empty slot for a new id, which is filled below. findChannel, in
    // contrast, never creates one.
    SoundChannelPtr& channel = m_channels[id];
    if(!channel)
        channel = std::make_shared<SoundChannel>(id);
    return channel;
}

SoundChannelPtr SoundManager::findChannel(int id) const
{
    const auto it = m_channels.find(id);
    return it == m_channels.end() ? nullptr : it->second;
}

SoundSourcePtr SoundManager::playOnChannel(int channelId, const std::string& fileName, float fadeTime, float gain, float pitch)
{
    const SoundChannelPtr channel = getChannel(channelId);
    if(!channel->isEnabled())
        return nullptr;
    // Leaves the channel's current source alone, unlike SoundChannel::play, so several sounds can
    // overlap on one channel. A gain of 0.5 on a channel at 0.5 gives 0.25.
    SoundSourcePtr source = playAtGain(fileName, fadeTime, orOne(gain) * channel->getGain(), pitch);
    if(source) {
        // The tag lets stopSourcesOfChannel find this source, which the channel itself does not
        // hold.
        source->setChannel(channelId);
        source->setPosition({0, 0});
    }
    return source;
}

SoundEffectPtr SoundManager::createSoundEffect()
{
    auto effect = std::make_shared<SoundEffect>(m_device);
    // The manager keeps weak references, only to release the effects in closeDevice; dead ones are
    // swept out here so the list does not grow with each effect created.
    std::erase_if(m_effects, [](const std::weak_ptr<SoundEffect>& held) { return held.expired(); });
    m_effects.push_back(effect);
    return effect;
}

bool SoundManager::isEaxEnabled() const
{
    return SoundEffect::isEaxEnabled();
}
