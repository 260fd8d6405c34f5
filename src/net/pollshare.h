#pragma once

#include <chrono>
#include <cstddef>

// The network work one poll may do: completions run and reads handed out. A peer that sends
// without pause cannot keep a poll from ending, so timers, drawing and the exit keep their beat;
// what is left waits for the next poll, in the order it came.
class PollShare
{
public:
    // At least one piece of work a poll; no more than this many, nor more once this time has passed.
    static constexpr std::size_t MaxPerPoll = 512;
    static constexpr std::chrono::milliseconds MaxTimePerPoll{5};

    // A new share, at the start of a poll.
    void begin();
    // Whether one more piece of work fits in this poll's share; it is counted when it does.
    bool take();

private:
    std::size_t m_taken{0};
    std::chrono::steady_clock::time_point m_end;
};
