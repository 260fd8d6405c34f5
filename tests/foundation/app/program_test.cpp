#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <csignal>
#include <regex>
#include <sstream>
#include <thread>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "foundation/app/commandline.h"
#include "support/process.h"
#include "support/programinstall.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// The program put into a directory of its own, away from the build tree's bundled work directory.
class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = dir / "bin" / "korvo";
        installProgram(program);
        fs::create_directories(dir / "run");
    }

    ProcessOptions inRunDir() const
    {
        ProcessOptions options;
        options.workingDirectory = dir / "run";
        return options;
    }
    ProcessResult run(const std::vector<std::string>& args) { return runProcess(program.string(), args, inRunDir()); }

    TempDir dir;
    fs::path program;
};

TEST_F(ProgramTest, HelpPrintsTheUsageTextAndInitialisesNothing)
{
    dir.write("run/init.lua", "error('must not run')\n");
    const auto result = run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.ends_with(CommandLine::usageText(program.string()))) << result.out;
    EXPECT_NE(result.out.find("Application started at "), std::string::npos);
    EXPECT_EQ(result.out.find("must not run"), std::string::npos);
}

TEST_F(ProgramTest, NoWorkDirectoryIsFatalBeforeTheHelpOption)
{
    const auto result = run({"--help"});
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_NE(result.out.find("Unable to find work directory, the application cannot be initialized."), std::string::npos);
    EXPECT_EQ(result.out.find("Usage:"), std::string::npos);
    // Standard error names every place searched, the current directory first.
    const std::string bin = (dir / "bin").string() + "/";
    const std::string expected = fmt::format("Looked for init.lua in: '{}/', '{}', '{}game_data/', '{}../', '{}../share/korvo/'",
                                             (dir / "run").string(), bin, bin, bin, bin);
    EXPECT_NE(result.err.find("FATAL ERROR: Unable to find work directory"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(expected), std::string::npos) << result.err;
}

TEST_F(ProgramTest, AFailingInitLuaIsFatalWithItsReason)
{
    const struct
    {
        const char* script;
        const char* reason;
    } cases[] = {
        {"x = = 1\n", "init.lua:1: unexpected symbol near '='"},
        {"\nerror('broken on purpose')\n", "init.lua:2: broken on purpose"},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.script);
        dir.write("run/init.lua", c.script);
        const auto result = run({});
        EXPECT_EQ(result.exitCode, 255);
        const auto fatal = result.err.find("FATAL ERROR: Unable to run script init.lua! Failed to load script 'init.lua': ");
        ASSERT_NE(fatal, std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.reason, fatal), std::string::npos) << result.err;
    }
}

TEST_F(ProgramTest, WorkDirectoryBesideTheProgramIsFound)
{
    dir.write("bin/game_data/init.lua", "-- found\n");
    EXPECT_EQ(run({"-h"}).exitCode, 0);
}

// The work directory found at the start is searched first but not listed among the search paths
// until a write into it mounts it again, at the front.
TEST_F(ProgramTest, TheWorkDirectoryIsListedOnlyOnceAWriteIntoItMountedItAgain)
{
    dir.write("run/init.lua", R"(
local function listed() return '[' .. table.concat(g_resources.getSearchPaths(), ';') .. ']' end
g_logger.info('work directory ' .. g_resources.getWorkDir())
g_logger.info('at start ' .. listed() .. ', init.lua found: ' .. tostring(g_resources.fileExists('/init.lua')))
g_resources.writeFileContentsToWorkDir('written.txt', 'x')
g_logger.info('after a write ' .. listed())
g_app.onRun = function() g_app.exit() end
)");
    const auto result = run({});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string work = (dir / "run").string() + "/";
    EXPECT_NE(result.out.find("work directory " + work), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("at start [], init.lua found: true"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("after a write [" + work + "]"), std::string::npos) << result.out;
}

// The script's exit asks the program to end and gives the script nothing back, whatever its
// onExit hook answers.
TEST_F(ProgramTest, ExitGivesTheScriptNoResult)
{
    dir.write("run/init.lua", R"(
g_app.onExit = function() g_logger.info('onExit ran') return true end
g_app.onRun = function() g_logger.info('exit gave ' .. select('#', g_app.exit()) .. ' values') end
)");
    const auto result = run({});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("onExit ran"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("exit gave 0 values"), std::string::npos) << result.out;
}

TEST_F(ProgramTest, NewerCopyIsStartedWithTheArgumentsAndOldCopiesRemoved)
{
    const auto marker = dir / "newer-ran";
    const auto newer = dir.write("bin/korvo-2", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + marker.string() + "'\n");
    fs::permissions(newer, fs::perms(0755));
    fs::last_write_time(newer, fs::last_write_time(program) + std::chrono::seconds(10));
    const auto unrelated = dir.write("bin/korvo-launcher", "#!/bin/sh\n");
    fs::permissions(unrelated, fs::perms(0755));

    const auto result = run({"-x", "two words"});
    EXPECT_EQ(result.exitCode, 0);
    for(int i = 0; i < 100 && !fs::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(marker);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "-x");
    EXPECT_EQ(second, "two words");
    EXPECT_FALSE(fs::exists(program));
    EXPECT_TRUE(fs::exists(newer));
    EXPECT_TRUE(fs::exists(unrelated));
}

TEST_F(ProgramTest, ACopyThatCannotStartLeavesEverythingInPlace)
{
    const auto broken = dir.write("bin/korvo-3", "\x7f" "ELF truncated");
    fs::permissions(broken, fs::perms(0755));
    fs::last_write_time(broken, fs::last_write_time(program) + std::chrono::seconds(10));
    dir.write("run/init.lua", "-- here\n");

    const auto result = run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("Usage:"), std::string::npos);
    EXPECT_TRUE(fs::exists(program));
    EXPECT_TRUE(fs::exists(broken));
}

} // namespace

namespace {

std::string readLog(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool waitForFile(const fs::path& file, int seconds = 20)
{
    for(int i = 0; i < seconds * 50 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return fs::exists(file);
}

// Lua that writes a marker file in the work directory.
constexpr std::string_view MarkerFunction = R"(
function mark(name)
  local file = io.open(name, 'w')
  file:write('x')
  file:close()
end
)";

TEST_F(ProgramTest, StartsAndStopsInOrder)
{
    dir.write("run/init.lua", std::string(MarkerFunction) + R"(
g_logger.info('init.lua ran')
stopper = function() g_logger.info('stopping'); g_app.exit() end
g_app.onRun = function()
  g_logger.info('onRun')
  g_dispatcher.scheduleEvent(stopper, 100)
end
g_app.onTerminate = function() g_logger.info('onTerminate') end
)");
    const auto result = runProcess(program.string(), {"-x", "y"}, inRunDir());
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

    std::vector<std::string> lines;
    std::istringstream text(result.out);
    for(std::string line; std::getline(text, line);)
        lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("] Application started at "), std::string::npos) << lines.front();
    EXPECT_TRUE(std::regex_search(lines.front(), std::regex(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[.*info.*\] )")));

    std::vector<std::string> order;
    for(const auto& line : lines)
        for(std::string_view step : {"Startup options:  -x y", "init.lua ran", "onRun", "stopping", "onTerminate"})
            if(line.ends_with(step))
                order.emplace_back(step);
    EXPECT_EQ(order, (std::vector<std::string>{"Startup options:  -x y", "init.lua ran", "onRun", "stopping", "onTerminate"}));
}

// os.exit leaves while the worker pool's threads run: with the given status and the log written.
TEST_F(ProgramTest, ScriptExitEndsTheRunningProgramWithItsStatus)
{
    const std::pair<std::string_view, int> cases[] = {{"7", 7}, {"false", 1}, {"", 0}};
    for(const auto& [argument, status] : cases) {
        dir.write("run/init.lua", fmt::format(R"(
g_app.onRun = function()
  g_logger.info('leaving by os.exit')
  os.exit({})
end
)", argument));
        const auto result = run({});
        EXPECT_EQ(result.exitCode, status) << argument << result.out << result.err;
        EXPECT_NE(result.out.find("leaving by os.exit"), std::string::npos) << argument;
    }
}

// The screenshot is saved on a worker while the program shuts down behind it.
TEST_F(ProgramTest, AScreenshotTakenJustBeforeExitIsSavedWhole)
{
    dir.write("run/init.lua", R"(
g_resources.setupUserWriteDir('shots')
g_app.onRun = function()
  g_app.doScreenshot('shot.png')
  g_app.exit()
end
)");
    const auto result = run({"--user-dir=" + (dir / "user").string()});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    std::ifstream in(dir / "user" / "shot.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n")) << result.out;
    // the last chunk, IEND with its fixed checksum, ends a file written whole
    EXPECT_TRUE(png.ends_with(std::string("IEND\xae\x42\x60\x82", 8))) << png.size();
    EXPECT_EQ(result.out.find("Can't do screenshot"), std::string::npos) << result.out;
}

TEST_F(ProgramTest, SignalsCloseTheClientAndARefusedCloseCanBeAskedAgain)
{
    dir.write("run/init.lua", std::string(MarkerFunction) + R"(
closes = 0
g_app.onRun = function() mark('running') end
g_app.onClose = function()
  closes = closes + 1
  if closes == 1 then mark('refused') return true end
  mark('closing')
  return false
end
)");
    ChildProcess child(program.string(), {}, inRunDir());
    ASSERT_TRUE(waitForFile(dir / "run" / "running"));
    kill(child.pid(), SIGTERM);
    ASSERT_TRUE(waitForFile(dir / "run" / "refused"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(dir / "run" / "closing"));
    kill(child.pid(), SIGINT);
    const auto result = child.wait();
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(fs::exists(dir / "run" / "closing"));
}

// An init.lua that never returns leaves the logic loop unstarted; a signal that finds the first
// request unanswered ends the program as a fatal error does, with the log written.
TEST_F(ProgramTest, ALoopingInitLuaEndsOnASecondSignal)
{
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer holds a signal back until the receiving thread calls into the C library,
    // which a Lua loop that never returns does not do: the handler would never run.
    GTEST_SKIP() << "signals reach a busy thread only at its next library call under ThreadSanitizer";
#endif
    const std::pair<int, int> cases[] = {{SIGTERM, SIGTERM}, {SIGINT, SIGTERM}, {SIGTERM, SIGINT}};
    for(const auto& [first, second] : cases) {
        SCOPED_TRACE(fmt::format("signals {} then {}", first, second));
        fs::remove(dir / "run" / "looping");
        fs::remove(dir / "run" / "run.log");
        dir.write("run/init.lua", std::string(MarkerFunction) + R"(
g_logger.setLogFile('run.log')
g_logger.info('about to loop')
mark('looping')
while true do end
)");
        ChildProcess child(program.string(), {}, inRunDir());
        ASSERT_TRUE(waitForFile(dir / "run" / "looping"));
        kill(child.pid(), first);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(child.pid(), second);
        const auto result = child.wait();
        EXPECT_EQ(result.exitCode, 255) << result.out << result.err;
        EXPECT_NE(result.err.find("FATAL ERROR: The application did not answer the request to close"), std::string::npos)
            << result.err;
        std::ifstream log(dir / "run" / "run.log");
        const std::string logged{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
        EXPECT_NE(logged.find("about to loop"), std::string::npos) << logged;
        EXPECT_NE(logged.find("The application did not answer the request to close"), std::string::npos) << logged;
    }
}

// The README's first init.lua on a machine without sound (OpenAL's ALSA backend finds no card in a
// test environment; where one exists, the warning is simply absent): the terminal shows the
// start-up's lines, the script's own line and at most one warning; the audio libraries' own
// messages, optional files' absence and errors stay off it; the log file holds the whole run.
TEST_F(ProgramTest, AMinimalInitLuaStartsQuietlyAndItsLogHoldsTheWholeRun)
{
    dir.write("run/init.lua",
              "g_logger.setLogFile('korvo.log') g_logger.info('hello') g_app.onRun = function() g_app.exit() end\n");
    ProcessOptions options = inRunDir();
    options.environment = {"ALSOFT_DRIVERS=alsa"};
    const auto result = runProcess(program.string(), {}, options);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.err, "");

    std::vector<std::string> lines;
    std::istringstream out(result.out);
    for(std::string line; std::getline(out, line);)
        lines.push_back(line);
    // The start-up's own lines: when it began and the graphics driver it found.
    const std::regex StartUpLine(R"(\] \[info\] (Application started at |GPU |OpenGL ))");
    int warnings = 0;
    std::vector<std::string> others;
    for(const auto& line : lines) {
        if(line.find("] [warning] Unable to open audio device") != std::string::npos)
            ++warnings;
        else if(!line.ends_with("] [info] hello") && !std::regex_search(line, StartUpLine))
            others.push_back(line);
    }
    EXPECT_LE(warnings, 1) << result.out;
    EXPECT_TRUE(others.empty()) << others.front();

    const std::string logged = readLog(dir / "run" / "korvo.log");
    EXPECT_NE(logged.find("] [info] Application started at "), std::string::npos) << logged;
    EXPECT_NE(logged.find("] [info] GPU "), std::string::npos) << logged;
    EXPECT_LT(logged.find("Application started at "), logged.find("] [info] hello")) << logged;
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), std::count(result.out.begin(), result.out.end(), '\n'))
        << "the file holds every line of the run, once:\n" << logged;
}

// The start-up before init.lua takes its time: the clock is brought up to date before the script
// runs, so a timer it schedules waits at least as long as asked (timers count from the clock).
TEST_F(ProgramTest, ATimerScheduledFromInitLuaWaitsAtLeastAsLongAsAsked)
{
    dir.write("run/init.lua", R"(
local asked = g_clock.millis()
g_logger.info('clock at ' .. asked)
g_dispatcher.scheduleEvent(function()
  g_logger.info('fired at ' .. g_clock.realMillis())
  g_app.exit()
end, 300)
)");
    const auto result = run({});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    std::smatch clock, fired;
    ASSERT_TRUE(std::regex_search(result.out, clock, std::regex(R"(clock at (\d+))"))) << result.out;
    ASSERT_TRUE(std::regex_search(result.out, fired, std::regex(R"(fired at (\d+))"))) << result.out;
    // Left at its start the clock read 0 here, and the timer fired as soon as the start-up's
    // time and the 300 ms added up.
    EXPECT_GT(std::stoll(clock[1]), 0);
    EXPECT_GE(std::stoll(fired[1]) - std::stoll(clock[1]), 300);
}

// Runs the program with a pseudo-terminal as its output, as a user's terminal would be; gives what
// it wrote there.
std::string runOnTerminal(const std::string& program, const std::vector<std::string>& args, const fs::path& workDir)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for(const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::string term = "TERM=xterm";
    std::vector<char*> environment{term.data(), nullptr};

    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if(pid < 0)
        return {};
    if(pid == 0) {
        if(chdir(workDir.c_str()) == 0)
            execve(program.c_str(), argv.data(), environment.data());
        _exit(127);
    }
    std::string out;
    char buffer[4096];
    // Reading ends with an error once the program has closed its side.
    for(ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

TEST_F(ProgramTest, TheConsoleIsColouredOnlyOnATerminal)
{
    dir.write("run/init.lua", "-- here\n");
    constexpr std::string_view Escape = "\x1b[";

    const std::string onTerminal = runOnTerminal(program.string(), {"--help"}, dir / "run");
    EXPECT_NE(onTerminal.find("Application started at "), std::string::npos) << onTerminal;
    EXPECT_NE(onTerminal.find(Escape), std::string::npos) << onTerminal;

    ProcessOptions options = inRunDir();
    options.environment = {"TERM=xterm"};
    const auto redirected = runProcess(program.string(), {"--help"}, options);
    EXPECT_NE(redirected.out.find("Application started at "), std::string::npos) << redirected.out;
    EXPECT_EQ(redirected.out.find(Escape), std::string::npos) << redirected.out;
}

} // namespace

#include <map>

#include "foundation/crypt/crypt.h"
#include "foundation/resources/resourcemanager.h"

namespace {

// In one read: the program of a sanitizer build is large, and a character at a time takes minutes.
std::string readText(const fs::path& file)
{
    std::error_code missing;
    const auto size = fs::file_size(file, missing);
    std::ifstream in(file, std::ios::binary);
    std::string text(missing ? 0 : size, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    return text;
}

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
// A sanitizer runs the program several times slower, and each start here checksums the whole
// executable: a start gets that much longer to end.
constexpr int StartSeconds = 300;
#else
constexpr int StartSeconds = 60;
#endif

// The program in its real layout, bin/korvo beside bin/game_data/: an update written by the
// resource manager of that program is what the next start runs, and the old copy goes.
TEST_F(ProgramTest, TheNextStartAfterAnExecutableUpdateRunsTheNewCopy)
{
    dir.write("bin/game_data/init.lua", R"(
local file = io.open('started-' .. g_resources.selfChecksum(), 'w')
file:close()
g_app.onRun = function() g_app.exit() end
)");
    // This test ages the program's file: a copy of its own, not the build's.
    fs::remove(program);
    installProgram(program, ProgramInstall::Copy);
    fs::last_write_time(program, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // A different program file that still runs: the same bytes with a tail.
    std::map<std::string, std::string> store{{"/korvo", readText(program) + "\nupdate 2\n"}};
    const std::string& update = store["/korvo"];
    {
        ResourceManager resources;
        resources.init(nullptr);
        resources.setExecutablePath(program);
        resources.setDownloadLookup([&](std::string_view name) -> const std::string* {
            const auto it = store.find(std::string(name));
            return it == store.end() ? nullptr : &it->second;
        });
        ASSERT_TRUE(resources.updateExecutable("/korvo", Crypt::sha256(update)));
        resources.terminate();
    }

    ProcessOptions options = inRunDir();
    options.timeoutSeconds = StartSeconds;
    const auto handOver = runProcess(program.string(), {}, options);
    EXPECT_EQ(handOver.exitCode, 0) << handOver.out << handOver.err;
    const fs::path started = dir / "run" / ("started-" + Crypt::crc32(update, false));
    ASSERT_TRUE(waitForFile(started, StartSeconds)) << handOver.out;
    EXPECT_FALSE(fs::exists(program));
    std::vector<std::string> left;
    for(const auto& entry : fs::directory_iterator(dir / "bin"))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], "game_data");
    EXPECT_TRUE(left[1].starts_with("korvo-")) << left[1];

    // The new copy now starts as the program itself.
    fs::remove(started);
    const auto again = runProcess((dir / "bin" / left[1]).string(), {}, options);
    EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_TRUE(fs::exists(started));
}

// Lua for an init.lua: mark(name, text) writes the text into a file of the run directory.
constexpr const char* MarkInLua = R"(
local function mark(name, text)
  local file = io.open(name, 'w')
  file:write(text)
  file:close()
end
)";

// Sealed texts open again at the next start; scripts can neither read nor list the key.
TEST_F(ProgramTest, SealedTextsSurviveARestartAndTheKeyStaysHidden)
{
    dir.write("run/init.lua", std::string(MarkInLua) + R"(
g_resources.setupUserWriteDir('korvo')
if g_resources.fileExists('/sealed.txt') then
  mark('opened.txt', g_crypt.decrypt(g_resources.readFileContents('/sealed.txt')))
else
  g_resources.writeFileContents('sealed.txt', g_crypt.encrypt('my secret'))
end
mark('keyread.txt', tostring(pcall(g_resources.readFileContents, '/sealing.key')))
local listed = 'false'
for path in pairs(g_resources.filesChecksums()) do
  if path:find('sealing') then listed = path end
end
mark('listed.txt', listed)
g_app.onRun = function() g_app.exit() end
)");
    ProcessOptions options;
    options.workingDirectory = dir / "run";
    options.environment = {"XDG_CONFIG_HOME=" + (dir / "config").string()};
    const std::vector<std::string> args{"--user-dir=" + (dir / "user").string()};
    const auto first = runProcess(program.string(), args, options);
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    ASSERT_TRUE(fs::exists(dir / "user" / "sealed.txt"));
    EXPECT_EQ(readText(dir / "user" / "sealed.txt").find("my secret"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(dir / "config" / "korvo" / "sealing.key"));
    EXPECT_FALSE(fs::exists(dir / "user" / "sealing.key"));

    const auto second = runProcess(program.string(), args, options);
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    EXPECT_EQ(readText(dir / "run" / "opened.txt"), "my secret");
    EXPECT_EQ(readText(dir / "run" / "keyread.txt"), "false");
    EXPECT_EQ(readText(dir / "run" / "listed.txt"), "false");
}

// Scripts that seal before the user directory is set up get empty texts, nothing raised; once it
// is, the machine identifier is one text call after call.
TEST_F(ProgramTest, SealingBeforeTheUserDirectoryRaisesNothingAndTheIdentifierStaysOneText)
{
    dir.write("run/init.lua", std::string(MarkInLua) + R"(
local function shown(ok, result) return tostring(ok) .. ':' .. tostring(result) end
mark('early.txt', table.concat({
  shown(pcall(g_crypt.encrypt, 'my secret')),
  shown(pcall(g_crypt.getMachineUUID)),
  shown(pcall(g_crypt.decrypt, 'AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcYGRobHB0e')),
}, ' '))
g_resources.setupUserWriteDir('korvo')
local id = g_crypt.getMachineUUID()
local sealed = g_crypt.encrypt('my secret')
mark('late.txt', table.concat({
  tostring(#id > 0 and id == g_crypt.getMachineUUID()),
  tostring(g_crypt.decrypt(sealed) == 'my secret'),
  tostring(sealed ~= g_crypt.encrypt('my secret')),
}, ' '))
g_app.onRun = function() g_app.exit() end
)");
    ProcessOptions options;
    options.workingDirectory = dir / "run";
    options.environment = {"XDG_CONFIG_HOME=" + (dir / "config").string()};
    const auto result = runProcess(program.string(), {"--user-dir=" + (dir / "user").string()}, options);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(readText(dir / "run" / "early.txt"), "true: true: true:");
    EXPECT_EQ(readText(dir / "run" / "late.txt"), "true true true");
    // One error a call: the logger shows a repeated line once and then counts the repeats.
    const std::string error = "[error] Sealing is unavailable: no sealing key file is set yet";
    const std::size_t first = result.out.find(error);
    ASSERT_NE(first, std::string::npos) << result.out;
    EXPECT_EQ(result.out.find(error, first + 1), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("[error] ... repeated 2 times", first), std::string::npos) << result.out;
}

} // namespace
