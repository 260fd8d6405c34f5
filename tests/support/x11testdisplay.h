#pragma once

#include <string>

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
    // Points DISPLAY (for this process and the programs it starts) at the server; false without one.
    bool use() const;

private:
    pid_t m_pid{-1};
    std::string m_name;
};
