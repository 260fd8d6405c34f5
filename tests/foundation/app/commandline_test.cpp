/*
 * Exercises the static CommandLine helpers, which take the whole argument list with the program's
 * name first and return a text or a yes or no. The program's name is skipped, so a list holding
 * nothing else gives empty or negative answers.
 */
#include <gtest/gtest.h>

#include "foundation/app/commandline.h"

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, UsageTextIsExact)
{
    // Compared character by character, so a change to the help text, even in its spacing, has to
    // be made here too.
    constexpr std::string_view expected =
        "Usage: /opt/korvo [options]\n"
        "\n"
        "General options:\n"
        "  --help, -h, /?              Show this help message and exit\n"
        "  --user-dir=<path>           Use <path> for configs/profiles instead of the default user dir\n"
        "  --encrypt <password>        Encrypt assets (requires ENABLE_ENCRYPTION == 1 && ENABLE_ENCRYPTION_BUILDER == 1 build)\n"
        "\n"
        "DAT debugging:\n"
        "  --dump-dat-to-json=<path|ver> Dump the specified Vorla DAT file or version as JSON (requires FRAMEWORK_EDITOR build)\n"
        "    --dump-dat-output=<path>    Write JSON to file instead of stdout\n"
        "    --dump-dat-compact          Emit compact (single-line) JSON\n";
    EXPECT_EQ(CommandLine::usageText("/opt/korvo"), expected);
}

TEST(CommandLine, HelpOptionsAreWholeAndCaseSensitive)
{
    struct Case { Args args; bool help; };
    const Case cases[] = {
        {{"korvo", "--help"}, true},
        {{"korvo", "-h"}, true},
        {{"korvo", "x", "/?"}, true},
        {{"korvo", "-H"}, false},
        {{"korvo", "--HELP"}, false},
        {{"korvo", "--help=1"}, false},
        {{"korvo"}, false},
    };
    for(const auto& c : cases)
        EXPECT_EQ(CommandLine::asksForHelp(c.args), c.help) << c.args.back();
}

TEST(CommandLine, FirstUserDirWinsAndAnEmptyOneChangesNothing)
{
    EXPECT_EQ(CommandLine::userDirOverride({"korvo", "--user-dir=/a", "--user-dir=/b"}), "/a");
    // The first occurrence decides even when it is empty; the search does not go on to /b.
    EXPECT_EQ(CommandLine::userDirOverride({"korvo", "--user-dir=", "--user-dir=/b"}), "");
    EXPECT_EQ(CommandLine::userDirOverride({"korvo", "-x"}), "");
}

TEST(CommandLine, StartupOptionsJoinArgumentsAfterTheProgram)
{
    // Each argument is preceded by a space, so a non-empty result starts with one.
    EXPECT_EQ(CommandLine::startupOptions({"korvo", "-x", "y"}), " -x y");
    EXPECT_EQ(CommandLine::startupOptions({"korvo"}), "");
}

TEST(CommandLine, LoggedOptionsHideSecrets)
{
    // The password's own length is not revealed: seven letters become six stars. Arguments after
    // it stay readable.
    EXPECT_EQ(CommandLine::maskedStartupOptions({"korvo", "-x", "--encrypt", "hunter2", "y"}), " -x --encrypt ****** y");
    EXPECT_EQ(CommandLine::maskedStartupOptions({"korvo", "--encrypt=hunter2"}), " --encrypt=******");
    // A longer option that merely begins with the same letters must stay as it is.
    EXPECT_EQ(CommandLine::maskedStartupOptions({"korvo", "--encrypted-assets"}), " --encrypted-assets");
}

} // namespace
