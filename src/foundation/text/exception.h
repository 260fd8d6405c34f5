#pragma once

#include <exception>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace stdext {

// The engine's error type. Its text is formatted once, at construction, from a "{}" template.
class exception : public std::exception
{
public:
    exception() = default;
    explicit exception(std::string message) : m_what(std::move(message)) {}

    template<typename... Args>
        requires(sizeof...(Args) > 0)
    explicit exception(fmt::format_string<Args...> format, Args&&... args)
        : m_what(fmt::format(format, std::forward<Args>(args)...))
    {}

    ~exception() noexcept override = default;
    const char* what() const noexcept override { return m_what.c_str(); }

protected:
    std::string m_what;
};

} // namespace stdext
