#include <numeric>
#include <string_view>

#include "client/game/creature.h"
#include "clientluatest.h"

namespace {

// What the client's registration leaves in the Lua state, in its order: each singleton table,
// global function group and class with its Lua base and the number of functions it holds.
struct ManifestEntry
{
    enum Kind { Singleton, Globals, Class, AddedToFramework } kind;
    std::string_view name; // a class or singleton; for globals a short label
    std::string_view base;
    int functions;
};

constexpr ManifestEntry Manifest[] = {
    {ManifestEntry::Singleton, "g_things", "", 19},
    {ManifestEntry::Singleton, "g_sprites", "", 5},
    {ManifestEntry::Singleton, "g_spriteAppearances", "", 2},
    {ManifestEntry::Globals, "viewport edge", "", 2},
    {ManifestEntry::Singleton, "g_map", "", 35},
    {ManifestEntry::Singleton, "g_minimap", "", 5},
    {ManifestEntry::Singleton, "g_satelliteMap", "", 6},
    {ManifestEntry::Singleton, "g_game", "", 198},
    {ManifestEntry::Singleton, "g_gameConfig", "", 12},
    {ManifestEntry::Singleton, "g_client", "", 6},
    {ManifestEntry::Singleton, "g_attachedEffects", "", 5},
    {ManifestEntry::Singleton, "g_paperdolls", "", 4},
    {ManifestEntry::Globals, "positions and colours", "", 3},
    {ManifestEntry::Class, "ProtocolGame", "Protocol", 2},
    {ManifestEntry::Class, "Container", "LuaObject", 14},
    {ManifestEntry::Class, "AttachableObject", "LuaObject", 14},
    {ManifestEntry::Class, "Thing", "AttachableObject", 57},
    {ManifestEntry::Class, "Creature", "Thing", 68},
    {ManifestEntry::Class, "ThingType", "LuaObject", 88},
    {ManifestEntry::Class, "Item", "Thing", 31},
    {ManifestEntry::Class, "Effect", "Thing", 4},
    {ManifestEntry::Class, "Missile", "Thing", 3},
    {ManifestEntry::Class, "AttachedEffect", "LuaObject", 38},
    {ManifestEntry::Class, "Paperdoll", "LuaObject", 35},
    {ManifestEntry::Class, "StaticText", "LuaObject", 6},
    {ManifestEntry::Class, "AnimatedText", "LuaObject", 3},
    {ManifestEntry::Class, "Player", "Creature", 0},
    {ManifestEntry::Class, "Npc", "Creature", 0},
    {ManifestEntry::Class, "Monster", "Creature", 0},
    {ManifestEntry::Class, "LocalPlayer", "Player", 62},
    {ManifestEntry::Class, "Tile", "AttachableObject", 38},
    {ManifestEntry::Class, "UIItem", "UIWidget", 21},
    {ManifestEntry::Class, "UIEffect", "UIWidget", 10},
    {ManifestEntry::Class, "UIMissile", "UIWidget", 12},
    {ManifestEntry::Class, "UISprite", "UIWidget", 6},
    {ManifestEntry::Class, "UICreature", "UIWidget", 12},
    {ManifestEntry::Class, "UIMap", "UIWidget", 57},
    {ManifestEntry::AddedToFramework, "g_sounds", "", 1},
    {ManifestEntry::Class, "UIMinimap", "UIWidget", 26},
    {ManifestEntry::Class, "UIProgressRect", "UIWidget", 12},
    {ManifestEntry::Class, "UIGraph", "UIWidget", 15},
    {ManifestEntry::Class, "UIMapAnchorLayout", "UIAnchorLayout", 0},
};

constexpr std::string_view GlobalFunctions[] = {"setDrawViewportEdge", "isDrawingViewportEdge", "getOutfitColor",
                                                "getAngleFromPos", "getDirectionFromPos"};

int total(ManifestEntry::Kind kind)
{
    return std::accumulate(std::begin(Manifest), std::end(Manifest), 0,
                           [kind](int sum, const ManifestEntry& e) { return sum + (e.kind == kind ? e.functions : 0); });
}

class ClientRegistrationTest : public ClientLuaTest
{
protected:
    // The functions stored in the global table of that name, not counting inherited ones.
    int functionCount(std::string_view table)
    {
        return std::stoi(run(fmt::format("local n = 0 for _, v in pairs({}) do n = n + (type(v) == 'function' and 1 or 0) end"
                                         " return n",
                                         table)));
    }
};

} // namespace

TEST_F(ClientRegistrationTest, ManifestCountsMatchTheStatedTotals)
{
    EXPECT_EQ(total(ManifestEntry::Singleton), 297);
    EXPECT_EQ(total(ManifestEntry::Globals), 5);
    EXPECT_EQ(total(ManifestEntry::Class), 634);
    EXPECT_EQ(total(ManifestEntry::Singleton) + total(ManifestEntry::Globals) + total(ManifestEntry::Class) +
                  total(ManifestEntry::AddedToFramework),
              937);
}

// Every global the client adds is a manifest name, every table holds at most its manifest's
// functions, and a class is linked to its manifest base whenever that base is registered.
TEST_F(ClientRegistrationTest, RegisteredTablesFollowTheManifest)
{
    std::set<std::string> expected(std::begin(GlobalFunctions), std::end(GlobalFunctions));
    for(const auto& entry : Manifest) {
        if(entry.kind == ManifestEntry::Singleton)
            expected.emplace(entry.name);
        if(entry.kind == ManifestEntry::Class) {
            for(const char* suffix : {"", "_fieldmethods", "_mt"})
                expected.insert(std::string(entry.name) + suffix);
        }
    }
    const std::set<std::string> now = globalNames();
    for(const auto& name : now) {
        if(!frameworkGlobals.contains(name)) {
            EXPECT_TRUE(expected.contains(name)) << name << " is not a client name";
        }
    }

    for(const auto& entry : Manifest) {
        const std::string name(entry.name);
        if((entry.kind != ManifestEntry::Singleton && entry.kind != ManifestEntry::Class) || !now.contains(name))
            continue;
        SCOPED_TRACE(name);
        EXPECT_LE(functionCount(name), entry.functions);
        if(entry.kind == ManifestEntry::Class) {
            EXPECT_EQ(run("return " + name + ".__name"), name);
            if(now.contains(std::string(entry.base))) {
                EXPECT_EQ(run("return " + name + ".__baseName"), entry.base);
            }
        }
    }
}

TEST_F(ClientRegistrationTest, ClassesInheritTheirBasesFunctions)
{
    EXPECT_EQ(run("return tostring(rawget(Item, 'isItem'))"), "nil");
    EXPECT_EQ(run("return tostring(Item.create(0):isItem())"), "true");
    EXPECT_EQ(run("return tostring(Creature.create():isCreature())"), "true");
    // The framework's g_sounds table is kept, not registered again.
    EXPECT_EQ(run("return type(g_sounds.setAudioEnabled)"), "function");
}

TEST_F(ClientRegistrationTest, GlobalPositionFunctions)
{
    const struct
    {
        std::string_view call;
        std::string_view result;
    } cases[] = {
        {"getDirectionFromPos({x=5,y=5,z=7}, {x=5,y=4,z=7})", "0"},
        {"getDirectionFromPos({x=5,y=5,z=7}, {x=5,y=6,z=7})", "2"},
        {"getDirectionFromPos({x=5,y=5,z=7}, {x=6,y=4,z=7})", "4"},
        {"getDirectionFromPos({x=5,y=5,z=7}, {x=4,y=5,z=7})", "3"},
        {"getDirectionFromPos({x=5,y=5,z=7}, {x=5,y=5,z=6})", "8"}, // the angle -1 is no direction
        {"getAngleFromPos({x=5,y=5,z=7}, {x=5,y=5,z=6})", "-1"},
        {"string.format('%.4f', getAngleFromPos({x=5,y=5,z=7}, {x=5,y=4,z=7}))", "1.5708"},
        {"string.format('%.4f', getAngleFromPos({x=5,y=5,z=7}, {x=6,y=6,z=7}))", "5.4978"},
        {"show(getOutfitColor(0))", "{a=255, b=255, g=255, r=255}"},
        {"select(2, pcall(getAngleFromPos, 5, {})):match('C%+%+ call failed: ') ~= nil", "true"},
    };
    for(const auto& c : cases)
        EXPECT_EQ(run("return " + std::string(c.call)), c.result) << c.call;
}

TEST_F(ClientRegistrationTest, BoundCallsFollowTheCallRules)
{
    const struct
    {
        std::string_view code;
        std::string_view result;
        int warnings;
    } cases[] = {
        {"return Thing.getId(nil)", "0", 1},
        {"return #Item.getRestrictVocation(Creature.create())", "0", 1},
        {"return Creature.isCreature(Item.create(0))", "false", 0}, // a member of Thing takes any thing
        {"return #Tile.getThings(Item.create(0))", "0", 1},
        {"local ok, e = pcall(Thing.getId, 5) return e:match(\"attempt to cast a 'number' lua value to '\") ~= nil", "true", 0},
        {"g_map.setWidth(18) g_map.setHeight(14) return show(g_map.getSize(1, 2, 3))", "{height=14, width=18}", 0},
        {"return select('#', g_map.setWidth(18))", "0", 0},
        {"return tostring(pcall(g_map.getTile, nil))", "false", 0},
        // A bound call made inside a coroutine returns to that coroutine.
        {"local co = coroutine.create(function() local s = g_map.getSize() coroutine.yield(s.width) return 'done' end)"
         " g_map.setWidth(21) local _, w = coroutine.resume(co) local _, d = coroutine.resume(co) return w .. d",
         "21done", 0},
    };
    for(const auto& c : cases) {
        log.mark();
        EXPECT_EQ(run(std::string(c.code)), c.result) << c.code;
        EXPECT_EQ(log.count("member function call skipped because the passed object is nil"), c.warnings) << c.code;
    }
}

TEST_F(ClientRegistrationTest, CreatedObjectsTakeFieldCallsAtOnce)
{
    run("created = {} for _, class in ipairs({Creature, Effect, ThingType, StaticText, ProtocolGame}) do"
        "  local object = class.create(1, 2, 3) object.onPing = function(self, n) pinged = (pinged or 0) + n end"
        "  created[#created + 1] = object end");
    EXPECT_EQ(run("return #created"), "5");
    EXPECT_EQ(run("return created[1]:isCreature() and created[2]:isEffect() and 'things' or 'wrong'"), "things");
    g_lua.getGlobal("created");
    g_lua.rawGeti(1);
    const auto creature = g_lua.popValue<CreaturePtr>();
    g_lua.pop();
    ASSERT_TRUE(creature);
    creature->callLuaField("onPing", 5);
    EXPECT_EQ(run("return pinged"), "5");
}
