/*
 * Checks how zrml definitions change thing types already loaded from a generated set of
 * appearances. The fixture builds and loads a few item and creature types; a test then writes a
 * definitions text, loads it through g_things and reads back the changed types or the logged
 * errors. A load reports its outcome twice, as a bool and as a log line, and the tests on failures
 * look at both.
 */
#include <gtest/gtest.h>

#include "client/lua/thingsbindings.h"
#include "support/appearancetest.h"

using namespace assetgen;
using namespace Krv;

namespace {

class ZrmlThingsTest : public AppearanceTest
{
protected:
    void SetUp() override
    {
        AppearanceTest::SetUp();
        addAppearance(*appearances.mutable_object(), 100, 1);
        // Starts out as a full bank, so that "full-ground: false" in the first test has something
        // to switch off.
        addAppearance(*appearances.mutable_object(), 101, 2).mutable_flags()->set_fullbank(true);
        addAppearance(*appearances.mutable_outfit(), 5, 3);
        ASSERT_TRUE(load());
    }
    bool loadDefinitions(const std::string& text)
    {
        // The name carries the extension here but not in the load call; the loader adds it, as the
        // logged '/things.zrml' shows.
        write("things.zrml", text);
        return g_things.loadZrml("/things");
    }
};

} // namespace

TEST_F(ZrmlThingsTest, OverridesApplyToLoadedTypes)
{
    // The unknown key "other" is passed over without failing the load or logging an error. Id 5 is
    // looked up among the creatures because it stands under that heading.
    ASSERT_TRUE(loadDefinitions("items\n"
                                "  100\n"
                                "    opacity: 0.5\n"
                                "    image: /images/sword.png\n"
                                "    full-ground: true\n"
                                "    other: ignored\n"
                                "  101\n"
                                "    full-ground: false\n"
                                "creatures\n"
                                "  5\n"
                                "    opacity: 0.25\n"));
    EXPECT_FLOAT_EQ(type(100).getOpacity(), 0.5f);
    EXPECT_EQ(type(100).getCustomImage(), "/images/sword.png");
    EXPECT_TRUE(type(100).isFullGround());
    EXPECT_FALSE(type(101).isFullGround());
    EXPECT_FLOAT_EQ(type(5, ThingCategoryCreature).getOpacity(), 0.25f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ZrmlThingsTest, BadDefinitionsLogTheirFailure)
{
    // Each text fails at a different stage: the category name, the cast of the id, the lookup of
    // the type, or the cast of a value. So 70000 is refused at the cast, while 50 casts well and
    // fails only because no such item was loaded.
    const struct
    {
        const char* text;
        const char* failure;
    } cases[] = {
        {"monsters\n  100\n    opacity: 0.5\n", "not a valid thing category"},
        {"items\n  100a\n    opacity: 0.5\n", "failed to cast value"},
        {"items\n  70000\n    opacity: 0.5\n", "failed to cast value"},
        {"items\n  50\n    opacity: 0.5\n", "thing not found"},
        {"items\n  100\n    full-ground: yes\n", "failed to cast node value 'yes'"},
        {"items\n  100\n    opacity: much\n", "failed to cast node value 'much'"},
    };
    for(const auto& bad : cases) {
        SCOPED_TRACE(bad.text);
        EXPECT_FALSE(loadDefinitions(bad.text));
        // Must be an ASSERT, since back() on an empty list is undefined.
        ASSERT_FALSE(errors().empty());
        const std::string line = errors().back();
        EXPECT_TRUE(line.starts_with("Failed to read dat zrml '/things.zrml': ")) << line;
        EXPECT_NE(line.find(bad.failure), std::string::npos) << line;
    }

    // An id beyond the list is logged as invalid first; the null type takes nothing.
    EXPECT_FALSE(loadDefinitions("items\n  3000\n    opacity: 0.5\n"));
    // The last two lines belong to this load: the lookup's own message, then the failure of the
    // whole file.
    const auto lines = errors();
    EXPECT_EQ(lines[lines.size() - 2], "Invalid thing type client id 3000 in category 0");
    EXPECT_NE(lines.back().find("thing not found"), std::string::npos);
    EXPECT_FLOAT_EQ(g_things.getNullThingType()->getOpacity(), 1.0f);
    // Still the default, so none of the failed loads above, "opacity: much" included, left a value
    // behind.
    EXPECT_FLOAT_EQ(type(100).getOpacity(), 1.0f);

    EXPECT_FALSE(g_things.loadZrml("/missing"));
    const std::string missing = errors().back();
    EXPECT_TRUE(missing.starts_with("Failed to read dat zrml '/missing.zrml': unable to open file")) << missing;
    EXPECT_FALSE(missing.ends_with("'")) << missing; // the reason closes the line, as for the dat file
}

TEST_F(ZrmlThingsTest, ScriptsLoadDefinitionsAndProficiencyItems)
{
    // Has to come before the script, which reaches g_things only through these bindings.
    registerThingsLuaInterface();
    write("things.zrml", "items\n  100\n    opacity: 0.5\n");
    runLua(R"(
        result = tostring(g_things.loadZrml("/things")) .. " " .. tostring(g_things.loadZrml("/none")) .. " "
                 .. #g_things.getProficiencyThings()
    )");
    // A missing file comes back to the script as false rather than as a Lua error, which would
    // have ended the chunk before result was set.
    EXPECT_EQ(luaGlobalString("result"), "true false 0");
    EXPECT_FLOAT_EQ(type(100).getOpacity(), 0.5f);
}
