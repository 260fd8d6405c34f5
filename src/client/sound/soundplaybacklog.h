#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "client/things/position.h"

// One protocol sound that started, as the debug snapshot lists it.
struct SoundPlayback
{
    uint32_t soundEffectId{0};
    uint32_t audioFileId{0};
    uint32_t soundSource{0};
    uint32_t channelId{0};
    float gain{0.0f};
    float distance{0.0f};
    int64_t timestamp{0};
    uint32_t ageMs{0};
    bool secondary{false};
    Position position;
    std::string fileName;
};

// The protocol sounds of the last moments, oldest first: at most 32, none older than 2.5 s.
class SoundPlaybackLog
{
public:
    static constexpr std::size_t MaxRecords = 32;
    static constexpr int64_t KeepMillis = 2500;

    void prune(int64_t now);
    void record(SoundPlayback playback, int64_t now);
    void clear() { m_records.clear(); }
    const std::deque<SoundPlayback>& records() const { return m_records; }

private:
    std::deque<SoundPlayback> m_records;
};
