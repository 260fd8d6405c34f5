#pragma once

#include <string_view>

// OpenAL reports failures through a per-context error flag; these read and clear it.

// The error text of the flag, or empty when no error was pending.
std::string_view takeAlError();

// Logs "<format with the OpenAL error text>" at error level when an error was pending;
// returns whether one was.
bool logAlError(std::string_view format);
