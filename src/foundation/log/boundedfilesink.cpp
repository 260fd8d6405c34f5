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
    // Room is kept for the notice: the line that would not leave it is not written, and the
    // notice ends the file within the bound. Its lines are all as long (the time is of fixed width).
    if(m_noticeBytes == 0) {
        spdlog::memory_buf_t notice;
        formatNotice(message, notice);
        m_noticeBytes = notice.size();
    }
    if(m_written + formatted.size() + m_noticeBytes <= m_maxBytes) {
        m_file.write(formatted);
        m_written += formatted.size();
        return;
    }
    m_full = true;
    formatted.clear();
    formatNotice(message, formatted);
    if(m_written + formatted.size() <= m_maxBytes)
        m_file.write(formatted);
    m_file.flush();
}

void BoundedFileSink::formatNotice(const spdlog::details::log_msg& message, spdlog::memory_buf_t& out)
{
    const std::string notice = fmt::format("Log file limit of {} bytes reached: later messages are not written to this file", m_maxBytes);
    formatter_->format(spdlog::details::log_msg(message.time, {}, message.logger_name, spdlog::level::warn, notice), out);
}

void BoundedFileSink::flush_()
{
    m_file.flush();
}
