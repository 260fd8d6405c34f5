#pragma once

#include <cstdint>
#include <string>

#include "graphics/geometry.h"
#include "lua/luaobject.h"
#include "sound/declarations.h"
#include "sound/soundfade.h"

// One OpenAL source with the state the sound system keeps about it. A plain source plays one
// shared whole-file buffer; StreamSoundSource streams.
class SoundSource : public LuaObject
{
public:
    using FadeState = SoundFade::State;
    enum Kind : uint8_t { Plain = 0, Streaming = 1, Combined = 2 };

    SoundSource();
    // A source without an OpenAL source, for a machine without a sound device: it keeps what
    // scripts set on it and plays nothing.
    struct Silent
    {};
    explicit SoundSource(Silent);
    ~SoundSource() override;

    bool isSilent() const { return m_sourceId == 0; }

    virtual void play();
    virtual void stop();
    virtual bool isBuffering();
    virtual bool isPlaying() { return isBuffering(); }
    virtual void setLooping(bool looping);
    virtual void setRelative(bool relative);
    virtual void setReferenceDistance(float distance);
    virtual void setGain(float gain);
    virtual void setPitch(float pitch);
    virtual void setPosition(const Point& position);
    virtual void setVelocity(const Point& velocity);
    virtual void setRolloff(float rolloff);
    virtual void setFading(FadeState state, float fadeTime);
    virtual void setEffect(const SoundEffectPtr& effect);
    virtual void removeEffect();
    virtual void update();

    void setName(const std::string& name) { m_name = name; }
    void setBuffer(const SoundBufferPtr& buffer);
    void setChannel(int channel) { m_channel = channel; }

    const std::string& getName() const { return m_name; }
    int getChannel() const { return m_channel; }
    float getGain() const { return m_gain; }
    float getPitch() const { return m_pitch; }
    bool isLooping() const { return m_looping; }
    bool isRelative() const { return m_relative; }
    const Point& getPosition() const { return m_position; }
    const Point& getVelocity() const { return m_velocity; }
    FadeState getFadeState() const { return m_fade.state; }
    uint32_t getEffectSlot() const { return m_effectSlot; }
    uint32_t getSourceId() const { return m_sourceId; }
    Kind getKind() const { return m_kind; }

protected:
    explicit SoundSource(Kind kind);
    // Advances a fade by the real clock; ends a finished fade-out with the virtual stop.
    void updateFade();

    SoundFade m_fade;
    float m_gain{1.0f};
    float m_pitch{1.0f};
    uint32_t m_effectSlot{0};
    uint32_t m_sourceId{0};
    int m_channel{0};
    bool m_looping{false};
    bool m_relative{false};
    Kind m_kind;
    Point m_position;
    Point m_velocity;
    std::string m_name;
    SoundBufferPtr m_buffer;
};

// Known to scripts as its own class; it adds nothing to a plain source.
class CombinedSoundSource : public SoundSource
{
public:
    CombinedSoundSource() : SoundSource(Combined) {}
};
