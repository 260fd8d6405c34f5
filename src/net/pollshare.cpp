/*
 * Caps a poll's work by count and time; the first take after begin always succeeds.
 */
#include "net/pollshare.h"

void PollShare::begin()
{
    m_taken = 0;
    m_end = std::chrono::steady_clock::now() + MaxTimePerPoll;
}

bool PollShare::take()
{
    if(m_taken > 0 && (m_taken >= MaxPerPoll || std::chrono::steady_clock::now() >= m_end))
        return false;
    ++m_taken;
    return true;
}
