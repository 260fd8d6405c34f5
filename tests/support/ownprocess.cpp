/*
 * Starts this same executable again with a filter that names the current test, then turns the
 * child's exit code and printed gtest lines into this test's result. In the child the filter
 * leaves one test to run, so runsAlone() is true there.
 */
#include "support/ownprocess.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/process.h"

bool runsAlone()
{
    return ::testing::UnitTest::GetInstance()->test_to_run_count() == 1;
}

void runInOwnProcess()
{
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test.test_suite_name()) + "." + test.name();
    ProcessOptions options;
    options.timeoutSeconds = 240;
    const ProcessResult result =
        runProcess(std::filesystem::read_symlink("/proc/self/exe").string(), {"--gtest_filter=" + name}, options);
    const std::string output = result.out + result.err;
    if(result.exitCode != 0)
        FAIL() << name << " failed in its own process (exit code " << result.exitCode << ", signal " << result.signal
               << "):\n" << output;
    if(output.find("[  SKIPPED ]") != std::string::npos)
        GTEST_SKIP() << name << " skipped in its own process:\n" << output;
    // An exit code of 0 is not enough, because a filter that matches nothing can also end with 0.
    if(output.find("[       OK ] " + name) == std::string::npos)
        FAIL() << name << " did not run in its own process:\n" << output;
}
