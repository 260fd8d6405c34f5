#pragma once

#include <filesystem>

// Puts the built program at `to` as a hard link where the file system allows one, else as a copy.
// The program's debug information makes it hundreds of megabytes: tests that start it from a
// directory of their own would otherwise write a copy each, in parallel. A link shares the build's
// file, so a test that changes the file's bytes or times asks for a copy.
enum class ProgramInstall { LinkWherePossible, Copy };
void installProgram(const std::filesystem::path& to, ProgramInstall how = ProgramInstall::LinkWherePossible);
