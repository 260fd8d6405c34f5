/*
 * Crashes child processes on purpose and reads back the reports they leave, then checks the
 * formatting functions directly. Each death test gives crashIn a function that dies: the child
 * installs the handler and crashes, and the parent looks at the result once the child has ended.
 * Both must use the same directory, which SetUp hands over through the environment. expectReport
 * checks one report and returns where the next would begin, so a result equal to the line count
 * shows that nothing follows.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <stdexcept>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>

#include "foundation/log/logger.h"
#include "foundation/dispatch/threadnumber.h"
#include "graphics/app/graphicalapplication.h"
#include "platform/crashhandler.h"
#include "platform/crashreport.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

// Outside an anonymous namespace, so that the report can name them.
namespace crashtest {

// The pointer itself is volatile, not the int: the compiler has to load it at run time and cannot
// treat the store as one through a known null.
int* volatile nowhere = nullptr;
// Volatile, so that the division is neither folded nor rejected while compiling and happens in the
// running child.
volatile int zero = 0;
// Read afresh at each level, so the compiler cannot conclude that the recursion never ends.
volatile bool deeper = true;

// Exempt from the undefined-behaviour sanitizer, which would stop these before the signal.
[[gnu::noinline, gnu::no_sanitize("undefined")]] void dereferenceNull()
{
    *nowhere = 1;
}

// Not inlined, so that it has a stack frame of its own and the report can name it as frame 0. The
// other crashing functions are kept apart for the same reason.
[[gnu::noinline, gnu::no_sanitize("undefined")]] int divideByZero()
{
    return 100 / zero;
}

[[gnu::noinline]] int recurseForever(int depth)
{
    // Each level uses up at least 512 bytes of stack. The volatile array is read again after the
    // inner call returns, which keeps the call from being turned into a loop that would never
    // overflow.
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if(deeper)
        return recurseForever(depth + 1) + frame[0];
    return frame[0];
}

[[gnu::noinline]] void throwUncaught()
{
    // The line break is there on purpose: the report must fit the message on its one exception
    // line.
    throw std::runtime_error("nobody catches\nthis");
}

// In the dying child: no core file, the report into `dir`, then the crash.
template<typename Crash>
void crashIn(const fs::path& dir, Crash crash)
{
    // Both the soft and the hard limit are zero, so the deliberate crashes leave no core files
    // behind. The limit is set in the child and dies with it.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    setCrashReportDirectory(dir.string());
    setCrashReportApplicationName("Crash Test");
    installCrashHandler();
    crash();
}

} // namespace crashtest

namespace {

std::vector<std::string> readLines(const fs::path& file)
{
    // A file that cannot be opened gives no lines, which expectReport then reports as too short.
    std::ifstream in(file);
    std::vector<std::string> lines;
    for(std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Checks one report from `start` on: the header lines in their order and the frame lines; returns
// the index past its closing empty line.
std::size_t expectReport(const std::vector<std::string>& lines, std::size_t start, const std::string& exception,
                         const std::string& frameSymbol)
{
    // The positions matter: the checks below rely on the crash date being at index 7 and the
    // exception address at index 9. A line inserted here shifts both.
    const std::vector<std::string> prefixes{"== application crashed", "app name: Crash Test", "app version: ",
                                            "build compiler: ", "build date: ", "build type: ", "build revision: ",
                                            "crash date: ", "exception: " + exception,
                                            "exception address: 0x", "  backtrace:"};
    // Without this the indexing below would run past the end. Returning the line count keeps a
    // caller's comparison with lines.size() from adding a second failure for the same cause.
    if(lines.size() < start + prefixes.size()) {
        ADD_FAILURE() << "report too short";
        return lines.size();
    }
    // Only the beginnings are compared, since version, compiler and date differ between builds. A
    // caller may therefore leave out the code in brackets after the exception name.
    for(std::size_t i = 0; i < prefixes.size(); ++i)
        EXPECT_TRUE(lines[start + i].starts_with(prefixes[i])) << lines[start + i];
    EXPECT_TRUE(std::regex_match(lines[start + 7], std::regex("crash date: [A-Z][a-z]{2} \\d{2} \\d{4} \\d{2}:\\d{2}:\\d{2}")))
        << lines[start + 7];
    // The address is padded to 8 digits and grows to 16 for a full 64-bit value.
    EXPECT_TRUE(std::regex_match(lines[start + 9], std::regex("exception address: 0x[0-9A-F]{8,16}"))) << lines[start + 9];

    // Group 1 is the frame number, group 2 the module and group 4 the symbol without its offset.
    // In "3: platform_tests(f()+0x2) [0x...]" they are 3, platform_tests and f(). The bracketed
    // part is optional because a frame may have no known symbol, which leaves group 4 empty.
    const std::regex frame("    (\\d+): (.+?)(\\((.+)\\+0x[0-9a-f]+\\))? \\[0x[0-9A-F]{16}\\]");
    std::size_t i = start + prefixes.size();
    int expectedNumber = 0;
    bool symbolSeen = false;
    // Stops at the empty line that closes the report. The number also advances past a malformed
    // line, so one bad line does not make the following ones fail too.
    for(; i < lines.size() && !lines[i].empty(); ++i, ++expectedNumber) {
        std::smatch match;
        if(!std::regex_match(lines[i], match, frame)) {
            ADD_FAILURE() << "not a frame line: " << lines[i];
            continue;
        }
        EXPECT_EQ(std::stoi(match[1]), expectedNumber);
        // The innermost frame must be the crashing function itself; frames of the signal handler
        // above it would fail here.
        if(expectedNumber == 0)
            symbolSeen = match[4].str().starts_with(frameSymbol);
    }
    EXPECT_GT(expectedNumber, 0) << "no frames";
    EXPECT_TRUE(symbolSeen) << "first frame is not " << frameSymbol;
    // Reaching the end of the file instead of an empty line means the report was cut short.
    EXPECT_LT(i, lines.size()) << "no closing empty line";
    // With 11 header lines from index 0 and 20 frames, the empty line is at index 31 and the
    // result is 32, the start of a report appended after it.
    return i + 1;
}

class CrashReportDeath : public ::testing::Test
{
protected:
    // The dying child is this program started again for this test alone: nothing is forked with
    // the worker threads alive, and the child may start threads of its own. It finds this test's
    // directory in the environment it inherits.
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // Set already means this is the child: it takes the parent's directory and leaves ownDir
        // empty, so only the parent owns the temporary directory.
        if(const char* parentDir = std::getenv(DirVariable)) {
            dir = parentDir;
            return;
        }
        ownDir.emplace();
        dir = ownDir->path();
        setenv(DirVariable, dir.c_str(), 1);
    }
    // Without this the next test in the same process would take itself for a child and use this
    // test's directory.
    void TearDown() override { unsetenv(DirVariable); }

    std::vector<std::string> report() const { return readLines(dir / "crashreport.log"); }

    static constexpr const char* DirVariable = "KORVO_CRASH_TEST_DIR";
    std::optional<TempDir> ownDir;
    fs::path dir;
};

TEST_F(CrashReportDeath, NullDereference)
{
    // The child must still die by the original signal after the report is written, so whoever
    // started the program sees a crash and not a normal exit.
    EXPECT_EXIT(crashtest::crashIn(dir, crashtest::dereferenceNull), ::testing::KilledBySignal(SIGSEGV),
                "A crash report has been written to:\n.*crashreport.log");
    const auto lines = report();
    // The number in brackets is the signal's: 0x0B is 11, SIGSEGV.
    EXPECT_EQ(expectReport(lines, 0, "Access violation (0x0000000B)", "crashtest::dereferenceNull()"), lines.size());
}

TEST_F(CrashReportDeath, DivideByZero)
{
    EXPECT_EXIT(crashtest::crashIn(dir, crashtest::divideByZero), ::testing::KilledBySignal(SIGFPE), "");
    const auto lines = report();
    EXPECT_EQ(expectReport(lines, 0, "Integer divide by zero (0x00000008)", "crashtest::divideByZero()"), lines.size());
}

TEST_F(CrashReportDeath, StackOverflow)
{
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer makes the overflow and its report so slow (about 11 s for the test alone)
    // that in a loaded run the report outlasts its 10-second watchdog and is cut short.
    GTEST_SKIP() << "the report of an overflowed stack outlasts its watchdog under ThreadSanitizer";
#endif
    // An overflow arrives as SIGSEGV, like a null dereference, so the report has to tell them
    // apart by name. The handler needs a stack other than the one used up, or it could not run at
    // all.
    EXPECT_EXIT(crashtest::crashIn(dir, [] { crashtest::recurseForever(0); }), ::testing::KilledBySignal(SIGSEGV), "");
    const auto lines = report();
    EXPECT_EQ(expectReport(lines, 0, "Stack overflow (0x0000000B)", "crashtest::recurseForever(int)"), lines.size());
}

TEST_F(CrashReportDeath, StackOverflowOnAnotherThread)
{
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer gives threads it starts its own stack bounds and signal handling: an
    // overflow there never reaches the thread's alternate signal stack.
    GTEST_SKIP() << "a stack overflow on another thread is ThreadSanitizer's own to handle";
#endif
    // An alternate signal stack belongs to one thread, so the new thread has to install its own
    // before it overflows; the one set up for the main thread does not serve it.
    EXPECT_EXIT(
        {
            installCrashHandler();
            std::thread([&] {
                installCrashStackForThread();
                crashtest::crashIn(dir, [] { crashtest::recurseForever(0); });
            }).join();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const auto lines = report();
    EXPECT_EQ(expectReport(lines, 0, "Stack overflow (0x0000000B)", "crashtest::recurseForever(int)"), lines.size());
}

// An exception that reaches the noexcept boundary calls std::terminate, which ends in abort: hence
// SIGABRT here and its number, 6, in the report.
TEST_F(CrashReportDeath, UncaughtExceptionEndsByAbort)
{
    // The death test would catch what escapes its statement; a noexcept frame ends the program.
    EXPECT_EXIT(crashtest::crashIn(dir, []() noexcept { crashtest::throwUncaught(); }),
                ::testing::KilledBySignal(SIGABRT), "");
    const auto lines = report();
    // The message's line break is flattened so the header keeps its shape.
    EXPECT_EQ(expectReport(lines, 0, "Unhandled C++ exception std::runtime_error: nobody catches this (0x00000006)", ""),
              lines.size());
}

TEST_F(CrashReportDeath, ReportsAppendToTheFile)
{
    EXPECT_EXIT(crashtest::crashIn(dir, crashtest::dereferenceNull), ::testing::KilledBySignal(SIGSEGV), "");
    // Each child runs this test body again but executes only the death test it was started for, so
    // the file gets one report from each of the two.
    EXPECT_EXIT(crashtest::crashIn(dir, crashtest::divideByZero), ::testing::KilledBySignal(SIGFPE), "");
    const auto lines = report();
    // The first call's result is where the second report must start; that one has to end exactly
    // at the end of the file.
    const std::size_t second = expectReport(lines, 0, "Access violation", "crashtest::dereferenceNull()");
    EXPECT_EQ(expectReport(lines, second, "Integer divide by zero", "crashtest::divideByZero()"), lines.size());
}

TEST_F(CrashReportDeath, UnwritableFileLeavesTheReportOnStandardError)
{
    // The directory does not exist and must not be created by the handler, so the report itself
    // has to appear on standard error. The pattern spans several of its lines.
    EXPECT_EXIT(crashtest::crashIn(dir / "missing", crashtest::dereferenceNull), ::testing::KilledBySignal(SIGSEGV),
                "== application crashed.*exception: Access violation.*crashtest::dereferenceNull");
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// A link to a device that refuses every byte, as a full disk would.
TEST_F(CrashReportDeath, AReportThatCannotBeWrittenIsNotAnnouncedAsSaved)
{
    // The death test's child runs this body again and finds the link already there.
    if(!fs::is_symlink(dir / "crashreport.log"))
        fs::create_symlink("/dev/full", dir / "crashreport.log");
    // Opening /dev/full succeeds and only writing to it fails, so the handler has to check its
    // writes to notice. The log file is set inside the statement because it is the child that
    // logs.
    EXPECT_EXIT(
        {
            g_logger.setLogFile((dir / "log.txt").string());
            crashtest::crashIn(dir, crashtest::dereferenceNull);
        },
        ::testing::KilledBySignal(SIGSEGV),
        "The crash report could not be written to:\n.*crashreport.log\n\n== application crashed.*crashtest::dereferenceNull");
    std::ifstream log(dir / "log.txt");
    const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("Failed to save crash report to " + (dir / "crashreport.log").string()), std::string::npos) << text;
    EXPECT_EQ(text.find("Crash report saved"), std::string::npos) << text;
}

TEST_F(CrashReportDeath, TheReportNamesTheApplicationAsScriptsRenamedIt)
{
    // The new name is set after crashIn has given its own, so the later name has to win.
    EXPECT_EXIT(crashtest::crashIn(dir,
                                   [] {
                                       g_app.setName("Renamed Client");
                                       crashtest::dereferenceNull();
                                   }),
                ::testing::KilledBySignal(SIGSEGV), "");
    const auto lines = report();
    ASSERT_GT(lines.size(), 1u);
    EXPECT_EQ(lines[1], "app name: Renamed Client");
}

TEST_F(CrashReportDeath, LogsFromAThreadOtherThanTheLuaThread)
{
    // The main thread is declared the Lua thread and the crash happens on another, whose log lines
    // must still reach the file before the process dies.
    EXPECT_EXIT(
        {
            g_logger.setLogFile((dir / "log.txt").string());
            g_luaThreadNumber = currentThreadNumber();
            std::thread([&] { crashtest::crashIn(dir, crashtest::dereferenceNull); }).join();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    std::ifstream log(dir / "log.txt");
    const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("exception: Access violation"), std::string::npos) << text;
    EXPECT_NE(text.find("Crash report saved to file " + (dir / "crashreport.log").string()), std::string::npos) << text;
}

TEST(CrashReport, HeaderFieldsAreFormatted)
{
    CrashBuffer<4096> text;
    // 2026-12-21 19:05:09 as local seconds.
    CrashReport::appendHeader(text, "app name: x\n", 1797879909, "Access violation", 0xC0000005, 0x1234);
    EXPECT_EQ(text.view(), "== application crashed\napp name: x\ncrash date: Dec 21 2026 19:05:09\n"
                           "exception: Access violation (0xC0000005)\nexception address: 0x00001234\n  backtrace:\n");

    // The append functions add to what is there, so the buffer is emptied between checks.
    text.clear();
    // The last second of a leap day: 951782400 is midnight and 86399 seconds are added. 2000 is a
    // leap year although divisible by 100, because it is divisible by 400.
    CrashReport::appendDate(text, 951782400 + 3600 * 23 + 59 * 60 + 59);
    EXPECT_EQ(text.view(), "Feb 29 2000 23:59:59");
}

TEST(CrashReport, IdentityNamesTheBuildTypeOfThisBuild)
{
    const std::string identity = CrashReport::identityLines("x");
    // The line breaks on both sides make this match a whole line, so a longer build type name does
    // not pass.
    EXPECT_NE(identity.find(std::string("\nbuild type: ") + KORVO_BUILD_TYPE + "\n"), std::string::npos) << identity;
}

TEST(CrashReport, NamesSignals)
{
    // The signal alone does not decide the name: SIGBUS has two here, depending on the code, and
    // SIGFPE with code 0 falls back to the unknown one.
    EXPECT_STREQ(CrashReport::signalName(SIGSEGV, SEGV_MAPERR), "Access violation");
    EXPECT_STREQ(CrashReport::signalName(SIGFPE, FPE_FLTDIV), "Float divide by zero");
    EXPECT_STREQ(CrashReport::signalName(SIGBUS, BUS_ADRALN), "Datatype misalignment");
    EXPECT_STREQ(CrashReport::signalName(SIGBUS, BUS_ADRERR), "In page error");
    EXPECT_STREQ(CrashReport::signalName(SIGILL, ILL_ILLOPC), "Illegal instruction");
    EXPECT_STREQ(CrashReport::signalName(SIGILL, ILL_PRVOPC), "Privileged instruction");
    EXPECT_STREQ(CrashReport::signalName(SIGABRT, 0), "Abort");
    EXPECT_STREQ(CrashReport::signalName(SIGFPE, 0), "Unknown exception");
    EXPECT_STREQ(CrashReport::signalName(SIGHUP, 0), "Unknown exception");
    // An address 8 bytes below the second argument counts as an overflow, while address 0, far
    // from it, does not. This is what keeps a null dereference from being reported as an overflow.
    EXPECT_TRUE(CrashReport::isStackOverflow(0x7fff0000 - 8, 0x7fff0000));
    EXPECT_FALSE(CrashReport::isStackOverflow(0, 0x7fff0000));
}

TEST(CrashReport, FrameLinesNameModuleAndSymbol)
{
    CrashBuffer<4096> text;
    // Two bytes past the function's start, so the offset after the symbol must be 0x2. The pattern
    // leaves the directory before the module name open.
    CrashReport::appendFrame(text, 3, reinterpret_cast<const char*>(&crashtest::dereferenceNull) + 2);
    EXPECT_TRUE(std::regex_match(std::string(text.view()),
                                 std::regex("    3: .*platform_tests\\(crashtest::dereferenceNull\\(\\)\\+0x2\\) \\[0x[0-9A-F]{16}\\]\n")))
        << text.view();

    text.clear();
    // No module is loaded at address 0x10, so the frame is still written, with Unknown in place of
    // module and symbol.
    CrashReport::appendFrame(text, 0, reinterpret_cast<const void*>(0x10));
    EXPECT_EQ(text.view(), "    0: Unknown [0x0000000000000010]\n");
}

} // namespace
