#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

// OpenAL picks its back end once, at its first call: a test program runs on the null device
// unless the environment chose another. Every fixture calls this before touching OpenAL.
inline void useNullAudioDriver()
{
    setenv("ALSOFT_DRIVERS", "null", 0);
}

// An OpenAL context on a loopback device: nothing plays in real time, the test renders the mix
// itself, so sources advance exactly as far as the test says.
class OpenAlLoopback
{
public:
    static constexpr int Rate = 44100;

    OpenAlLoopback()
    {
        useNullAudioDriver();
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if(!open || !m_render)
            throw std::runtime_error("OpenAL has no loopback devices");
        m_device = open(nullptr);
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                     ALC_FREQUENCY, Rate, 0};
        m_context = m_device ? alcCreateContext(m_device, attributes) : nullptr;
        if(!m_context)
            throw std::runtime_error("cannot create a loopback context");
        alcMakeContextCurrent(m_context);
    }
    ~OpenAlLoopback()
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }
    OpenAlLoopback(const OpenAlLoopback&) = delete;
    OpenAlLoopback& operator=(const OpenAlLoopback&) = delete;

    // Mixes the given number of frames; returns the stereo samples.
    std::vector<int16_t> render(int frames)
    {
        std::vector<int16_t> samples(size_t(frames) * 2);
        m_render(m_device, samples.data(), frames);
        return samples;
    }

    ALCdevice* device() const { return m_device; }

private:
    ALCdevice* m_device{nullptr};
    ALCcontext* m_context{nullptr};
    LPALCRENDERSAMPLESSOFT m_render{nullptr};
};
