#include "platform/crashhandler.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <ucontext.h>
#include <unistd.h>

#include <cxxabi.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "foundation/log/logger.h"
#include "foundation/dispatch/threadnumber.h"
#include "platform/crashreport.h"
#include "platform/demangle.h"

namespace {

constexpr std::size_t SignalStackSize = 256 * 1024;
constexpr int MaxFrames = 64;
// Past the signal-safe part a crash inside the allocator or the logger could hang the report.
constexpr unsigned WatchdogSeconds = 10;
constexpr std::size_t MaxReasonLength = 512;
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::string_view ReportFileName = "/crashreport.log";

// Filled before any crash, read by the handler.
struct PreparedText
{
    char text[PATH_MAX];
    std::atomic<std::size_t> size{0};

    void set(std::string_view value)
    {
        size = 0;
        const std::size_t length = std::min(value.size(), sizeof(text));
        value.copy(text, length);
        size = length;
    }
    std::string_view view() const { return {text, size.load()}; }
};

PreparedText g_identity;
PreparedText g_directory;
std::atomic<long> g_utcOffset{0};

std::atomic<bool> g_reporting{false};
std::atomic<pid_t> g_reportingThread{0};
volatile sig_atomic_t g_endSignal = SIGABRT;
volatile int g_reportFd = -1;
CrashBuffer<64 * 1024> g_report;

struct ThreadSignalStack
{
    std::unique_ptr<char[]> memory;

    ~ThreadSignalStack()
    {
        if(!memory)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
};
thread_local ThreadSignalStack t_signalStack;

[[noreturn]] void endWith(int signal)
{
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t pending;
    sigemptyset(&pending);
    sigaddset(&pending, signal);
    pthread_sigmask(SIG_UNBLOCK, &pending, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void onWatchdog(int)
{
    constexpr std::string_view note = "  (crash report cut short)\n";
    if(g_reportFd >= 0)
        writeFully(g_reportFd, note);
    writeFully(STDERR_FILENO, note);
    endWith(g_endSignal);
}

void startWatchdog()
{
    struct sigaction action{};
    action.sa_handler = onWatchdog;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    alarm(WatchdogSeconds);
}

enum class ReportFile { Open, NoDirectory, Failed };

// Fills `path` (zero-terminated) and opens the file for appending.
ReportFile openReportFile(CrashText& path, int& fd)
{
    fd = -1;
    if(g_directory.size > 0) {
        path.append(g_directory.view());
    } else {
        char current[PATH_MAX];
        if(!getcwd(current, sizeof(current)))
            return ReportFile::NoDirectory;
        path.append(current);
    }
    if(path.view().ends_with('/'))
        path.append(ReportFileName.substr(1));
    else
        path.append(ReportFileName);
    path.append('\0');
    fd = open(path.data(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    return fd >= 0 ? ReportFile::Open : ReportFile::Failed;
}

void logReport(ReportFile file, std::string_view path)
{
    // Messages from other threads wait for the Lua thread, which will never poll again.
    g_luaThreadNumber.store(-1);
    g_logger.info(g_report.view());
    switch(file) {
        case ReportFile::Open: g_logger.info(fmt::format("Crash report saved to file {}", path)); break;
        case ReportFile::NoDirectory: g_logger.error("Failed to get current directory for crash report"); break;
        case ReportFile::Failed: g_logger.error(fmt::format("Failed to save crash report to {}", path)); break;
    }
    if(auto* logger = spdlog::default_logger_raw())
        logger->flush();
}

// The file first, by plain writes of prepared text; then what may allocate or lock: symbol
// names, the log.
void writeReport(std::string_view exceptionName, uint32_t code, uintptr_t address)
{
    g_report.clear();
    CrashReport::appendHeader(g_report, g_identity.view(), static_cast<int64_t>(time(nullptr)) + g_utcOffset,
                              exceptionName, code, address);

    CrashBuffer<PATH_MAX + 32> path;
    int fd = -1;
    ReportFile file = openReportFile(path, fd);
    g_reportFd = fd;
    // A full disk or a link to a device that refuses the bytes: the report is then not saved.
    bool written = fd >= 0 && writeFully(fd, g_report.view());

    startWatchdog();
    void* frames[MaxFrames];
    const int count = backtrace(frames, MaxFrames);
    // The walk starts inside this handler; the report starts at the crashing frame.
    int first = 0;
    for(int i = 0; i < count; ++i) {
        if(reinterpret_cast<uintptr_t>(frames[i]) == address) {
            first = i;
            break;
        }
    }
    for(int i = first; i < count; ++i) {
        CrashBuffer<4096> line;
        CrashReport::appendFrame(line, i - first, frames[i]);
        if(written)
            written = writeFully(fd, line.view());
        g_report.append(line.view());
    }
    g_report.append('\n');
    if(fd >= 0) {
        written = written && writeFully(fd, "\n");
        g_reportFd = -1;
        written = close(fd) == 0 && written;
        if(!written)
            file = ReportFile::Failed;
    }

    // No box to click away here: standard error tells where the report went, or holds it.
    const std::string_view pathText = path.view().substr(0, path.size() > 0 ? path.size() - 1 : 0);
    CrashBuffer<PATH_MAX + 128> notice;
    notice.append("The application has crashed.\n\n");
    if(file == ReportFile::Open) {
        notice.append("A crash report has been written to:\n").append(pathText).append('\n');
        writeFully(STDERR_FILENO, notice.view());
    } else {
        if(file == ReportFile::Failed)
            notice.append("The crash report could not be written to:\n").append(pathText).append("\n\n");
        writeFully(STDERR_FILENO, notice.view());
        writeFully(STDERR_FILENO, g_report.view());
    }

    logReport(file, pathText);
}

uintptr_t contextRegister(void* context, bool stackPointer)
{
    const auto* state = static_cast<const ucontext_t*>(context);
    if(!state)
        return 0;
#if defined(__x86_64__)
    return static_cast<uintptr_t>(state->uc_mcontext.gregs[stackPointer ? REG_RSP : REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(stackPointer ? state->uc_mcontext.sp : state->uc_mcontext.pc);
#else
    return 0;
#endif
}

// Claims the report for the calling thread. A second crash on the reporting thread itself ends
// the process at once; one on another thread waits for the report to end it.
void claimReport(int signal)
{
    const pid_t self = gettid();
    if(!g_reporting.exchange(true)) {
        g_reportingThread = self;
        g_endSignal = signal;
        return;
    }
    if(g_reportingThread == self)
        endWith(signal);
    for(;;)
        pause();
}

void onFatalSignal(int signal, siginfo_t* info, void* context)
{
    claimReport(signal);

    const char* name = CrashReport::signalName(signal, info ? info->si_code : 0);
    if(signal == SIGSEGV && info
       && CrashReport::isStackOverflow(reinterpret_cast<uintptr_t>(info->si_addr), contextRegister(context, true)))
        name = "Stack overflow";
    writeReport(name, static_cast<uint32_t>(signal), contextRegister(context, false));
    endWith(signal);
}

// One line: what was thrown and its message.
std::string terminateReason()
{
    const std::exception_ptr current = std::current_exception();
    if(!current)
        return "Program terminated";
    std::string reason = "Unhandled C++ exception";
    if(const std::type_info* type = abi::__cxa_current_exception_type()) {
        std::string typeName = demangleName(type->name());
        if(typeName.starts_with("class "))
            typeName.erase(0, 6);
        reason += " " + typeName;
    }
    try {
        std::rethrow_exception(current);
    } catch(const std::exception& e) {
        reason += fmt::format(": {}", e.what());
    } catch(...) {
    }
    if(reason.size() > MaxReasonLength)
        reason.resize(MaxReasonLength);
    for(char& c : reason) {
        if(static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    }
    return reason;
}

[[noreturn]] void onTerminate()
{
    claimReport(SIGABRT);
    writeReport(terminateReason(), SIGABRT, reinterpret_cast<uintptr_t>(__builtin_return_address(0)));
    endWith(SIGABRT);
}

} // namespace

void installCrashStackForThread()
{
    if(t_signalStack.memory)
        return;
    t_signalStack.memory = std::make_unique<char[]>(SignalStackSize);
    stack_t stack{};
    stack.ss_sp = t_signalStack.memory.get();
    stack.ss_size = SignalStackSize;
    if(sigaltstack(&stack, nullptr) != 0)
        t_signalStack.memory.reset();
}

void installCrashHandler()
{
    installCrashStackForThread();

    static std::once_flag once;
    std::call_once(once, [] {
        // The unwinder allocates when first used; that must happen here, not in the handler.
        void* warm[2];
        backtrace(warm, 2);

        const time_t now = time(nullptr);
        struct tm local{};
        if(localtime_r(&now, &local))
            g_utcOffset = local.tm_gmtoff;
        if(g_identity.size == 0)
            setCrashReportApplicationName(program_invocation_short_name);

        struct sigaction action{};
        action.sa_sigaction = onFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        // A fault inside the handler then ends the process at once instead of nesting.
        sigemptyset(&action.sa_mask);
        for(const int signal : FatalSignals)
            sigaddset(&action.sa_mask, signal);
        for(const int signal : FatalSignals)
            sigaction(signal, &action, nullptr);
        std::set_terminate(onTerminate);
    });
}

void setCrashReportDirectory(std::string_view directory)
{
    g_directory.set(directory);
}

void setCrashReportApplicationName(std::string_view name)
{
    g_identity.set(CrashReport::identityLines(name));
}
