#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the program entry and the application core read from the command line.
namespace CommandLine {

// The help text printed for "--help", "-h" and "/?".
std::string usageText(std::string_view programPath);

bool asksForHelp(const std::vector<std::string>& args);

// The first non-empty "--user-dir=" value; empty when there is none.
std::string userDirOverride(const std::vector<std::string>& args);

// Every argument after the program path, each preceded by one blank.
std::string startupOptions(const std::vector<std::string>& args);

// The same text with the values of secret-bearing options replaced, for the log.
std::string maskedStartupOptions(const std::vector<std::string>& args);

} // namespace CommandLine
