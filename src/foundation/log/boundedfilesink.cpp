#include "foundation/log/boundedfilesink.h"

#include <fmt/format.h>

BoundedFileSink::BoundedFileSink(const std::string& fileName, std::size_t maxBytes) : m_maxBytes(maxBytes)
{
    m_file.open(fileName, true);
}

void BoundedFileSink::sink_it_(const spdlog::details::log_msg& message)
{
    if(m_full)
        return;
    spdlog::memory_buf_t formatted;
    formatter_->format(message, formatted);
    m_file.write(formatted);
    m_written += formatted.size();
    if(m_written < m_maxBytes)
        return;
    m_full = true;
    const std::string notice = fmt::format("Log file limit of {} bytes reached: later messages are not written to this file", m_maxBytes);
    spdlog::details::log_msg last(message.time, {}, message.logger_name, spdlog::level::warn, notice);
    formatted.clear();
    formatter_->format(last, formatted);
    m_file.write(formatted);
    m_file.flush();
}

void BoundedFileSink::flush_()
{
    m_file.flush();
}
