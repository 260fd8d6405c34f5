/*
 * Keeps a short queue of started sounds, trimmed from the front by age and by count.
 */
#include "client/sound/soundplaybacklog.h"

void SoundPlaybackLog::prune(int64_t now)
{
    // Testing the front is enough while records are added in time order.
    while(!m_records.empty() && (now - m_records.front().timestamp > KeepMillis || m_records.size() > MaxRecords))
        m_records.pop_front();
}

void SoundPlaybackLog::record(SoundPlayback playback, int64_t now)
{
    prune(now);
    playback.timestamp = now;
    playback.ageMs = 0;
    m_records.push_back(std::move(playback));
    while(m_records.size() > MaxRecords)
        m_records.pop_front();
}
