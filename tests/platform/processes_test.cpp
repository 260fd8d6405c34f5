/*
 * Starts real processes through the platform and checks which arguments they receive, which
 * programs are refused and which processes may be killed. Helper programs are written or copied
 * into a temporary directory, so their paths belong to the test alone. A spawned process runs on
 * its own, so the tests poll with a time limit for the file it leaves or for its name to appear.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "platform/platform.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// Execution needs the owner's execute bit; replace discards the mode the file was written with.
void makeExecutable(const fs::path& file)
{
    fs::permissions(file, fs::perms::owner_all, fs::perm_options::replace);
}

// Waits for a file that another process writes; its content once the writer has renamed it in.
std::string awaitFile(const fs::path& file)
{
    // At most 500 waits of 10 ms, about five seconds. After a timeout the open fails and the
    // result is empty, so the caller's comparison fails instead of hanging.
    for(int i = 0; i < 500 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool isAlive(pid_t pid)
{
    // Signal 0 delivers nothing; the call only reports whether the process id exists and may be
    // signalled.
    return kill(pid, 0) == 0;
}

TEST(SpawnProcess, ArgumentsArriveUnchanged)
{
    TempDir dir;
    // Writes each argument followed by a NUL, then moves the file in place when complete.
    const auto helper = dir.write("record-args", "#!/bin/sh\n"
                                                  "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.tmp\"\n"
                                                  "mv \"$0.tmp\" \"$0.out\"\n");
    makeExecutable(helper);

    Platform platform;
    // Spaces, quotes and shell characters would be split or expanded if a shell ever parsed the
    // command line. The last argument is empty and must still arrive, as a lone NUL.
    const std::vector<std::string> args{"a", "b c", "say \"hi\"", "it's; $(rm -rf /) `x` | y", ""};
    ASSERT_TRUE(platform.spawnProcess(helper.string(), args));

    std::string expected;
    for(const auto& arg : args)
        expected += arg + '\0';
    EXPECT_EQ(awaitFile(helper.string() + ".out"), expected);
}

TEST(SpawnProcess, RefusesWhatCannotRun)
{
    TempDir dir;
    Platform platform;
    EXPECT_FALSE(platform.spawnProcess((dir / "missing").string(), {}));
    EXPECT_FALSE(platform.spawnProcess("", {}));
    // A bare name is not looked up on PATH.
    EXPECT_FALSE(platform.spawnProcess("sh", {"-c", "true"}));
    // The explicit length keeps the NUL inside the string. Program arguments end at their first
    // NUL, so this one would arrive cut down to "a"; it is refused instead.
    EXPECT_FALSE(platform.spawnProcess("/bin/true", {std::string("a\0b", 3)}));
}

TEST(KillProcess, EndsOnlyProcessesThisProgramStarted)
{
    TempDir dir;
    const fs::path sleeper = dir / "korvosleeper";
    fs::copy_file("/bin/sleep", sleeper);

    // A process of the same name that the platform did not start.
    pid_t stranger = 0;
    const std::string strangerPath = sleeper.string();
    // posix_spawn takes the whole argument array, including the program name, which spawnProcess
    // puts in front by itself.
    char* strangerArgs[] = {const_cast<char*>(strangerPath.c_str()), const_cast<char*>("30"), nullptr};
    ASSERT_EQ(posix_spawn(&stranger, strangerPath.c_str(), nullptr, nullptr, strangerArgs, environ), 0);

    Platform platform;
    ASSERT_TRUE(platform.spawnProcess(sleeper.string(), {"30"}));
    for(int i = 0; i < 200 && !platform.isProcessRunning("korvosleeper"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(platform.isProcessRunning("korvosleeper"));

    EXPECT_TRUE(platform.killProcess("korvosleeper"));
    EXPECT_TRUE(isAlive(stranger));
    // The platform's own process is gone, so the one left with that name is the stranger, which
    // must not be chosen.
    EXPECT_FALSE(platform.killProcess("korvosleeper"));
    EXPECT_TRUE(isAlive(stranger));

    kill(stranger, SIGKILL);
    // A killed child keeps its entry in the process table until its parent waits for it.
    waitpid(stranger, nullptr, 0);
    EXPECT_FALSE(platform.isProcessRunning("korvosleeper"));
    EXPECT_FALSE(platform.isProcessRunning(""));
}

} // namespace
