#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "support/process.h"
#include "support/tempdir.h"
#include "support/x11testdisplay.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files of the README's first screen: its fenced code blocks whose first line is a comment
// naming a file ("-- init.lua", "# first.zrui"), by that name.
std::map<std::string, std::string> firstScreenFiles()
{
    std::map<std::string, std::string> files;
    std::istringstream readme(readFile(fs::path(KORVO_SOURCE_DIR) / "README.md"));
    const std::regex Named(R"(^(--|#) ([A-Za-z0-9_]+\.(lua|zrui))$)");
    std::string line;
    while(std::getline(readme, line)) {
        if(!line.starts_with("```"))
            continue;
        std::string block, first;
        std::getline(readme, first);
        block = first + "\n";
        while(std::getline(readme, line) && !line.starts_with("```"))
            block += line + "\n";
        std::smatch name;
        if(std::regex_match(first, name, Named))
            files[name[2]] = block;
    }
    return files;
}

bool waitForText(const fs::path& file, const std::string& text)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while(std::chrono::steady_clock::now() < deadline) {
        if(readFile(file).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void xdotool(const std::vector<std::string>& args)
{
    ProcessOptions options;
    options.timeoutSeconds = 60; // a window that never shows ends the search here
    const ProcessResult result = runProcess("/usr/bin/xdotool", args, options);
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

} // namespace

// The README's first screen, its files written as they stand there and run from their directory:
// the window shows, the button waits for a name, the text field takes what is typed, Enter and the
// button greet with it, the pointer gives the button its hover colour, and the timer asks again.
TEST(FirstScreenTest, TheReadmesFirstScreenShowsAndItsHandlersTimerAndStylesWork)
{
    X11TestDisplay display;
    if(!display.use())
        GTEST_SKIP() << "no Xvfb";
    const auto files = firstScreenFiles();
    for(const char* name : {"init.lua", "first.zrui", "styles.zrui"})
        ASSERT_TRUE(files.contains(name)) << "no " << name << " in the README";
    TempDir dir;
    for(const auto& [name, content] : files)
        dir.write("run/" + name, content);

    ProcessOptions options;
    options.workingDirectory = dir / "run";
    options.environment = {"ALSOFT_DRIVERS=null", "LIBGL_ALWAYS_SOFTWARE=1"};
    options.timeoutSeconds = 120;
    // The output goes to a file, read while the program runs.
    const fs::path output = dir / "output.txt";
    ChildProcess program("/bin/bash", {"-c", "exec \"$0\" --user-dir=\"$1\" >\"$2\" 2>&1", KORVO_PROGRAM, (dir / "user").string(), output.string()},
                         options);

    xdotool({"search", "--sync", "--onlyvisible", "--name", ".", "windowfocus", "--sync"});
    // The button, where first.zrui puts it: 20 pixels in, 100 down, 120 x 28. Disabled while the
    // name is empty, it takes no hover.
    xdotool({"search", "--onlyvisible", "--name", ".", "mousemove", "--window", "%1", "80", "114"});
    xdotool({"type", "--delay", "30", "Ada"});
    xdotool({"key", "Return"});
    const bool enterGreeted = waitForText(output, "] [info] Hello, Ada!");
    // Enabled now under a still pointer: a move gives the hover.
    xdotool({"search", "--onlyvisible", "--name", ".", "mousemove", "--window", "%1", "82", "116", "click", "1"});
    const bool hovered = waitForText(output, "] [info] Greet hovered: #5a7ab0");
    const bool asked = waitForText(output, "] [info] Asking again");

    ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
    const ProcessResult result = program.wait();
    const std::string text = readFile(output);
    EXPECT_TRUE(enterGreeted) << text;
    EXPECT_TRUE(hovered) << text;
    EXPECT_TRUE(asked) << text;
    std::size_t greetings = 0;
    for(std::size_t at = text.find("Hello, Ada!"); at != std::string::npos; at = text.find("Hello, Ada!", at + 1))
        ++greetings;
    EXPECT_EQ(greetings, 2u) << "Enter and the click each greet once: " << text;
    EXPECT_EQ(result.exitCode, 0) << text;
    EXPECT_EQ(text.find("[error]"), std::string::npos) << text;
}
