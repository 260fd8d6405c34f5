#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/crashtext.h"

// The parts of a crash report. Everything but the identity and the symbol names of frames is
// formatted without allocating, so a signal handler can use it.
namespace CrashReport {

// Lines two to seven of the header: the program's name and its build.
std::string identityLines(std::string_view appName);

// The name of a fatal signal with its cause code.
const char* signalName(int signal, int code);

// A fault this close to the stack pointer is the stack running out.
bool isStackOverflow(uintptr_t faultAddress, uintptr_t stackPointer);

// Local time as seconds since 1970, written as "Mmm dd yyyy hh:mm:ss".
void appendDate(CrashText& out, int64_t localSeconds);

// Everything up to and including the "  backtrace:" line.
void appendHeader(CrashText& out, std::string_view identity, int64_t localSeconds, std::string_view exceptionName,
                  uint32_t code, uintptr_t address);

// One frame line: module, symbol and offset when known, and the address.
void appendFrame(CrashText& out, int index, const void* address);

} // namespace CrashReport
