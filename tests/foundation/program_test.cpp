#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "foundation/commandline.h"
#include "support/process.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// The program copied into a directory of its own, away from the build tree's bundled work directory.
class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(dir / "bin");
        program = dir / "bin" / "korvo";
        fs::copy_file(KORVO_PROGRAM, program);
        fs::create_directories(dir / "run");
    }

    ProcessResult run(const std::vector<std::string>& args) { return runProcess(program.string(), args, {dir / "run"}); }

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
}

TEST_F(ProgramTest, WorkDirectoryBesideTheProgramIsFound)
{
    dir.write("bin/game_data/init.lua", "-- found\n");
    EXPECT_EQ(run({"-h"}).exitCode, 0);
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
