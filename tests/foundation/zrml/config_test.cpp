#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/zrml/configmanager.h"
#include "foundation/resources/resourcemanager.h"
#include "support/logsince.h"
#include "support/tempdir.h"

namespace {

// A write directory that is also the only search path, as for a user's settings.
class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.setWriteDir(dir.path().string()));
        ASSERT_TRUE(g_resources.addSearchPath(dir.path().string()));
        configs.init();
    }
    void TearDown() override { g_resources.terminate(); }

    std::string read(const std::string& name) const
    {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempDir dir;
    ConfigManager configs;
};

TEST_F(ConfigTest, ValuesListsAndNodesSurviveASaveAndReload)
{
    Config config;
    EXPECT_FALSE(config.load("/settings.zrml"));
    config.setValue("name", "Knight");
    config.setValue("spaced", "  two words  ");
    config.setValue("tilde", "~");
    config.setValue("reference", "$home");
    config.setValue("lines", "first\nsecond\n");
    config.setList("recent", {"a", "[b]", "", "c: d"});
    const ZRMLNodePtr window = ZRMLNode::create("ignored", true);
    window->writeAt("size", Size(800, 600));
    window->writeAt("title", "Main: window");
    config.setNode("window", window);
    ASSERT_TRUE(config.save());

    Config again;
    ASSERT_TRUE(again.load("/settings.zrml"));
    EXPECT_EQ(again.getValue("name"), "Knight");
    EXPECT_EQ(again.getValue("spaced"), "  two words  ");
    EXPECT_EQ(again.getValue("tilde"), "~");
    EXPECT_EQ(again.getValue("reference"), "$home");
    EXPECT_EQ(again.getValue("lines"), "first\nsecond\n");
    EXPECT_EQ(again.getList("recent"), (std::vector<std::string>{"a", "[b]", "", "c: d"}));
    ASSERT_NE(again.getNode("window"), nullptr);
    EXPECT_EQ(again.getNode("window")->valueAt<Size>("size"), Size(800, 600));
    EXPECT_EQ(again.getNode("window")->valueAt<std::string>("title"), "Main: window");
    EXPECT_EQ(again.getNodeSize("window"), 2);
    EXPECT_EQ(again.getValue("missing"), "");
    EXPECT_EQ(again.getNodeSize("missing"), 0);
}

TEST_F(ConfigTest, KeysAreFirstNodesOfTheirTag)
{
    dir.write("dup.zrml", "k\nother: 1\nk\nq: \"quoted \\\"x\\\"\"\ns: 'single'\n");
    Config config;
    ASSERT_TRUE(config.load("/dup.zrml"));
    EXPECT_EQ(config.getValue("q"), "quoted \"x\"");
    EXPECT_EQ(config.getValue("s"), "'single'");

    config.remove("k");
    EXPECT_TRUE(config.exists("k")); // only the first went
    config.setValue("k", "v");
    EXPECT_EQ(config.getDocument()->emit(), "other: 1\nk: v\nq: quoted \"x\"\ns: 'single'\n");

    Config twice;
    ASSERT_TRUE(twice.load("/dup.zrml"));
    twice.setValue("k", "v");
    EXPECT_EQ(twice.getDocument()->atIndex(0)->tag(), "k"); // in the place of the first
    EXPECT_EQ(twice.getDocument()->size(), 4);

    twice.setValue("k", "");
    EXPECT_FALSE(twice.exists("k"));
    twice.setList("l", {});
    EXPECT_FALSE(twice.exists("l"));
    EXPECT_TRUE(twice.getList("l").empty());
}

TEST_F(ConfigTest, NodesMergeAndDefaultsAreSavedAtOnce)
{
    Config config;
    config.load("/nodes.zrml");
    const ZRMLNodePtr defaults = ZRMLNode::create("d", true);
    defaults->writeAt("volume", 5);
    EXPECT_EQ(config.getOrCreateNode("audio", nullptr), nullptr);
    EXPECT_EQ(config.getOrCreateNode("audio", defaults), defaults);
    EXPECT_EQ(read("nodes.zrml"), "audio:\n  volume: 5\n");
    EXPECT_NE(config.getOrCreateNode("audio", defaults), defaults); // now the stored node

    const ZRMLNodePtr more = ZRMLNode::create("m", true);
    more->writeAt("volume", 7);
    more->writeAt("muted", false);
    config.mergeNode("audio", more);
    EXPECT_EQ(config.getNode("audio")->valueAt<int>("volume"), 7);
    EXPECT_EQ(config.getNode("audio")->valueAt<bool>("muted"), false);

    config.clear();
    EXPECT_FALSE(config.exists("audio"));
}

TEST_F(ConfigTest, KeysThatCannotBeSavedAreRefused)
{
    Config config;
    const auto logged = loggedDuring([&] { config.setValue("a: b", "x"); });
    EXPECT_FALSE(config.exists("a: b"));
    EXPECT_EQ(logged, std::vector<std::string>{"Configuration key 'a: b' cannot be saved and is refused"});
    config.setList("-x", {"1"});
    EXPECT_FALSE(config.exists("-x"));
}

TEST_F(ConfigTest, ATreeThatCannotBeWrittenLeavesTheFileAlone)
{
    dir.write("kept.zrml", "a: 1\n");
    const ZRMLDocumentPtr document = ZRMLDocument::parse("/kept.zrml");
    document->at("a")->writeAt("bad: tag", 2);
    const auto logged = loggedDuring([&] { EXPECT_FALSE(document->save("/kept.zrml")); });
    EXPECT_EQ(logged, std::vector<std::string>{"Unable to save '/kept.zrml': ZRML error: tag 'bad: tag' cannot be "
                                               "written as ZRML"});
    EXPECT_EQ(read("kept.zrml"), "a: 1\n");
}

TEST_F(ConfigTest, ManagerListsConfigsByName)
{
    const auto logged = loggedDuring([&] { EXPECT_EQ(configs.load(""), nullptr); });
    EXPECT_EQ(logged, std::vector<std::string>{"Must provide a configuration file to load."});
    EXPECT_EQ(configs.load("/none.zrml"), nullptr);
    EXPECT_EQ(configs.get("/none.zrml"), nullptr);

    const ConfigPtr created = configs.create("/new.zrml");
    EXPECT_EQ(read("new.zrml"), "\n");
    EXPECT_EQ(configs.create("/new.zrml"), created);
    EXPECT_EQ(configs.get("/new.zrml"), created);

    dir.write("x.zrml", "a: 1\n");
    const ConfigPtr loaded = configs.load("/x.zrml");
    ASSERT_NE(loaded, nullptr);
    dir.write("x.zrml", "a: 2\n");
    EXPECT_EQ(configs.load("/x.zrml"), loaded); // not read again
    EXPECT_EQ(loaded->getValue("a"), "1");

    EXPECT_TRUE(configs.unload("/x.zrml"));
    EXPECT_FALSE(configs.unload("/x.zrml"));
    EXPECT_EQ(loaded->getFileName(), "");
    EXPECT_FALSE(loaded->exists("a")); // acts as an empty config
    loaded->setValue("b", "1");
    EXPECT_FALSE(loaded->save());

    const ConfigPtr nameless = configs.create("");
    ASSERT_NE(nameless, nullptr);
    EXPECT_EQ(configs.get(""), nameless);
}

TEST_F(ConfigTest, SettingsAreSavedAtExit)
{
    EXPECT_EQ(configs.loadSettings("/settings.zrml"), nullptr);
    configs.getSettings()->setValue("volume", "7");
    configs.terminate();
    EXPECT_EQ(read("settings.zrml"), "volume: 7\n");
    EXPECT_EQ(configs.getSettings(), nullptr);

    configs.init();
    const ConfigPtr settings = configs.loadSettings("/settings.zrml");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getValue("volume"), "7");
}

TEST_F(ConfigTest, DamagedSettingsSurviveAStartAndAnExit)
{
    const std::string damaged = "volume: 7\n   odd: indentation\n";
    dir.write("settings.zrml", damaged);
    std::vector<std::string> logged;
    logged = loggedDuring([&] { EXPECT_EQ(configs.loadSettings("/settings.zrml"), nullptr); });
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "Unable to parse configuration file '/settings.zrml': ZRML error in '/settings.zrml' at "
                         "line 2: must indent every 2 spaces");
    EXPECT_EQ(logged[1], "Configuration file '/settings.zrml' is damaged; its contents were kept in "
                         "'/settings.zrml.bak'");

    configs.getSettings()->setValue("fresh", "1");
    configs.terminate();
    EXPECT_EQ(read("settings.zrml.bak"), damaged);
    EXPECT_EQ(read("settings.zrml"), "fresh: 1\n");

    // create() of a damaged file keeps it the same way before writing the empty document.
    dir.write("other.zrml", "\tbad\n");
    configs.init();
    ASSERT_NE(configs.create("/other.zrml"), nullptr);
    EXPECT_EQ(read("other.zrml.bak"), "\tbad\n");
    EXPECT_EQ(read("other.zrml"), "\n");
}

TEST_F(ConfigTest, DamagedSettingsThatCannotBeKeptAreNotOverwritten)
{
    const std::string damaged = "\tbad\n";
    dir.write("settings.zrml", damaged);
    std::filesystem::create_directory(dir / "settings.zrml.bak"); // the copy cannot be written
    EXPECT_EQ(configs.loadSettings("/settings.zrml"), nullptr);
    configs.getSettings()->setValue("fresh", "1");
    configs.terminate();
    EXPECT_EQ(read("settings.zrml"), damaged);
}

} // namespace
