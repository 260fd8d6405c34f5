#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include <spdlog/details/file_helper.h>
#include <spdlog/sinks/base_sink.h>

// The log file: truncated when opened, and written up to a bound for the run, which holds. The
// line that would pass it is not written but a last one saying so; later lines reach the console
// only, so a peer that makes the client log without end cannot fill the disk.
class BoundedFileSink final : public spdlog::sinks::base_sink<std::mutex>
{
public:
    static constexpr std::size_t MaxBytes = 64u * 1024 * 1024;

    explicit BoundedFileSink(const std::string& fileName, std::size_t maxBytes = MaxBytes);

private:
    void sink_it_(const spdlog::details::log_msg& message) override;
    void flush_() override;
    void formatNotice(const spdlog::details::log_msg& message, spdlog::memory_buf_t& out);

    spdlog::details::file_helper m_file;
    std::size_t m_maxBytes;
    std::size_t m_written{0};
    std::size_t m_noticeBytes{0};
    bool m_full{false};
};
