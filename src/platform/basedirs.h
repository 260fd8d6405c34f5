#pragma once

#include <string>

// The desktop's base directories for a user's files: the variable's value when it is an absolute
// path (an empty or relative one counts as unset, as the base-directory rules say), else the
// fallback below the home folder (e.g. ".config" or ".local/share"); empty when there is no home.
std::string userBaseDir(const char* variable, const char* homeFallback);
