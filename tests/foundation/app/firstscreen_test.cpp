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
// naming a file ("-- init.lua", "# first.zrui", "<!-- modules/first/boxes.html -->"), by that name.
std::map<std::string, std::string> firstScreenFiles()
{
    std::map<std::string, std::string> files;
    std::istringstream readme(readFile(fs::path(KORVO_SOURCE_DIR) / "README.md"));
    const std::regex Named(R"(^(?:(?:--|#) ([A-Za-z0-9_/]+\.(?:lua|zrui))|<!-- ([A-Za-z0-9_/]+\.html) -->)$)");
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
            files[name[1].matched ? name[1] : name[2]] = block;
    }
    return files;
}

// The test's own init.lua, beside the README's (written as "readme_init.lua" and run from here).
// A cycle makes garbage and collects it all every 20 ms, so that a function the README's files
// hand the engine without keeping it is gone long before it is called; another logs the
// rectangles of the HTML row's elements whenever they change. Both functions are held here.
constexpr const char* BesideTheScreen = R"(
MakeGarbage = function()
  local made = {}
  for i = 1, 100 do made[i] = {i, tostring(i)} end
  collectgarbage()
end
g_dispatcher.cycleEvent(MakeGarbage, 20)
dofile("/readme_init.lua")
local told = ""
TellRow = function()
  local parts = {}
  for _, id in ipairs({"blue", "green", "caption"}) do
    local widget = g_ui.getRootWidget():recursiveGetChildById(id)
    local r = widget and widget:getRect()
    parts[#parts + 1] = r and string.format("%s %d,%d %dx%d", id, r.x, r.y, r.width, r.height) or (id .. " missing")
  end
  local caption = g_ui.getRootWidget():recursiveGetChildById("caption")
  local words = caption and caption:getFirstChild()
  if words then
    parts[#parts + 1] = string.format("'%s' in %s", words:getText(), words:getFont())
  end
  local text = "row: " .. table.concat(parts, "; ")
  if text ~= told then
    told = text
    g_logger.info(text)
  end
end
g_dispatcher.cycleEvent(TellRow, 50)
)";

// Writes the README's files into "run/" below the directory, its init.lua beside the test's own,
// and gives the options that run the program from there.
ProcessOptions writeFirstScreen(const TempDir& dir, const std::map<std::string, std::string>& files)
{
    for(const auto& [name, content] : files)
        dir.write("run/" + (name == "init.lua" ? std::string("readme_init.lua") : name), content);
    dir.write("run/init.lua", BesideTheScreen);
    ProcessOptions options;
    options.workingDirectory = dir / "run";
    options.environment = {"ALSOFT_DRIVERS=null", "LIBGL_ALWAYS_SOFTWARE=1"};
    options.timeoutSeconds = 120;
    return options;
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

// The README's first screen, its files written as they stand there and run from their directory
// with garbage collected beside them: the window shows, the button waits for a name, the text
// field takes what is typed, Enter and the button greet with it, the pointer gives the button its
// hover colour, the timer asks again, and the HTML row of two boxes and a caption comes to rest
// where its CSS puts it.
TEST(FirstScreenTest, TheReadmesFirstScreenShowsAndItsHandlersTimerStylesAndHtmlWork)
{
    X11TestDisplay display;
    if(!display.use())
        GTEST_SKIP() << "no Xvfb";
    const auto files = firstScreenFiles();
    for(const char* name : {"init.lua", "first.zrui", "styles.zrui", "modules/first/boxes.html"})
        ASSERT_TRUE(files.contains(name)) << "no " << name << " in the README";
    TempDir dir;
    const ProcessOptions options = writeFirstScreen(dir, files);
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
    // The row is the widget "boxes", 320 x 60 at (20, 150). Each box is 80 x 40 with margins of
    // 10: the first at (30, 160), the second 100 further; the caption grows into what is left of
    // the row's 320, 100 wide after its margins, and is stretched to the row's 60 less its margins.
    // Its text is drawn in the font its CSS names.
    const std::string row = "row: blue 30,160 80x40; green 130,160 80x40; caption 230,160 100x40; 'Two boxes' in DejaVuSans_14";
    const bool rowPlaced = waitForText(output, "] [info] " + row + "\n");

    ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
    const ProcessResult result = program.wait();
    const std::string text = readFile(output);
    EXPECT_TRUE(enterGreeted) << text;
    EXPECT_TRUE(hovered) << text;
    EXPECT_TRUE(asked) << text;
    EXPECT_TRUE(rowPlaced) << text;
    std::size_t greetings = 0;
    for(std::size_t at = text.find("Hello, Ada!"); at != std::string::npos; at = text.find("Hello, Ada!", at + 1))
        ++greetings;
    EXPECT_EQ(greetings, 2u) << "Enter and the click each greet once: " << text;
    // Where the row came to rest, it stayed.
    const std::size_t lastRow = text.rfind("] [info] row: ");
    ASSERT_NE(lastRow, std::string::npos) << text;
    EXPECT_EQ(text.substr(lastRow + 9, text.find('\n', lastRow) - lastRow - 9), row) << text;
    EXPECT_EQ(result.exitCode, 0) << text;
    EXPECT_EQ(text.find("[error]"), std::string::npos) << text;
}

// Without the "UIHTML" style that styles.zrui defines, the HTML file cannot be built: the load
// raises a Lua error, and init.lua failing ends the program as a fatal error does.
TEST(FirstScreenTest, WithoutItsHtmlStyleTheReadmesFirstScreenEndsWithTheErrorTheReadmeNames)
{
    X11TestDisplay display;
    if(!display.use())
        GTEST_SKIP() << "no Xvfb";
    auto files = firstScreenFiles();
    ASSERT_TRUE(files.contains("styles.zrui"));
    std::string& styles = files["styles.zrui"];
    const std::size_t style = styles.find("UIHTML < UIWidget\n");
    ASSERT_NE(style, std::string::npos) << styles;
    styles.erase(style, std::string("UIHTML < UIWidget\n").size());
    TempDir dir;
    const ProcessOptions options = writeFirstScreen(dir, files);
    const ProcessResult result = runProcess(KORVO_PROGRAM, {"--user-dir=" + (dir / "user").string()}, options);
    const std::string text = result.out + result.err;
    EXPECT_EQ(result.exitCode, 255) << text;
    EXPECT_NE(text.find("unable to create widget of type 'UIHTML'"), std::string::npos) << text;
}
