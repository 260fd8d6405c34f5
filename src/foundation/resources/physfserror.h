#pragma once

#include <string>

// The virtual file system's text for its last error on this thread.
std::string physfsLastError();
