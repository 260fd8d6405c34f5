#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/log/loglevel.h"

// Consecutive identical lines (same level and text) are written once and then only counted; the
// count is written as "... repeated N times" before the next different line, so a peer that makes
// the same line at line rate cannot fill the console or the disk with it.
class RepeatedLines
{
public:
    struct Summary
    {
        Fw::LogLevel level{Fw::LogInfo};
        std::string text; // empty when the last line did not repeat
    };

    // False when the line repeats the one before (it is counted instead). Otherwise it becomes
    // the last line, and the summary of the one before is returned in `before`.
    bool admit(Fw::LogLevel level, std::string_view text, Summary& before);
    // The summary of the last line's repeats so far, which starts them again from none.
    Summary takeSummary();

private:
    Fw::LogLevel m_level{Fw::LogInfo};
    std::string m_last;
    bool m_any{false};
    uint64_t m_repeats{0};
};
