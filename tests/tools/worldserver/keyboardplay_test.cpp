#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <csignal>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "graphics/image/image.h"
#include "support/loopbackpeer.h"
#include "support/process.h"
#include "support/sanitizermargin.h"
#include "support/tempdir.h"
#include "support/x11testdisplay.h"
#include "tools/worldserver/support/playercentre.h"
#include "worldassets.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path findFile(const fs::path& dir, const std::string& name)
{
    std::error_code error;
    for(auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if(it->path().filename() == name)
            return it->path();
    return {};
}

// What the bundled modules' play log tells, read while the program runs, line by line.
class PlayLog
{
public:
    explicit PlayLog(fs::path userDir) : m_userDir(std::move(userDir)) {}

    // Waits for the next line that equals the one given, passing over the others; false when it
    // did not come within a minute (the program went wrong).
    bool waitFor(const std::string& line)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while(std::chrono::steady_clock::now() < deadline) {
            read();
            while(m_next < m_lines.size())
                if(m_lines[m_next++] == line)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Waits for each of the lines given after the current place, in whatever order they come
    // (handlers of one event may log in either order), then passes the last of them.
    bool waitForEach(const std::vector<std::string>& wanted)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while(std::chrono::steady_clock::now() < deadline) {
            read();
            std::size_t last = m_next;
            bool all = true;
            for(const std::string& line : wanted) {
                const auto found = std::find(m_lines.begin() + static_cast<std::ptrdiff_t>(m_next), m_lines.end(), line);
                all = all && found != m_lines.end();
                if(found != m_lines.end())
                    last = std::max(last, static_cast<std::size_t>(found - m_lines.begin()) + 1);
            }
            if(all) {
                m_next = last;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    const std::vector<std::string>& lines()
    {
        read();
        return m_lines;
    }

private:
    void read()
    {
        if(m_file.empty())
            m_file = findFile(m_userDir, "playlog.txt");
        if(m_file.empty())
            return;
        const std::string text = readFile(m_file);
        m_lines.clear();
        std::size_t start = 0;
        // only whole lines: the last may still be being written
        for(std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            m_lines.push_back(text.substr(start, end - start));
    }

    fs::path m_userDir;
    fs::path m_file;
    std::vector<std::string> m_lines;
    std::size_t m_next{0};
};

void xdotool(const std::vector<std::string>& args)
{
    const ProcessResult result = runProcess("/usr/bin/xdotool", args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

// One step of the walk: the keys pressed and where the player then stands.
struct Step
{
    const char* key;
    const char* at;
};

// Around the start (100, 100): the rock a step south, (100, 101), is never walked into.
const Step ArrowSteps[] = {
    {"Right", "101 100 7"}, {"Down", "101 101 7"}, {"Up", "101 100 7"}, {"Left", "100 100 7"},
};
// The numpad's keys by their Num Lock off names; with Num Lock on the same keys type digits.
const Step NumpadSteps[] = {
    {"KP_Up", "100 99 7"},     {"KP_Down", "100 100 7"}, {"KP_Left", "99 100 7"}, {"KP_Right", "100 100 7"},
    {"KP_Prior", "101 99 7"},  {"KP_End", "100 100 7"},  {"KP_Home", "99 99 7"},  {"KP_Next", "100 100 7"},
};

// The frame pacing wakes a millisecond early, so a limit of n frames a second allows this many.
int pacedFrames(int limit) { return int(std::ceil(1000000.0 / (1000000.0 / limit - 1000))) + 1; }


// The last screenshot of a kind ("start", "game", "console"...), or none.
ImagePtr screenshot(const fs::path& userDir, const std::string& what)
{
    int best = 0;
    fs::path file;
    for(const auto& entry : fs::recursive_directory_iterator(userDir)) {
        const std::string name = entry.path().filename().string();
        int number = 0;
        char kind[64] = {};
        if(std::sscanf(name.c_str(), "playlog-%d-%63[^.].png", &number, kind) == 2 && kind == what && number > best) {
            best = number;
            file = entry.path();
        }
    }
    return file.empty() ? nullptr : Image::loadPNG(readFile(file));
}

struct Rgb
{
    int r, g, b;
};

Rgb pixelAt(Image& shot, int x, int y)
{
    const uint8_t* p = shot.getPixelData() + (std::size_t(y) * shot.getWidth() + x) * shot.getBpp();
    return {p[0], p[1], p[2]};
}

// The extent of the pixels of a region that pass a test of their place: {left, top, right,
// bottom}, or an empty one (right < left) when none does.
template<typename Test>
std::array<int, 4> extentOf(Image& shot, std::array<int, 4> region, const Test& test)
{
    std::array<int, 4> found{region[2] + 1, region[3] + 1, region[0] - 1, region[1] - 1};
    for(int y = region[1]; y <= region[3]; ++y)
        for(int x = region[0]; x <= region[2]; ++x)
            if(test(x, y)) {
                found = {std::min(found[0], x), std::min(found[1], y), std::max(found[2], x), std::max(found[3], y)};
            }
    return found;
}

// Whatever the player clicked or pressed before, typed text still goes to the chat line.
struct BeforeTyping
{
    const char* what;
    std::vector<std::string> xdotoolArgs;
};
const BeforeTyping TypingAfter[] = {
    {"a left click on the map", {"mousemove", "--window", "%1", "120", "120", "click", "1"}},
    {"a right click on the map", {"mousemove", "--window", "%1", "480", "330", "click", "3"}},
    {"a click on the side panel", {"mousemove", "--window", "%1", "700", "300", "click", "1"}},
    {"Tab", {"key", "Tab"}},
};

// The local world that run.sh started beside the program: its child named "worldserver".
pid_t worldOf(pid_t runScript)
{
    std::istringstream children(readFile(fs::path("/proc") / std::to_string(runScript) / "task" / std::to_string(runScript) / "children"));
    for(pid_t child; children >> child;)
        if(readFile(fs::path("/proc") / std::to_string(child) / "comm") == "worldserver\n")
            return child;
    return -1;
}

// The start window, 320 x 214, centred in the 800 x 600 window; its button at the bottom right,
// inside the 8-pixel padding.
constexpr std::array<int, 4> StartPanel{240, 193, 559, 406};

// The extent of the status line's pixels (the light red of the status text) in the start window.
std::array<int, 4> statusExtent(Image& shot)
{
    return extentOf(shot, {StartPanel[0] - 40, StartPanel[1], std::min(StartPanel[2] + 160, shot.getWidth() - 1), StartPanel[3]},
                    [&](int x, int y) {
                        const Rgb c = pixelAt(shot, x, y);
                        return c.r > 200 && c.g > 90 && c.g < 170 && c.b > 90 && c.b < 170;
                    });
}

// The game screen in the 800 x 600 window: the map widget at the top left (617 x 453), the
// console below it with 4 pixels of padding, the side panel on the right.
constexpr std::array<int, 4> MapArea{0, 0, 616, 452};
constexpr std::array<int, 4> ConsoleLines{0, 453, 616, 560};

} // namespace

// The README's run command played as a player does, with real keys from the X server: log in
// with Tab and Enter only, enter the game from the character list with Enter, walk every way with
// the arrows and with the numpad (Num Lock off and on), say a line, stand idle for a minute (longer
// than the connection's time limit) and still play, log out and close the window.
TEST(KeyboardPlayTest, APlayerLogsInWalksTalksAndLogsOutWithTheKeyboard)
{
    X11TestDisplay display;
    if(!display.use())
        GTEST_SKIP() << "no Xvfb";
    TempDir user;
    // The screenshots stay in the build's test directory for a look after the run, whatever its end.
    struct Keeper
    {
        const TempDir& user;
        bool kept{false};
        int keep()
        {
            kept = true;
            const fs::path to = fs::path(KORVO_TEST_BINARY_DIR) / "tools/worldserver/keyboardplay";
            fs::remove_all(to);
            fs::create_directories(to);
            int shots = 0;
            for(const auto& entry : fs::recursive_directory_iterator(user.path()))
                if(entry.path().filename().string().starts_with("playlog")) {
                    fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
                    shots += entry.path().extension() == ".png";
                }
            return shots;
        }
        ~Keeper()
        {
            if(!kept)
                keep();
        }
    } keeper{user};
    ProcessOptions options;
    // A sanitizer's program draws the first frames of a new screen (the map of the game screen)
    // several times slower: the play log gives them that much longer before their screenshots.
    // Later pictures keep the short wait, so that a said line's bubble, which lasts from 1.5 s on
    // a slow machine, is still in its picture.
    const auto settle = withSanitizerMargin(std::chrono::milliseconds(300));
    options.environment = {"KORVO_BUILD_DIR=" + fs::path(KORVO_PROGRAM).parent_path().string(), "KORVO_SKIP_BUILD=1",
                           "KORVO_PLAYLOG=1", "KORVO_PLAYLOG_SETTLE=" + std::to_string(settle.count()), "KORVO_SERVER=",
                           "ALSOFT_DRIVERS=null"};
    options.timeoutSeconds = 240;
    ChildProcess program("/bin/bash", {std::string(KORVO_SOURCE_DIR) + "/tools/run.sh", "--user-dir=" + user.str()}, options);
    // However the test ends, the window is closed, so that run.sh stops the local world too.
    struct Closer
    {
        ChildProcess& program;
        bool closed{false};
        ProcessResult close()
        {
            closed = true;
            runProcess("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", ".", "windowfocus", "--sync", "key", "alt+F4"});
            return program.wait();
        }
        ~Closer()
        {
            if(!closed)
                close();
        }
    } closer{program};
    PlayLog log(user.path());
    // On a failure: the program's output, once it has ended.
    const auto output = [&] {
        const ProcessResult ended = closer.close();
        return ended.out + ended.err;
    };

    ASSERT_TRUE(log.waitFor("screen start")) << output();
    xdotool({"search", "--sync", "--onlyvisible", "--name", ".", "windowfocus", "--sync"});
    xdotool({"type", "--delay", "30", "test"});
    xdotool({"key", "Tab"});
    xdotool({"type", "--delay", "30", "test"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(log.waitFor("screen characters")) << output();
    xdotool({"key", "Return"});
    // The screen's handler and the player's first position may log in either order.
    ASSERT_TRUE(log.waitForEach({"screen game", "at 100 100 7"})) << output();
    // The pictures of the first session, checked at the end.
    const ImagePtr start = screenshot(user.path(), "start");
    const ImagePtr game = screenshot(user.path(), "game");

    for(const Step& step : ArrowSteps) {
        xdotool({"key", step.key});
        ASSERT_TRUE(log.waitFor(std::string("at ") + step.at)) << step.key << output();
    }
    for(const bool numLock : {false, true}) {
        if(numLock)
            xdotool({"key", "Num_Lock"});
        for(const Step& step : NumpadSteps) {
            xdotool({"key", step.key});
            ASSERT_TRUE(log.waitFor(std::string("at ") + step.at))
                << step.key << (numLock ? " with Num Lock on" : "") << output();
        }
        // The numpad's operators type nothing either way.
        xdotool({"key", "--delay", "30", "KP_Add", "KP_Subtract", "KP_Multiply", "KP_Divide"});
    }
    // Num Lock is still on: the main keys' digits type, and the said line holds none of the
    // numpad's, which walked or did nothing instead.
    xdotool({"type", "--delay", "30", "Hello 42"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(log.waitFor("console Knight: Hello 42")) << output();
    const ImagePtr said = screenshot(user.path(), "console");

    // An idle player stays online: the world's pings keep the session alive past the 30 s time
    // limit, and a step after the wait still walks.
    const std::size_t beforeIdle = log.lines().size();
    std::this_thread::sleep_for(std::chrono::seconds(60));
    const std::vector<std::string>& afterIdle = log.lines();
    for(std::size_t i = beforeIdle; i < afterIdle.size(); ++i)
        ASSERT_NE(afterIdle[i], "screen start") << "the idle session was dropped" << output();
    xdotool({"key", "Right"});
    ASSERT_TRUE(log.waitFor("at 101 100 7")) << "after standing idle" << output();

    int typed = 0;
    for(const BeforeTyping& before : TypingAfter) {
        std::vector<std::string> args{"search", "--onlyvisible", "--name", "."};
        args.insert(args.end(), before.xdotoolArgs.begin(), before.xdotoolArgs.end());
        xdotool(args);
        const std::string line = "typed " + std::to_string(++typed);
        xdotool({"type", "--delay", "30", line});
        xdotool({"key", "Return"});
        ASSERT_TRUE(log.waitFor("console Knight: " + line)) << "after " << before.what << output();
    }

    // The side panel's button, at the bottom right of the 800 x 600 window.
    xdotool({"search", "--onlyvisible", "--name", ".", "mousemove", "--window", "%1", "744", "580", "click", "1"});
    ASSERT_TRUE(log.waitFor("screen start")) << output();

    // Back in with the fields as they were left, and the world goes away under the player: the
    // start screen says so, and a new try tells that nothing answers.
    const std::size_t loggedOut = log.lines().size();
    xdotool({"key", "Return"});
    ASSERT_TRUE(log.waitFor("screen characters")) << output();
    // The logout asked for is no lost connection: the start screen told nothing but the login.
    const std::vector<std::string> sinceLogout = log.lines();
    for(std::size_t i = loggedOut; i < sinceLogout.size(); ++i)
        if(sinceLogout[i].starts_with("status ")) {
            ASSERT_EQ(sinceLogout[i], "status Logging in...") << "after the logout" << output();
        }
    xdotool({"key", "Return"});
    ASSERT_TRUE(log.waitFor("screen game")) << output();
    const pid_t world = worldOf(program.pid());
    ASSERT_GT(world, 0) << "no local world beside the program";
    ASSERT_EQ(::kill(world, SIGTERM), 0);
    ASSERT_TRUE(log.waitForEach({"screen start", "status The connection to the game world was lost."})) << output();
    const ImagePtr lost = screenshot(user.path(), "status");
    xdotool({"key", "Return"});
    ASSERT_TRUE(log.waitFor("status Failed to connect to server (HTTP). Check the address and port.")) << output();
    const ImagePtr refused = screenshot(user.path(), "status");

    const ProcessResult result = closer.close();
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;

    // Both messages are drawn in the start window, the long one beside the button, not over it
    // and not past the window's border.
    for(const ImagePtr& shot : {lost, refused}) {
        ASSERT_TRUE(shot);
        const auto status = statusExtent(*shot);
        ASSERT_LE(status[0], status[2]) << "no status drawn";
        EXPECT_GT(status[0], StartPanel[0]);
        EXPECT_LT(status[3], StartPanel[3]);
        const auto button = extentOf(*shot, {StartPanel[2] - 110, StartPanel[3] - 40, StartPanel[2], StartPanel[3]}, [&](int x, int y) {
            const Rgb c = pixelAt(*shot, x, y);
            return std::abs(c.r - 0x3c) < 12 && std::abs(c.g - 0x5a) < 12 && std::abs(c.b - 0x8c) < 12;
        });
        ASSERT_LE(button[0], button[2]) << "no button";
        EXPECT_LT(status[2], button[0]) << "the status runs into the button or past the window";
    }

    // The game screen kept to the frame limit the modules set.
    int seconds = 0;
    for(const std::string& line : log.lines()) {
        int fps = 0, limit = 0;
        if(std::sscanf(line.c_str(), "fps %d max %d", &fps, &limit) != 2)
            continue;
        ++seconds;
        ASSERT_GT(limit, 0) << "no frame limit";
        EXPECT_LE(fps, pacedFrames(limit)) << line;
    }
    EXPECT_GE(seconds, 3) << "the game screen was shown for a few seconds";

    // How the screens look, from the pixels. The fields' text keeps off their left border (the
    // server field starts at x 248 in the centred start window, its border one pixel wide).
    ASSERT_TRUE(start);
    const auto light = [](Image& shot) {
        return [&shot](int x, int y) {
            const Rgb c = pixelAt(shot, x, y);
            return c.r + c.g + c.b > 450;
        };
    };
    const auto serverText = extentOf(*start, {249, 243, 320, 260}, light(*start));
    EXPECT_GE(serverText[0], 252) << "the text touches the field's border";
    ASSERT_TRUE(game);
    // The map fills its widget but for a one-pixel frame: no black strip above or below it.
    for(const int y : {1, MapArea[3] - 1}) {
        int black = 0;
        for(int x = 1; x < MapArea[2]; ++x)
            black += pixelAt(*game, x, y).r + pixelAt(*game, x, y).g + pixelAt(*game, x, y).b < 30;
        EXPECT_LT(black, MapArea[2] / 10) << "row " << y;
    }
    // Console lines start at the left, after the padding.
    const auto welcome = extentOf(*game, ConsoleLines, light(*game));
    EXPECT_LE(welcome[0], 10) << "the console line is not left-aligned";
    // The speech bubble (the yellow of said lines; the flowers' yellow hearts lie among red
    // petals) stands above the speaker's name (the green of full health), not over it.
    ASSERT_TRUE(said);
    const auto yellow = [&](int x, int y) {
        const Rgb c = pixelAt(*said, x, y);
        return c.r > 200 && c.g > 200 && c.b < 80;
    };
    const auto red = [&](int x, int y) {
        const Rgb c = pixelAt(*said, std::clamp(x, 0, MapArea[2]), std::clamp(y, 0, MapArea[3]));
        return c.r > 170 && c.g < 90 && c.b < 90;
    };
    const auto bubble = extentOf(*said, MapArea, [&](int x, int y) {
        if(!yellow(x, y))
            return false;
        for(int dy = -4; dy <= 4; ++dy)
            for(int dx = -4; dx <= 4; ++dx)
                if(red(x + dx, y + dy))
                    return false;
        return true;
    });
    ASSERT_LE(bubble[0], bubble[2]) << "no bubble";
    const auto name = extentOf(*said, {bubble[0], 0, bubble[2], MapArea[3]}, [&](int x, int y) {
        const Rgb c = pixelAt(*said, x, y);
        return c.r < 40 && std::abs(c.g - 188) < 30 && c.b < 40;
    });
    ASSERT_LE(name[0], name[2]) << "no name under the bubble";
    EXPECT_LT(bubble[3], name[1]) << "the bubble's last line is drawn over the name";
    // After every step the camera has followed: the player stands in the middle of the map.
    int steps = 0;
    for(const auto& entry : fs::recursive_directory_iterator(user.path())) {
        const std::string name = entry.path().filename().string();
        if(!name.starts_with("playlog-") || name.find("-at-") == std::string::npos)
            continue;
        SCOPED_TRACE(name);
        const ImagePtr shot = Image::loadPNG(readFile(entry.path()));
        ASSERT_TRUE(shot);
        playercentre::expectPlayerCentred(*shot);
        ++steps;
    }
    EXPECT_GE(steps, 1 + std::size(ArrowSteps) + 2 * std::size(NumpadSteps));
    EXPECT_GE(keeper.keep(), 3 + 1 + std::size(ArrowSteps) + 2 * std::size(NumpadSteps));
}

// The start screen refuses a port outside 1 to 65535 with its "host:port" message, and asks no
// one: the login's port is 16-bit, and 99999 would reach port 34463 (its low bits) with the
// account's name and password. The ports at the ends of the range are asked.
TEST(KeyboardPlayTest, TheStartScreenRefusesALoginPortOutsideItsRange)
{
    X11TestDisplay display;
    if(!display.use())
        GTEST_SKIP() << "no Xvfb";
    const std::string refused = "status The server address reads host:port, e.g. 127.0.0.1:7171.";
    struct Case
    {
        std::string server;
        // Where a login would arrive: the port itself, or the low bits of one past the range.
        uint16_t listen;
        std::string status;
        bool asked;
    };
    const Case cases[] = {
        {"127.0.0.1:99999", 34463, refused, false},
        {"127.0.0.1:65536", 0, refused, false},
        {"127.0.0.1:0", 0, refused, false},
        {"127.0.0.1:65535", 65535, "status Logging in...", true},
        {"127.0.0.1:1", 0, "status Failed to connect to server (HTTP). Check the address and port.", false},
    };
    // The login is asked once the game's assets have loaded.
    TempDir assets;
    worldserver::writeWorldAssets(assets.path());
    for(const Case& c : cases) {
        SCOPED_TRACE(c.server);
        // The port may be taken on this machine; the status is judged all the same.
        std::optional<nettest::LoopbackPeer> listener;
        if(c.listen != 0) {
            try {
                listener.emplace(c.listen);
            } catch(const std::runtime_error&) {
            }
        }
        TempDir user;
        ProcessOptions options;
        options.environment = {"KORVO_BUILD_DIR=" + fs::path(KORVO_PROGRAM).parent_path().string(), "KORVO_SKIP_BUILD=1",
                               "KORVO_PLAYLOG=1", "KORVO_SERVER=" + c.server, "KORVO_ASSETS=" + assets.str(), "ALSOFT_DRIVERS=null"};
        options.timeoutSeconds = 120;
        ChildProcess program("/bin/bash", {std::string(KORVO_SOURCE_DIR) + "/tools/run.sh", "--user-dir=" + user.str()}, options);
        // With a login service named, run.sh has become the program.
        const auto close = [&] {
            ::kill(program.pid(), SIGTERM);
            return program.wait();
        };
        PlayLog log(user.path());
        if(!log.waitFor("screen start")) {
            const ProcessResult ended = close();
            FAIL() << ended.out << ended.err;
        }
        xdotool({"search", "--sync", "--onlyvisible", "--name", ".", "windowfocus", "--sync"});
        xdotool({"key", "Return"});
        const bool shown = log.waitFor(c.status);
        // A login goes out at once after the status; a second is ample for it to connect.
        const bool connected = listener && listener->accept(std::chrono::seconds(c.asked ? 10 : 1));
        const ProcessResult ended = close();
        EXPECT_TRUE(shown) << ended.out << ended.err;
        if(listener) {
            EXPECT_EQ(connected, c.asked);
        }
        EXPECT_EQ(ended.exitCode, 0) << ended.out << ended.err;
    }
}
