#pragma once

#include <string_view>

// Reports fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) and uncaught C++ exceptions:
// appends a report to "crashreport.log", logs it, then lets the process end by the signal.
void installCrashHandler();

// Gives the calling thread a signal stack of its own, so that its stack overflow is reported
// too. installCrashHandler does it for the thread that calls it; other threads call this.
void installCrashStackForThread();

// Where "crashreport.log" goes: the user directory once known; until then the current one.
void setCrashReportDirectory(std::string_view directory);
void setCrashReportApplicationName(std::string_view name);
