#include "platform/crashreport.h"

#include <csignal>
#include <cstring>
#include <dlfcn.h>

#include <fmt/format.h>

#include "foundation/app/application.h"
#include "platform/demangle.h"

namespace {

constexpr uintptr_t StackOverflowReach = 64 * 1024;
// A frame may move the stack pointer down by a large block and fault touching its top.
constexpr uintptr_t LargeFrameReach = 1024 * 1024;

struct CivilDate
{
    int64_t year;
    unsigned month; // 1 to 12
    unsigned day;
};

// The proleptic Gregorian date of a day count since 1970-01-01.
CivilDate civilFromDays(int64_t days)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

} // namespace

namespace CrashReport {

std::string identityLines(std::string_view appName)
{
    return fmt::format("app name: {}\napp version: {}\nbuild compiler: {} - {}\nbuild date: {}\nbuild type: {}\n"
                       "build revision: {} ({})\n",
                       appName, Application::getVersion(), Application::getBuildCompiler(),
                       Application::getBuildArch(), Application::getBuildDate(), Application::getBuildType(),
                       Application::getBuildRevision(), Application::getBuildCommit());
}

const char* signalName(int signal, int code)
{
    switch(signal) {
        case SIGSEGV: return "Access violation";
        case SIGBUS: return code == BUS_ADRALN ? "Datatype misalignment" : "In page error";
        case SIGILL: return code == ILL_PRVOPC || code == ILL_PRVREG ? "Privileged instruction" : "Illegal instruction";
        case SIGABRT: return "Abort";
        case SIGFPE:
            switch(code) {
                case FPE_INTDIV: return "Integer divide by zero";
                case FPE_INTOVF: return "Integer overflow";
                case FPE_FLTDIV: return "Float divide by zero";
                case FPE_FLTOVF: return "Float overflow";
                case FPE_FLTUND: return "Float underflow";
                case FPE_FLTRES: return "Float inexact result";
                case FPE_FLTINV: return "Float invalid operation";
                case FPE_FLTSUB: return "Array bounds exceeded";
                default: break;
            }
            break;
        default: break;
    }
    return "Unknown exception";
}

bool isStackOverflow(uintptr_t faultAddress, uintptr_t stackPointer)
{
    if(stackPointer == 0)
        return false;
    if(faultAddress < stackPointer)
        return stackPointer - faultAddress <= StackOverflowReach;
    return faultAddress - stackPointer <= LargeFrameReach;
}

void appendDate(CrashText& out, int64_t localSeconds)
{
    static constexpr const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    constexpr int64_t SecondsPerDay = 86400;
    int64_t days = localSeconds / SecondsPerDay;
    int64_t seconds = localSeconds % SecondsPerDay;
    if(seconds < 0) {
        seconds += SecondsPerDay;
        --days;
    }
    const CivilDate date = civilFromDays(days);
    out.append(Months[date.month - 1]).append(' ').appendDecimal(date.day, 2).append(' ');
    if(date.year < 0)
        out.append('-');
    out.appendDecimal(static_cast<uint64_t>(date.year < 0 ? -date.year : date.year)).append(' ');
    out.appendDecimal(static_cast<uint64_t>(seconds / 3600), 2).append(':');
    out.appendDecimal(static_cast<uint64_t>(seconds / 60 % 60), 2).append(':');
    out.appendDecimal(static_cast<uint64_t>(seconds % 60), 2);
}

void appendHeader(CrashText& out, std::string_view identity, int64_t localSeconds, std::string_view exceptionName,
                  uint32_t code, uintptr_t address)
{
    out.append("== application crashed\n").append(identity).append("crash date: ");
    appendDate(out, localSeconds);
    out.append("\nexception: ").append(exceptionName).append(" (0x").appendHex(code, 8, true).append(")\n");
    out.append("exception address: 0x").appendHex(address, 8, true).append("\n  backtrace:\n");
}

void appendFrame(CrashText& out, int index, const void* address)
{
    out.append("    ").appendDecimal(static_cast<uint64_t>(index)).append(": ");
    Dl_info info{};
    const bool found = dladdr(address, &info) != 0;
    out.append(found && info.dli_fname && *info.dli_fname ? info.dli_fname : "Unknown");
    if(found && info.dli_sname && info.dli_saddr) {
        // Only encoded names go through the demangler, which allocates.
        const std::string_view symbol(info.dli_sname);
        out.append('(');
        if(symbol.starts_with("_Z"))
            out.append(demangleName(info.dli_sname));
        else
            out.append(symbol);
        const auto offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_saddr);
        out.append("+0x").appendHex(offset, 1, false).append(')');
    }
    out.append(" [0x").appendHex(reinterpret_cast<uintptr_t>(address), 16, true).append("]\n");
}

} // namespace CrashReport
