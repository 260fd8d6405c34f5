#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "lua/luaobject.h"
#include "sound/declarations.h"

// A numbered playback lane: an on/off switch, a gain factor, one current sound and a shuffled
// playlist that repeats for ever.
class SoundChannel : public LuaObject
{
public:
    explicit SoundChannel(int id) : m_id(id) {}

    SoundSourcePtr play(const std::string& fileName, float fadeTime = 0.0f, float gain = 1.0f, float pitch = 1.0f);
    void stop(float fadeTime = 0.0f);
    void enqueue(const std::string& fileName, float fadeTime = 0.0f, float gain = 0.0f, float pitch = 0.0f);
    void setEnabled(bool enabled);
    void enable() { setEnabled(true); }
    void disable() { setEnabled(false); }
    bool isEnabled() const { return m_enabled; }
    void setGain(float gain);
    float getGain() const { return m_gain; }
    int getId() const { return m_id; }
    // Each effective poll of the manager: starts the next entry once the current sound is over.
    void update();

    const SoundSourcePtr& getCurrentSource() const { return m_currentSource; }
    size_t getQueueSize() const { return m_queue.size(); }
    // The resolved paths of the playlist, front first.
    std::vector<std::string> getQueuedFiles() const;

private:
    struct QueueEntry
    {
        std::string path;
        float fadeTime;
        float gain;
        float pitch;
    };

    // Whether anything may start on this channel now.
    bool canPlay() const;
    SoundSourcePtr start(const std::string& path, float fadeTime, float gain, float pitch);
    void releaseCurrent();

    std::deque<QueueEntry> m_queue;
    SoundSourcePtr m_currentSource;
    bool m_enabled{true};
    int m_id;
    float m_gain{1.0f};
};

// The display name of a channel number, for the debug snapshot: 1 "Music" … 12 "Secondary".
std::string_view soundChannelName(int id);
