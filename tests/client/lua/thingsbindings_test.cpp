/*
 * Runs scripts against the bindings for things, tiles, creatures and the game, over small thing
 * catalogues made for each test. A test describes its things by category, loadThings() writes them
 * to a file and loads it, and the script leaves its findings in Lua globals that C++ then reads as
 * text. Position decides a thing's id: the first one in category 0 is 100, and the first in
 * category 1 is 1. A catalogue must be loaded before the script that names its ids.
 */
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
        // The classes and singletons must be registered before a script names them, so this
        // happens ahead of every test body.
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
    // Writes the catalogue of these things for client version 1100 and loads it.
    bool loadThings(const std::array<std::vector<DatThing>, 4>& things) const
    {
        // Written with its extension but loaded below by the bare name "/things".
        write("things.dat", writeDat(1, things, DatLayout{}));
        AssetVersion version;
        version.clientVersion = 1100;
        return g_things.loadDat("/things", version);
    }
};

} // namespace

TEST_F(ThingsLuaTest, ThingTypesAndTheirTables)
{
    // A type made without a catalogue has category 4, one past the last real category, 3, and a
    // light of colour 215 with intensity 0.
    runLua(R"(
        local fresh = ThingType.create()
        local light = fresh:getLight()
        result = string.format("%d %d %d %d %s", fresh:getCategory(), light.color, light.intensity,
                               fresh:getAnimationPhases(), tostring(fresh:isGround()))
    )");
    EXPECT_EQ(luaGlobalString("result"), "4 215 0 0 false");

    std::array<std::vector<DatThing>, 4> things;
    // The market attribute is a run of fields whose order matters: category 2, tradeAs 3031,
    // showAs 3035, the name, restrictVocation 5 and requiredLevel 9. Attribute 5 has no data and
    // makes the thing stackable.
    things[0] = {DatThing{}.attr(34, ByteWriter{}.u16(2).u16(3031).u16(3035).str("coin").u16(5).u16(9).bytes).attr(5)};
    ASSERT_TRUE(loadThings(things));
    runLua(R"(
        local coin = g_things.getThingType(100, 0)
        local market = coin:getMarketData()
        result = string.format("%d %s %s %d %d %d %d %d %d", coin:getId(), tostring(coin:isStackable()), market.name,
                               market.category, market.tradeAs, market.showAs, market.restrictVocation,
                               market.requiredLevel, #g_things.getThingTypes(0))
        stackable = #g_things.findThingTypeByAttr(5, 0)
        ok, failure = pcall(g_things.getThingTypes, 4)
    )");
    // The last number is 101 although one thing was written: the list also counts the ids 0 to 99
    // below it.
    EXPECT_EQ(luaGlobalString("result"), "100 true coin 2 3031 3035 5 9 101");
    EXPECT_EQ(luaGlobalString("stackable"), "1");
    EXPECT_NE(luaGlobalString("failure").find("invalid thing type category 4"), std::string::npos);
}

TEST_F(ThingsLuaTest, SpriteSingletons)
{
    // With no sprites loaded, a missing file gives false instead of an error, and the count and
    // signature are 0. The last 0 is a count of results: saveSpriteToFile returns nothing at all,
    // not false.
    runLua(R"(
        result = string.format("%s %d %d %d", tostring(g_sprites.loadSpr("/none")), g_sprites.getSpritesCount(),
                               g_sprites.getSprSignature(), select('#', g_spriteAppearances.saveSpriteToFile(5, "/x.png")))
    )");
    EXPECT_EQ(luaGlobalString("result"), "false 0 0 0");
}

TEST_F(ThingsLuaTest, HdTexturesItemsAndTiles)
{
    std::array<std::vector<DatThing>, 4> things;
    // The two things become items 100 and 101. Attribute 0 with its number makes the first a
    // ground, which the stack priorities below reflect: 0 for the ground, 5 for the other.
    things[0] = {DatThing{}.attr(0, ByteWriter{}.u16(150).bytes), DatThing{}};
    ASSERT_TRUE(loadThings(things));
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

// An id names an item type only as a whole: one past the catalogue, also 65536 above a valid id,
// gives an item of id 0, not the type its low 16 bits would name.
TEST_F(ThingsLuaTest, AnItemIdOutsideTheCatalogueGivesIdZero)
{
    std::array<std::vector<DatThing>, 4> things;
    things[0] = {DatThing{}, DatThing{}};
    ASSERT_TRUE(loadThings(things));
    // 102 is the first id past the catalogue. The last two ids would both become 100 if cut, 65636
    // to 16 bits and 2 ^ 32 + 100 to 32 bits.
    runLua(R"(
        local ids = {}
        for _, id in ipairs({100, 101, 102, 0, -1, 65536 + 100, 2 ^ 32 + 100}) do
            ids[#ids + 1] = Item.create(id):getId()
        end
        result = table.concat(ids, " ")
    )");
    EXPECT_EQ(luaGlobalString("result"), "100 101 0 0 0 0 0");
}

// Marks and highlights come as colour texts; one that does not parse is white, which clears them.
TEST_F(ThingsLuaTest, MarksAndHighlightsTakeColourTexts)
{
    // One item goes through the whole list, so the empty text has to clear the mark left by
    // "#ff0000", and "white" the one left by "red".
    runLua(R"(
        local item = Item.create(0)
        local seen = {}
        for _, color in ipairs({"#ff0000", "", "no colour", "red", "white"}) do
            item:setMarked(color)
            item:setHighlight(color)
            table.insert(seen, tostring(item:isMarked()) .. "/" .. tostring(item:isHighlighted()))
        end
        result = table.concat(seen, " ")
    )");
    EXPECT_EQ(luaGlobalString("result"), "true/true false/false false/false true/true false/false");
}

TEST_F(ThingsLuaTest, AttachedEffectsPaperdollsAndOutfitsFromScripts)
{
    std::array<std::vector<DatThing>, 4> things;
    things[0] = {DatThing{}};
    // Two things in category 1, so that outfit types 1 and 2 both exist.
    things[1] = {DatThing{}, DatThing{}};
    ASSERT_TRUE(loadThings(things));
    runLua(R"(
        g_attachedEffects.registerByThing(1, "aura", 1, 1)
        g_paperdolls.register(1, 2)
        local effect = g_attachedEffects.getById(1)
        effect:setLight({color = 210, intensity = 3})
        local lightError = select(2, pcall(effect.setLight, effect, 5))
        effect:setSpeed(3.0)
        local paperdoll = g_paperdolls.getById(1)
        paperdoll:setAddons(3)
        result = string.format("%s %s %s %.2f %s %s", tostring(effect ~= g_attachedEffects.getById(1)),
                               tostring(paperdoll == g_paperdolls.getById(1)), tostring(lightError ~= nil),
                               effect:getSpeed(), tostring(paperdoll:hasAddon(2)), tostring(paperdoll:hasAddon(4)))

        local creature = Creature.create()
        local detached = 0
        function AttachedEffect:onDetach() detached = detached + 1 end
        creature:attachEffect(g_attachedEffects.getById(1))
        creature:clearAttachedEffects(true)
        creature:attachEffect(g_attachedEffects.getById(1))
        creature:clearAttachedEffects()
        detaches = detached .. " " .. #creature:getAttachedEffects()

        local changes = {}
        function Creature:onOutfitChange(outfit) changes[#changes + 1] = outfit.type end
        creature:setOutfit({type = 1})
        creature:setOutfit({type = 2}, true)
        creature:setOutfit({type = 2}, true)
        creature:setOutfit(creature:getOutfit(), true)
        outfits = table.concat(changes, ",") .. " " .. creature:getOutfit().type
    )");
    // getById gives a new effect object on each call but the same paperdoll, so a script's change
    // to a paperdoll is seen by later lookups. Speed 3.0 is held to 2.55, the most that hundredths
    // in a byte can express. Addons 3 is 1 + 2, so addon 2 is present and 4 is not; hasAddon
    // answers with numbers, and since 0 is true in Lua a script must compare the result.
    EXPECT_EQ(luaGlobalString("result"), "true true true 2.55 1 0");
    // Two effects were attached and cleared, but clearAttachedEffects(true) doesn't call onDetach,
    // so the count is 1.
    EXPECT_EQ(luaGlobalString("detaches"), "1 0");
    // onOutfitChange ran once. Type 1 was set without the second argument and didn't call it, and
    // setting an outfit equal to the current one, even the table from getOutfit, isn't a change.
    EXPECT_EQ(luaGlobalString("outfits"), "2 2");
}
