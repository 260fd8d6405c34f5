#pragma once

#include <optional>
#include <string>

#include "support/process.h"

// The program started with an init.lua of a test's own (in a fresh directory, with a user
// directory of its own) on a private virtual display, run until it ends or `limitSeconds` have
// passed, when it is killed. None when no virtual display could start.
std::optional<ProcessResult> runScriptedProgram(const std::string& initLua, int limitSeconds);

// Whether the run ended by itself with status 0, within its limit.
inline bool endedCleanly(const ProcessResult& result) { return result.signal == 0 && result.exitCode == 0; }
