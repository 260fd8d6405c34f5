#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "foundation/zrml/configmanager.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/dispatch/threadpool.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/painter/graphics.h"
#include "graphics/image/image.h"
#include "graphics/support/applicationfixture.h"

namespace {

constexpr Size MapSize(400, 300);

// A client online on a map: the map is recorded on the processing thread, the interface on a
// pool worker, and both are replayed by the main loop.
class MapClient : public ApplicationDrawEvents
{
public:
    void preLoad() override {}
    void draw(DrawPoolType type) override
    {
        if(std::this_thread::get_id() == mainThread)
            recordedOnMainThread = true;
        if(type == DrawPoolType::MAP) {
            g_drawPool.preDraw(DrawPoolType::MAP, [] {
                g_drawPool.addFilledRect(Rect(Point(0, 0), MapSize), Color::blue);
                g_drawPool.addFilledRect(Rect(100, 100, 50, 50), Color::green);
            }, nullptr, Rect(Point(0, 0), MapSize));
            ++mapFrames;
        } else if(type == DrawPoolType::FOREGROUND) {
            g_drawPool.preDraw(DrawPoolType::FOREGROUND, [] { g_drawPool.addFilledRect(Rect(20, 20, 40, 40), Color::red); });
            ++foregroundFrames;
        }
    }
    bool canDraw(DrawPoolType type) const override
    {
        if(type == DrawPoolType::MAP)
            return true;
        return type == DrawPoolType::FOREGROUND && g_drawPool.get(type)->canRepaint();
    }
    bool isLoadingAsyncTexture() override { return false; }
    bool isUsingProtobuf() override { return false; }
    void onLoadingAsyncTextureChanged(bool) override {}
    void doMapScreenshot(std::string fileName) override
    {
        g_drawPool.get(DrawPoolType::MAP)->getFrameBuffer()->doScreenshot(fileName, 96, 96);
    }

    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> mapFrames{0};
    std::atomic<int> foregroundFrames{0};
    std::atomic<bool> recordedOnMainThread{false};
};

std::vector<int> rgba(const ImagePtr& image, int x, int y)
{
    const uint8_t* p = image->getPixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

class DrawPoolAppTest : public ApplicationFixture
{
protected:
    void SetUp() override
    {
        startApplication(client);
        if(!started())
            return;
        // a small map atlas: the default takes the card's largest texture
        g_drawPool.terminate();
        g_configs.applyPublicConfig("config.ini", "[graphics]\nmapAtlasSize=1024\n");
        g_drawPool.init();
        g_app.resize(g_graphics.getViewportSize());
        g_drawPool.get(DrawPoolType::MAP)->resize(MapSize);
    }

    std::shared_ptr<MapClient> client = std::make_shared<MapClient>();
};

TEST_F(DrawPoolAppTest, FramesRecordedOffTheMainThreadReachTheScreenAndTheMapScreenshot)
{
    if(!started())
        return;
    std::thread stopper([this] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while(std::chrono::steady_clock::now() < deadline &&
              (client->mapFrames < 5 || client->foregroundFrames < 1 || g_drawPool.get(DrawPoolType::MAP)->hasFrame() ||
               g_drawPool.get(DrawPoolType::FOREGROUND)->hasFrame()))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        g_dispatcher.addEvent([] { g_app.exit(); });
    });
    g_app.run();
    stopper.join();
    ASSERT_GE(client->mapFrames, 5);
    EXPECT_FALSE(client->recordedOnMainThread);
    // an unchanged map publishes nothing: only the first frame was replayed into its frame buffer
    EXPECT_FALSE(g_drawPool.get(DrawPoolType::MAP)->hasFrame());

    // the frame buffers still hold the pictures: put them on the screen once more and take both shots
    g_drawPool.draw();
    g_app.doScreenshot("screen.png");
    g_app.doMapScreenshot("screenshot_map.png");
    g_threadPool->wait();

    const ImagePtr screen = Image::loadPNG(g_resources.readFileContents("/screen.png"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(rgba(screen, 30, 30), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(rgba(screen, 200, 50), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(rgba(screen, 120, 120), (std::vector<int>{0, 255, 0, 255}));

    // the shot leaves out a third of the margins at the left and top, two thirds at the right and bottom
    const ImagePtr map = Image::loadPNG(g_resources.readFileContents("/screenshot_map.png"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getSize(), Size(304, 204));
    EXPECT_EQ(rgba(map, 0, 0), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(rgba(map, 100 - 32, 100 - 32), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(rgba(map, 149 - 32, 149 - 32), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(rgba(map, 150 - 32, 150 - 32), (std::vector<int>{0, 0, 255, 255}));
}

} // namespace
