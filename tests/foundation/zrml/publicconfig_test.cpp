#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "foundation/zrml/configmanager.h"
#include "foundation/resources/resourcemanager.h"
#include "support/logsince.h"
#include "support/tempdir.h"

namespace {

class PublicConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(dir.path().string()));
    }
    void TearDown() override { g_resources.terminate(); }

    PublicConfig loaded(const std::string& text)
    {
        dir.write("config.ini", text);
        ConfigManager configs;
        configs.loadPublicConfig("/config.ini");
        return configs.getPublicConfig();
    }

    TempDir dir;
};

TEST_F(PublicConfigTest, AtlasSizes)
{
    struct Case
    {
        const char* text;
        uint16_t max, map, foreground;
    };
    const Case cases[] = {
        {"[graphics]\nmaxAtlasSize = 1024\n", 2048, 0, 2048},
        {"[graphics]\nmaxAtlasSize = 4096\n", 4096, 0, 2048},
        {"[graphics]\n", 8192, 0, 2048},
        {"[graphics]\nmapAtlasSize=0x800\nforegroundAtlasSize = 010\n", 8192, 2048, 8},
        {"[graphics]\nmaxAtlasSize = 100000\nmapAtlasSize = -5\n", 65535, 0, 2048},
        {"[graphics]\nmapAtlasSize = big\nforegroundAtlasSize = 512px\n", 8192, 0, 512},
        {"[GRAPHICS]\nMAXATLASSIZE = 4096\n", 4096, 0, 2048},
        {"[graphics]\nnot a key line\nmaxAtlasSize = 4096\n", 4096, 0, 2048},
        {"[other]\nmaxAtlasSize = 4096\n", 8192, 0, 2048},
    };
    for(const Case& c : cases) {
        const PublicConfig config = loaded(c.text);
        EXPECT_EQ(config.maxAtlasSize, c.max) << c.text;
        EXPECT_EQ(config.mapAtlasSize, c.map) << c.text;
        EXPECT_EQ(config.foregroundAtlasSize, c.foreground) << c.text;
    }
}

TEST_F(PublicConfigTest, FontNames)
{
    const PublicConfig config = loaded("[font]\nwidget = verdana-11px\nstatic-text = a\nanimated-text = b\n"
                                       "creature-text = c\nitem-count = d\n");
    EXPECT_EQ(config.widgetFont, "verdana-11px");
    EXPECT_EQ(config.staticTextFont, "a");
    EXPECT_EQ(config.animatedTextFont, "b");
    EXPECT_EQ(config.creatureTextFont, "c");
    EXPECT_EQ(config.itemCountFont, "d");
    EXPECT_EQ(loaded("[graphics]\n").widgetFont, "");
}

// The file is optional: only one that is there and cannot be read is reported.
TEST_F(PublicConfigTest, AMissingOrUnreadableFileKeepsTheDefaults)
{
    std::filesystem::create_directories(dir.path() / "folder.ini");
    const struct
    {
        const char* file;
        int errors;
    } cases[] = {{"/missing.ini", 0}, {"/folder.ini", 1}};
    for(const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ConfigManager configs;
        const auto logged = loggedDuring([&] { configs.loadPublicConfig(c.file); });
        EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                                [](const std::string& line) { return line.starts_with("Failed to parse public config"); }),
                  c.errors);
        EXPECT_EQ(logged.size(), std::size_t(c.errors)) << (logged.empty() ? "" : logged.front());
        EXPECT_EQ(configs.getPublicConfig().maxAtlasSize, 8192);
        EXPECT_EQ(configs.getPublicConfig().mapAtlasSize, 0);
        EXPECT_EQ(configs.getPublicConfig().foregroundAtlasSize, 2048);
        EXPECT_EQ(configs.getPublicConfig().widgetFont, "");
    }
}

} // namespace
