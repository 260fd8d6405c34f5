#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// Running a program in a test, with no shell involved.
struct ProcessResult
{
    int exitCode{-1};   // the exit status, or -1 when it ended by a signal
    int signal{0};      // the signal that ended it, if any
    std::string out;
    std::string err;
    long peakResidentKilobytes{0}; // the most memory the program held resident at once
};

struct ProcessOptions
{
    std::filesystem::path workingDirectory;
    std::vector<std::string> environment; // extra NAME=value entries
    int timeoutSeconds{60};
};

// A started program; its output is collected when it is waited for.
class ChildProcess
{
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args, const ProcessOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    // Collects the output until the program ends, killing it once the timeout has passed.
    ProcessResult wait();

private:
    pid_t m_pid{-1};
    int m_out{-1}, m_err{-1};
    int m_timeoutSeconds;
    bool m_waited{false};
};

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args, const ProcessOptions& options = {});
