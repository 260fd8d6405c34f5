#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/log/logger.h"

// The log lines kept since a mark; fixtures take the mark once their own set-up has logged.
class LogSince
{
public:
    void mark() { m_start = g_logger.keptMessages().size(); }

    std::vector<std::string> messages() const
    {
        std::vector<std::string> lines;
        const auto kept = g_logger.keptMessages();
        for(std::size_t i = m_start; i < kept.size(); ++i)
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
    std::size_t m_start{0};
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
