/*
 * Lets a line through once, counts its repeats and reports the count when another line follows or
 * the caller asks.
 */
#include "foundation/log/repeatedlines.h"

#include <fmt/format.h>

bool RepeatedLines::admit(Fw::LogLevel level, std::string_view text, Summary& before)
{
    // Without m_any, an empty first line at LogInfo would match the initial state and be
    // swallowed.
    if(m_any && level == m_level && text == m_last) {
        ++m_repeats;
        return false;
    }
    // Taken before m_level changes, since the summary carries the repeated line's level.
    before = takeSummary();
    m_any = true;
    m_level = level;
    m_last.assign(text);
    return true;
}

RepeatedLines::Summary RepeatedLines::takeSummary()
{
    Summary summary;
    summary.level = m_level;
    if(m_repeats > 0)
        summary.text = fmt::format("... repeated {} times", m_repeats);
    m_repeats = 0;
    return summary;
}
