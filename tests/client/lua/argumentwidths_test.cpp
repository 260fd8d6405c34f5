#include <string_view>
#include <vector>

#include "client/game/container.h"
#include "client/things/tile/tile.h"
#include "client/things/tile/tileworld.h"
#include "clientluatest.h"

namespace {

struct Case
{
    std::string_view code;
    std::string_view result;
};

// Records the first floor that reaches the map's cover answers, and restores the map's answers after.
class ArgumentWidthsTest : public ClientLuaTest
{
protected:
    void SetUp() override
    {
        ClientLuaTest::SetUp();
        savedWorld = tileWorld();
        const auto record = [this](const Position&, bool&, int firstFloor) {
            floors.push_back(firstFloor);
            return false;
        };
        tileWorld().isCovered = record;
        tileWorld().isCompletelyCovered = record;
    }
    void TearDown() override
    {
        tileWorld() = savedWorld;
        g_game.processCloseContainer(0);
        ClientLuaTest::TearDown();
    }

    TileWorld savedWorld;
    std::vector<int> floors;
};

} // namespace

// Each argument reaches the engine at the width scripts pass it with: a byte keeps its low bits,
// a flag is true for any value but nil and false, and a result the engine keeps for itself gives none.
TEST_F(ArgumentWidthsTest, ValuesReachTheEngineAtTheirWidth)
{
    ASSERT_EQ(push_luavalue(std::make_shared<Tile>(Position(100, 100, 5))), 1);
    g_lua.setGlobal("tile");
    g_game.processOpenContainer(0, nullptr, "bag", 8, false, {}, true, false, 0, 0);

    const std::vector<Case> cases = {
        // Signed byte: 259 is floor 3, 255 and -1 are both -1.
        {"tile:isCovered(259)", "3"},
        {"tile:isCovered(255)", "-1"},
        {"tile:isCovered(-1)", "-1"},
        // Unsigned byte: -1 is 255, 260 is 4; the flag takes a number as true.
        {"tile:isCompletelyCovered(-1, 0)", "255"},
        {"tile:isCompletelyCovered(260, 'yes')", "4"},
        // A floor of the tile's own (5 and 261 alike) is answered without asking the map.
        {"tile:isCovered(261)", "none"},
        {"tile:isCompletelyCovered(261, true)", "none"},
    };
    for(const auto& c : cases) {
        floors.clear();
        EXPECT_EQ(run("return tostring(" + std::string(c.code) + ")"), "false") << c.code;
        EXPECT_EQ(floors.empty() ? "none" : std::to_string(floors.front()), c.result) << c.code;
    }

    const std::vector<Case> results = {
        // Container ids beyond a byte name no container: 256 is not container 0.
        {"tostring(g_game.getContainer(256))", "nil"},
        {"tostring(g_game.getContainer(-256))", "nil"},
        {"g_game.getContainer(0):getName()", "bag"},
        // The removal count stays with the engine.
        {"select('#', g_attachedEffects.remove(7))", "0"},
        {"select('#', g_paperdolls.remove(7))", "0"},
        {"select('#', ProtocolGame.create():sendExtendedOpcode(1, 'x'))", "0"},
        {"select('#', g_spriteAppearances.saveSpriteToFile(1, 'sprite.png'))", "0"},
        // Minimap zooms are signed bytes: 261 is zoom 5, -256 is zoom 0; 6 stays out of range.
        {"(function() local m = UIMinimap.create() return tostring(m:setZoom(261)) .. m:getZoom() .. "
         "tostring(m:setZoom(-256)) .. m:getZoom() .. tostring(m:setZoom(6)) .. m:getZoom() end)()",
         "true5true0false0"},
        // A nil tile warns and answers false.
        {"tostring(Tile.isCovered(nil, 3)) .. tostring(Tile.isCompletelyCovered(nil, 3, false))", "falsefalse"},
    };
    for(const auto& c : results)
        EXPECT_EQ(run("return " + std::string(c.code)), c.result) << c.code;
    EXPECT_EQ(log.count("member function call skipped because the passed object is nil"), 2);
}
