#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Runs a program to its end and collects what it wrote. No shell is involved.
struct ProcessResult
{
    int exitCode{-1};   // the exit status, or -1 when it ended by a signal
    int signal{0};      // the signal that ended it, if any
    std::string out;
    std::string err;
};

struct ProcessOptions
{
    std::filesystem::path workingDirectory;
    std::vector<std::string> environment; // extra NAME=value entries
    int timeoutSeconds{60};
};

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args, const ProcessOptions& options = {});
