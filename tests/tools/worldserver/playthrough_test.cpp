#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <vector>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "graphics/image/image.h"
#include "support/goldenimage.h"
#include "support/process.h"
#include "support/tempdir.h"
#include "tools/worldserver/support/playercentre.h"

namespace fs = std::filesystem;

namespace {

// The screenshots of the bundled modules' automatic run, in order.
const char* const Steps[] = {"start", "characters", "game", "east", "south", "southeast", "said", "loggedout"};
// Software rendering of the same frame differs by a few levels at most.
constexpr int Tolerance = 8;

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path findFile(const fs::path& dir, const std::string& name)
{
    for(const auto& entry : fs::recursive_directory_iterator(dir))
        if(entry.path().filename() == name)
            return entry.path();
    return {};
}

// The start screen shows the login service's port, which the system chooses: its field is
// painted over before the comparison.
void maskServerField(Image& shot)
{
    for(int y = 240; y < 265 && y < shot.getHeight(); ++y)
        for(int x = 247; x < 553 && x < shot.getWidth(); ++x)
            std::fill_n(shot.getPixelData() + (std::size_t(y) * shot.getWidth() + x) * shot.getBpp(), shot.getBpp(), 0);
}

} // namespace

// The README's run command, scripted: the local world starts beside the program, whose bundled
// modules log in, show the map with the player, walk three steps (one diagonal), say a line that
// the console shows, log out and end the program.
TEST(PlaythroughTest, TheRunCommandLogsInWalksTalksAndLogsOut)
{
    if(!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    TempDir user;
    ProcessOptions options;
    options.environment = {"KORVO_BUILD_DIR=" + fs::path(KORVO_PROGRAM).parent_path().string(), "KORVO_SKIP_BUILD=1",
                           "KORVO_AUTOPLAY=1", "KORVO_SERVER=", "LIBGL_ALWAYS_SOFTWARE=1", "ALSOFT_DRIVERS=null"};
    options.timeoutSeconds = 120;
    const ProcessResult result =
        runProcess("/bin/bash", {std::string(KORVO_SOURCE_DIR) + "/tools/run.sh", "--user-dir=" + user.str()}, options);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("autoplay: done"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("autoplay failed"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("run.sh: local world at 127.0.0.1:"), std::string::npos) << result.out;

    // The screenshots stay in the build's test directory for a look after the run.
    const fs::path kept = fs::path(KORVO_TEST_BINARY_DIR) / "tools/worldserver/playthrough";
    fs::create_directories(kept);
    int number = 0;
    for(const std::string step : Steps) {
        SCOPED_TRACE(step);
        const std::string name = "autoplay-" + std::to_string(++number) + "-" + step + ".png";
        const fs::path file = findFile(user.path(), name);
        ASSERT_FALSE(file.empty()) << name << " was not taken";
        fs::copy_file(file, kept / name, fs::copy_options::overwrite_existing);
        const ImagePtr shot = Image::loadPNG(readFile(file));
        ASSERT_TRUE(shot);
        if(step == "start") {
            // The run hides text cursors before a step settles: the focused account field
            // shows no white cursor over its left border.
            ASSERT_GT(shot->getHeight(), 296);
            EXPECT_LT(shot->getPixel(248, 296)[0], 200) << "a text cursor in the account field";
        }
        if(step == "start" || step == "loggedout")
            maskServerField(*shot);
        if(step != "start" && step != "characters" && step != "loggedout")
            playercentre::expectPlayerCentred(*shot);
        EXPECT_TRUE(golden::matches(*shot, "tests/tools/worldserver/golden/" + step + ".png", Tolerance));
    }
}
