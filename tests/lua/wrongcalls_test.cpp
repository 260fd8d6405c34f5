// Every engine function that scripts can reach, called with missing and wrong arguments from the
// program's own init.lua (tests/lua/wrongcalls.lua), so that every registration the program makes
// is covered as soon as it is added.

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/tempdir.h"

namespace {

TEST(WrongCalls, NoEngineFunctionCrashesOnMissingOrWrongArguments)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "work");
    std::filesystem::create_directories(dir / "user");
    std::filesystem::copy_file(std::string(KORVO_SOURCE_DIR) + "/tests/lua/wrongcalls.lua", dir / "work" / "init.lua");

    ProcessOptions options;
    options.workingDirectory = dir / "work";
    options.timeoutSeconds = 600;
    // The GL driver unloads before the leak check of a sanitizer build, which then reports what
    // its globals held as leaked from a module that no longer exists: leaks are not this test's
    // concern (the in-process tests check them), memory errors and undefined behaviour are.
    options.environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    const ProcessResult result = runProcess(KORVO_PROGRAM, {"--user-dir=" + (dir / "user").string()}, options);

    const std::string report = std::filesystem::exists(dir / "work" / "wrongcalls.txt") ? dir.read("work/wrongcalls.txt") : "";
    const std::size_t lastCall = report.rfind("call ");
    const std::string last = lastCall == std::string::npos ? "" : report.substr(lastCall, report.find('\n', lastCall) - lastCall);
    EXPECT_EQ(result.signal, 0) << "ended by a signal at: " << last;
    EXPECT_EQ(result.exitCode, 0) << "last: " << last << "\n" << result.out.substr(result.out.size() > 4000 ? result.out.size() - 4000 : 0) << result.err;
    EXPECT_EQ(result.err.find("Sanitizer"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("runtime error"), std::string::npos) << result.err;
    EXPECT_EQ(report.find("FAIL "), std::string::npos) << report;
    EXPECT_NE(report.find("\ndone: "), std::string::npos) << "last: " << last;
    EXPECT_NE(report.find("call g_resources.readFileContents with no arguments"), std::string::npos);
    EXPECT_NE(report.find("call getmetatable(LuaObject_fieldmethods).__newindex with 0"), std::string::npos) << report.substr(0, 2000);
    EXPECT_NE(report.find("call LuaObject_mt.__index with no arguments"), std::string::npos);
    EXPECT_NE(report.find("exempt g_app.exit: ends the program"), std::string::npos);
}

} // namespace
