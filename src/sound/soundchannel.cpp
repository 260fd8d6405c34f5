/*
 * Runs one playback lane on top of the sound manager, which creates and updates the sources. start
 * asks the manager for a source and tags it with the channel number, so that the manager can later
 * find the sounds of this lane. update, called from the manager's poll, drops a finished sound and
 * moves the playlist on.
 */
#include "sound/soundchannel.h"

#include <algorithm>
#include <random>

#include "sound/soundmanager.h"
#include "sound/soundsource.h"

bool SoundChannel::canPlay() const
{
    return g_sounds.hasDeviceAndContext() && g_sounds.isAudioEnabled() && m_enabled;
}

SoundSourcePtr SoundChannel::start(const std::string& path, float fadeTime, float gain, float pitch)
{
    // Gains multiply: 0.5 on a channel at 0.5 plays at 0.25. The result may be null, which leaves
    // the channel without a current sound.
    m_currentSource = g_sounds.playAtGain(path, fadeTime, gain * m_gain, pitch);
    if(m_currentSource)
        m_currentSource->setChannel(m_id);
    return m_currentSource;
}

void SoundChannel::releaseCurrent()
{
    if(m_currentSource) {
        m_currentSource->stop();
        m_currentSource.reset();
    }
}

SoundSourcePtr SoundChannel::play(const std::string& fileName, float fadeTime, float gain, float pitch)
{
    if(!canPlay())
        return nullptr;
    if(m_currentSource)
        m_currentSource->stop();
    return start(fileName, fadeTime, orOne(gain), pitch);
}

void SoundChannel::stop(float fadeTime)
{
    m_queue.clear();
    if(m_currentSource) {
        if(fadeTime > 0.0f)
            m_currentSource->setFading(SoundFade::FadingOut, fadeTime); // it stops itself at the end
        else
            releaseCurrent();
    }
    // A fading source is spared here and stays current until update sees it end; after
    // releaseCurrent the exception is null, so every source of the channel stops.
    g_sounds.stopSourcesOfChannel(m_id, m_currentSource);
}

void SoundChannel::enqueue(const std::string& fileName, float fadeTime, float gain, float pitch)
{
    // Resolved now, so a relative name refers to the calling script's directory.
    m_queue.push_back({g_sounds.resolveSoundFile(fileName), fadeTime, orOne(gain), pitch});
    std::mt19937 random{std::random_device{}()};
    // Each call reshuffles the whole playlist, including entries already waiting.
    std::shuffle(m_queue.begin(), m_queue.end(), random);
}

void SoundChannel::update()
{
    if(m_currentSource && !m_currentSource->isPlaying())
        m_currentSource.reset();
    if(m_currentSource || m_queue.empty() || !canPlay())
        return;

    // The playlist rotates, so it repeats for ever.
    QueueEntry entry = m_queue.front();
    m_queue.pop_front();
    // Rotated before the start, so an entry that fails to play gives way to the next one at the
    // following update.
    m_queue.push_back(entry);
    start(entry.path, entry.fadeTime, entry.gain, entry.pitch);
}

void SoundChannel::setEnabled(bool enabled)
{
    if(enabled == m_enabled)
        return;
    // Stored before update runs, because canPlay reads it.
    m_enabled = enabled;
    if(enabled) {
        update();
        return;
    }
    releaseCurrent();
    g_sounds.stopSourcesOfChannel(m_id);
}

void SoundChannel::setGain(float gain)
{
    if(m_currentSource)
        m_currentSource->setGain(gain);
    m_gain = gain;
}

std::vector<std::string> SoundChannel::getQueuedFiles() const
{
    std::vector<std::string> files;
    for(const QueueEntry& entry : m_queue)
        files.push_back(entry.path);
    return files;
}

std::string_view soundChannelName(int id)
{
    static constexpr std::string_view names[] = {"Music", "Ambient", "Effect", "Spells", "Item", "Event",
                                                 "Own",   "Others",  "Creature", "UI",  "Bot",  "Secondary"};
    // Ids count from 1: 1 gives names[0], 12 gives names[11], and 0 or 13 gives "Direct".
    return id >= 1 && id <= 12 ? names[id - 1] : "Direct";
}
