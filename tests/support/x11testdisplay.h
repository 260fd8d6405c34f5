#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

// A private Xvfb server for one test program. Focus and injected input are per server, so tests
// that run in parallel on a shared display would steal each other's keys.
class X11TestDisplay
{
public:
    X11TestDisplay();
    ~X11TestDisplay();
    X11TestDisplay(const X11TestDisplay&) = delete;
    X11TestDisplay& operator=(const X11TestDisplay&) = delete;

    // ":N", or empty when the server could not start.
    const std::string& name() const { return m_name; }
    // Points DISPLAY (for this process and the programs it starts) at the server until this object
    // goes away, when the variables it set are given back their earlier values; false without one.
    bool use();

private:
    void setVariable(const char* name, const std::string& value);

    pid_t m_pid{-1};
    std::string m_name;
    // The variables set by use() with their earlier values (none when unset).
    std::vector<std::pair<std::string, std::optional<std::string>>> m_previous;
};
