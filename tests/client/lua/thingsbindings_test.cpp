#include <gtest/gtest.h>

#include "client/things/assetversion.h"
#include "client/lua/gamebindings.h"
#include "client/lua/thingsbindings.h"
#include "client/lua/creaturebindings.h"
#include "client/lua/tilebindings.h"
#include "client/things/thingtypemanager.h"
#include "client/things/support/assettestenv.h"
#include "client/things/support/datwriter.h"

using namespace assetgen;

namespace {

class ThingsLuaTest : public AssetTest
{
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        registerThingsLuaInterface();
        registerTileLuaInterface();
        registerCreatureLuaInterface();
        registerGameLuaInterface();
        g_things.init();
    }
    void TearDown() override
    {
        g_things.unload();
        AssetTest::TearDown();
    }
};

} // namespace

TEST_F(ThingsLuaTest, ThingTypesAndTheirTables)
{
    runLua(R"(
        local fresh = ThingType.create()
        local light = fresh:getLight()
        result = string.format("%d %d %d %d %s", fresh:getCategory(), light.color, light.intensity,
                               fresh:getAnimationPhases(), tostring(fresh:isGround()))
    )");
    EXPECT_EQ(luaGlobalString("result"), "4 215 0 0 false");

    std::array<std::vector<DatThing>, 4> things;
    things[0] = {DatThing{}.attr(34, ByteWriter{}.u16(2).u16(3031).u16(3035).str("coin").u16(5).u16(9).bytes).attr(5)};
    write("things.dat", writeDat(1, things, DatLayout{}));
    AssetVersion version;
    version.clientVersion = 1100;
    ASSERT_TRUE(g_things.loadDat("/things", version));
    runLua(R"(
        local coin = g_things.getThingType(100, 0)
        local market = coin:getMarketData()
        result = string.format("%d %s %s %d %d %d %d %d %d", coin:getId(), tostring(coin:isStackable()), market.name,
                               market.category, market.tradeAs, market.showAs, market.restrictVocation,
                               market.requiredLevel, #g_things.getThingTypes(0))
        stackable = #g_things.findThingTypeByAttr(5, 0)
        ok, failure = pcall(g_things.getThingTypes, 4)
    )");
    EXPECT_EQ(luaGlobalString("result"), "100 true coin 2 3031 3035 5 9 101");
    EXPECT_EQ(luaGlobalString("stackable"), "1");
    EXPECT_NE(luaGlobalString("failure").find("invalid thing type category 4"), std::string::npos);
}

TEST_F(ThingsLuaTest, SpriteSingletons)
{
    runLua(R"(
        result = string.format("%s %d %d %s", tostring(g_sprites.loadSpr("/none")), g_sprites.getSpritesCount(),
                               g_sprites.getSprSignature(), tostring(g_spriteAppearances.saveSpriteToFile(5, "/x.png")))
    )");
    EXPECT_EQ(luaGlobalString("result"), "false 0 0 false");
}

TEST_F(ThingsLuaTest, HdTexturesItemsAndTiles)
{
    std::array<std::vector<DatThing>, 4> things;
    things[0] = {DatThing{}.attr(0, ByteWriter{}.u16(150).bytes), DatThing{}};
    write("things.dat", writeDat(1, things, DatLayout{}));
    AssetVersion version;
    version.clientVersion = 1100;
    ASSERT_TRUE(g_things.loadDat("/things", version));
    runLua(R"(
        g_things.setHdTexture(4, 100, "/none.png", 1)
        g_things.clearHdTextures()
        local ground = Item.create(100)
        local item = Item.create(101)
        item:setMarked("#ff0000")
        result = string.format("%s %s %s %d %d %s %s", tostring(g_things.isHdDirectional()), tostring(ground:isGround()),
                               tostring(item:isGround()), ground:getStackPriority(), item:getStackPriority(),
                               tostring(item:isMarked()), tostring(item:isItem()))
    )");
    EXPECT_EQ(luaGlobalString("result"), "true true false 0 5 true true");
}
