#pragma once

#include <exception>

#include <fmt/format.h>

#include "foundation/log/logger.h"

// Runs work of a completion handler or of posted network work. Nothing may leave it: the poll of
// the I/O context would stop half-way with the rest of the ready work still queued.
template<typename F>
void runGuarded(const char* where, F&& function) noexcept
{
    try {
        function();
    } catch(const std::exception& e) {
        g_logger.error(fmt::format("{}: {}", where, e.what()));
    } catch(...) {
        g_logger.error(fmt::format("{}: unknown exception", where));
    }
}
