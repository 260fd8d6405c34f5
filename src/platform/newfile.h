#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

// Creates a file that did not exist before, whole or not at all. The bytes go to a fresh name made
// exclusively in the same directory, reach the disk, are read back and get their mode through the
// open descriptor; only then is the file linked to its name, which never follows or replaces
// anything already there (the reason is then "File exists"). Nothing is left behind on failure.
bool createNewFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode, std::string& reason);
