#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/log/logger.h"

// The log lines kept since a mark; fixtures take the mark once their own set-up has logged.
// The mark is a line of its own, as the logger keeps only its last messages: counting by index
// would drift once it drops old ones.
class LogSince
{
public:
    void mark()
    {
        m_marker = "log mark " + std::to_string(++s_marks);
        g_logger.info(m_marker);
    }

    std::vector<std::string> messages() const
    {
        const auto kept = g_logger.keptMessages();
        std::size_t start = 0;
        for(std::size_t i = kept.size(); !m_marker.empty() && i > 0; --i) {
            if(kept[i - 1].message == m_marker) {
                start = i;
                break;
            }
        }
        std::vector<std::string> lines;
        for(std::size_t i = start; i < kept.size(); ++i)
            lines.push_back(kept[i].message);
        return lines;
    }

    // How many of them contain the text.
    int count(std::string_view text) const
    {
        int found = 0;
        for(const auto& line : messages())
            found += line.find(text) != std::string::npos;
        return found;
    }

private:
    static inline int s_marks = 0;
    std::string m_marker;
};

// The messages logged while the function runs.
template<typename F>
std::vector<std::string> loggedDuring(F&& run)
{
    LogSince since;
    since.mark();
    run();
    return since.messages();
}
