/*
 * Answers questions about the command line by plain scans over the argument list, and builds the
 * help text. The functions share no state and can be called in any order. The two option texts
 * start at index 1, taking the first entry for the program path, while the help and user directory
 * scans look at every entry.
 */
#include "foundation/app/commandline.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace {

constexpr std::string_view UserDirPrefix = "--user-dir=";
constexpr std::string_view SecretMask = "******";

// Options whose value (the next argument, or the text after "=") is a secret.
constexpr std::array<std::string_view, 1> SecretOptions = {"--encrypt"};

struct UsageLine
{
    std::string_view option;
    std::string_view description;
    std::size_t column; // the width the option is padded to
};

} // namespace

namespace CommandLine {

std::string usageText(std::string_view programPath)
{
    static constexpr UsageLine generalOptions[] = {
        {"  --help, -h, /?", "Show this help message and exit", 30},
        {"  --user-dir=<path>", "Use <path> for configs/profiles instead of the default user dir", 30},
        {"  --encrypt <password>", "Encrypt assets (requires ENABLE_ENCRYPTION == 1 && ENABLE_ENCRYPTION_BUILDER == 1 build)", 30},
    };
    // The longest option here has 31 characters, so a column of 32 still leaves one blank before
    // its description.
    static constexpr UsageLine datOptions[] = {
        {"  --dump-dat-to-json=<path|ver>", "Dump the specified Vorla DAT file or version as JSON (requires FRAMEWORK_EDITOR build)", 32},
        {"    --dump-dat-output=<path>", "Write JSON to file instead of stdout", 32},
        {"    --dump-dat-compact", "Emit compact (single-line) JSON", 32},
    };

    // The inner braces take the padding width from line.column: "  --user-dir=<path>" has 19
    // characters and gets 11 blanks to reach 30. A longer option would be written whole, not cut.
    auto appendLines = [](std::string& text, const auto& lines) {
        for(const auto& line : lines)
            text += fmt::format("{:<{}}{}\n", line.option, line.column, line.description);
    };

    std::string text = fmt::format("Usage: {} [options]\n\nGeneral options:\n", programPath);
    appendLines(text, generalOptions);
    text += "\nDAT debugging:\n";
    appendLines(text, datOptions);
    return text;
}

bool asksForHelp(const std::vector<std::string>& args)
{
    return std::any_of(args.begin(), args.end(), [](const std::string& arg) {
        return arg == "--help" || arg == "-h" || arg == "/?";
    });
}

std::string userDirOverride(const std::vector<std::string>& args)
{
    for(const auto& arg : args) {
        if(arg.starts_with(UserDirPrefix))
            return arg.substr(UserDirPrefix.size());
    }
    return {};
}

std::string startupOptions(const std::vector<std::string>& args)
{
    std::string options;
    // Starting at 1 also copes with an empty list, which gives an empty text.
    for(std::size_t i = 1; i < args.size(); ++i)
        options += " " + args[i];
    return options;
}

std::string maskedStartupOptions(const std::vector<std::string>& args)
{
    std::string options;
    bool maskNext = false;
    for(std::size_t i = 1; i < args.size(); ++i) {
        std::string_view arg = args[i];
        options += ' ';
        // The argument after a bare secret option is masked whatever it looks like, even if it
        // resembles another option.
        if(maskNext) {
            options += SecretMask;
            maskNext = false;
            continue;
        }
        // Matches the option alone or followed by "=", so "--encryption" is not taken for
        // "--encrypt". Both "--encrypt abc" and "--encrypt=abc" lose their value, and the fixed
        // mask does not show its length.
        const auto secret = std::find_if(SecretOptions.begin(), SecretOptions.end(), [&](std::string_view option) {
            return arg == option || (arg.starts_with(option) && arg.substr(option.size()).starts_with('='));
        });
        if(secret == SecretOptions.end()) {
            options += arg;
        } else if(arg == *secret) {
            options += arg;
            maskNext = true;
        } else {
            options += fmt::format("{}={}", *secret, SecretMask);
        }
    }
    return options;
}

} // namespace CommandLine
