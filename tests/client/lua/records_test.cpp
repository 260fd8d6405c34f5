/*
 * Checks the conversions between C++ records and Lua values in both directions. One way, shown()
 * gives the text of a pushed value; the other way, read() evaluates a Lua expression and casts the
 * result to a C++ type, with nullopt for a refused cast. The tables of cases therefore tell apart
 * a value that is refused, one that falls back to a default and one that is cut to its field's
 * width. Outfits also follow the enabled game features, so in their tests the place of enable()
 * among the checks matters.
 */
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "client/game/creature/creature.h"
#include "client/lua/gameluacasts.h"
#include "client/lua/records/outfitrecords.h"
#include "client/lua/thingsluacasts.h"
#include "client/things/tile/tile.h"
#include "clientluatest.h"

using namespace std::string_literals;

namespace {

class RecordsTest : public ClientLuaTest
{
protected:
    // The value of a Lua expression as the argument reads take it; nullopt when refused.
    template<typename T>
    std::optional<T> read(const std::string& expression)
    {
        g_lua.loadBuffer("return " + expression, "=test");
        // No arguments and one result: whatever the expression yields, a single value is asked
        // for.
        g_lua.protectedCall(0, 1);
        std::optional<T> value;
        try {
            // Only a refused cast becomes nullopt; an exception of another type still fails the
            // test.
            value = g_lua.popValue<T>();
        } catch(const LuaBadValueCastException&) {
        }
        // Runs after a refusal as well, so nothing left on the stack can reach the next read.
        g_lua.clearStack();
        return value;
    }

    static void enable(std::initializer_list<Krv::GameFeature> features)
    {
        for(const auto feature : features)
            g_game.enableFeature(feature);
    }

    static Outfit sampleOutfit()
    {
        Outfit outfit;
        outfit.setId(128);
        outfit.setAuxId(3);
        outfit.setAddons(2);
        // Too large for a byte: the tests below see 300 - 256 = 44.
        outfit.setHead(300);
        outfit.setBody(1);
        outfit.setLegs(2);
        outfit.setFeet(3);
        outfit.setMount(400);
        outfit.setFamiliar(500);
        outfit.setWings(6);
        outfit.setAura(7);
        outfit.setEffects(8);
        return outfit;
    }
};

} // namespace

TEST_F(RecordsTest, PositionsAndLights)
{
    // A default position is pushed as nil, not as a table. The read of {65535, 65535, 255} below
    // yields that same default position, while z = 7 with the same x and y is an ordinary table.
    EXPECT_EQ(shown(Position()), "nil");
    EXPECT_EQ(shown(Position(65535, 65535, 7)), "{x=65535, y=65535, z=7}");
    EXPECT_EQ(shown(Light{}), "{color=215, intensity=0}");

    // Missing or non-numeric fields count as 0, numeric text is converted and fractions are cut,
    // so 3.9 gives 3. A number outside its field's range, such as 70000 for x or 256 for z,
    // refuses the whole position instead of wrapping, and so does 0/0, which is not a number.
    const struct
    {
        std::string_view lua;
        std::optional<Position> read;
    } cases[] = {
        {"nil", std::nullopt},
        {"5", std::nullopt},
        {"{}", Position(0, 0, 0)},
        {"{x = '12', y = 3.9, z = 7}", Position(12, 3, 7)},
        {"{x = 'far', y = 1}", Position(0, 1, 0)},
        {"{x = 65535, y = 65535, z = 255}", Position()},
        {"{x = 70000, y = 1, z = 7}", std::nullopt},
        {"{x = 1, y = -1, z = 7}", std::nullopt},
        {"{x = 1, y = 1, z = 256}", std::nullopt},
        {"{x = 0/0, y = 1, z = 7}", std::nullopt},
    };
    for(const auto& c : cases)
        EXPECT_EQ(read<Position>(std::string(c.lua)), c.read) << c.lua;
    // pcall returns false and then the message; select(2, ...) keeps the message, which must name
    // both the Lua type and the C++ class.
    const std::string error = run("return select(2, pcall(g_map.getTile, nil))");
    EXPECT_NE(error.find("attempt to cast a 'nil' lua value to 'class Position'"), std::string::npos) << error;
}

// A light argument is a table whose "color" and "intensity" keep their low 8 bits; a missing or
// non-numeric field is 0, and anything but a table is refused.
TEST_F(RecordsTest, LightTablesKeepTheLowBits)
{
    // Unlike positions, lights wrap: 466 - 256 = 210, and -1 becomes 255.
    const struct
    {
        std::string_view lua;
        std::optional<std::pair<int, int>> colorAndIntensity;
    } cases[] = {
        {"{color = 210, intensity = 3}", std::pair{210, 3}},
        {"{}", std::pair{0, 0}},
        {"{color = 466, intensity = -1}", std::pair{210, 255}},
        {"{color = '12', intensity = 2.9}", std::pair{12, 2}},
        {"{color = 'red', intensity = true}", std::pair{0, 0}},
        {"5", std::nullopt},
        {"nil", std::nullopt},
    };
    for(const auto& c : cases) {
        const auto light = read<Light>(std::string(c.lua));
        // Stops the test on a mismatch, so when light holds a value the expected pair read below
        // does too.
        ASSERT_EQ(light.has_value(), c.colorAndIntensity.has_value()) << c.lua;
        if(light)
            EXPECT_EQ(std::pair(int(light->color), int(light->intensity)), *c.colorAndIntensity) << c.lua;
    }
}

TEST_F(RecordsTest, OutfitKeysFollowTheGameFeatures)
{
    const Outfit outfit = sampleOutfit();
    // With no feature enabled the same outfit shows only the plain keys, although its addons,
    // mount and the rest are set.
    EXPECT_EQ(shown(outfit), "{auxType=3, body=1, feet=3, head=44, legs=2, type=128}");
    enable({Krv::GamePlayerAddons, Krv::GamePlayerMounts, Krv::GamePlayerFamiliars, Krv::GameWingsAurasEffectsShader});
    EXPECT_EQ(shown(outfit), "{addons=2, auras=7, auxType=3, body=1, effects=8, familiar=500, feet=3, head=44, legs=2, "
                             "mount=400, shaders=, type=128, wings=6}");
    // Both outfits were given head 300 and must still compare equal. The table has no "shaders",
    // which matches the empty shader of the sample.
    const auto back = read<Outfit>("{type = 128, auxType = 3, addons = 2, head = 300, body = 1, legs = 2, feet = 3,"
                                   " mount = 400, familiar = 500, wings = 6, auras = 7, effects = 8}");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, outfit);
}

// Fields of a disabled feature are ignored without refusing the table, so they keep their defaults
// while type and head are read. Enabling the feature then affects the next read.
TEST_F(RecordsTest, OutfitReadsKeepDisabledFeaturesDefaults)
{
    const auto outfit = read<Outfit>("{type = 7, addons = 3, mount = 9, wings = 4, shaders = 'glow', head = 1}");
    ASSERT_TRUE(outfit);
    EXPECT_EQ(outfit->getId(), 7);
    EXPECT_EQ(outfit->getHead(), 1);
    EXPECT_EQ(outfit->getAddons(), 0);
    EXPECT_EQ(outfit->getMount(), 0);
    EXPECT_EQ(outfit->getWings(), 0);
    EXPECT_EQ(outfit->getShader(), "");
    enable({Krv::GameWingsAurasEffectsShader});
    EXPECT_EQ(read<Outfit>("{shaders = 'glow'}")->getShader(), "glow");
    EXPECT_EQ(read<Outfit>("nil"), std::nullopt);
}

TEST_F(RecordsTest, GameAndCatalogueRecords)
{
    RaceType race;
    race.raceId = 4000000000u;
    race.name = "rat";
    race.boss = true;
    EXPECT_EQ(shown(race), "{boss=true, category=0, hasCategory=false, name=rat, outfit={auxType=0, body=0, feet=0, head=0, "
                           "legs=0, type=0}, raceId=4000000000}");
    NPCData npc;
    npc.name = "Al";
    npc.salePrice = 4000000000u; // numbers keep their full range
    EXPECT_EQ(shown(std::vector<NPCData>{npc}),
              "{1={buyPrice=0, currencyObjectTypeId=0, currencyQuestFlagDisplayName=, location=, name=Al, salePrice=4000000000}}");
    EXPECT_EQ(shown(std::vector<NPCData>{}), "{}");
    EXPECT_EQ(shown(MarketData{}), "{category=0, name=, requiredLevel=0, restrictVocation=0, showAs=0, tradeAs=0}");

    Game::Vip vip;
    // The explicit length keeps the zero byte inside the name; the expected text needs its "s"
    // suffix for the same reason, or it would end at that byte.
    vip.name = std::string("a\0b", 3);
    vip.status = 4000000000u;
    // A vip is pushed as a list, so scripts reach its fields by position 1 to 6 and a change of
    // order would break them.
    EXPECT_EQ(shown(vip), "{1=a\0b, 2=4000000000, 3=, 4=0, 5=false, 6={}}"s);
    EXPECT_EQ(shown(absl::flat_hash_map<uint32_t, Game::Vip>{{7, vip}}), "{7=" + shown(vip) + "}");
    // The number loses its last digits on the way: 18446744073709551615 can't be held exactly by a
    // double.
    EXPECT_EQ(shown(std::numeric_limits<uint64_t>::max()), "1.844674407371e+19");
}

TEST_F(RecordsTest, ContainerArguments)
{
    using SmallMap = std::map<uint16_t, uint8_t>;
    // Keys and values are cut to their width: 70000 - 65536 = 4464 and 300 - 256 = 44.
    EXPECT_EQ(read<SmallMap>("{[70000] = 300}"), (SmallMap{{4464, 44}}));
    // An entry whose key or value is not numeric is left out, while the text key '5' counts as 5.
    EXPECT_EQ(read<SmallMap>("{['5'] = 1, x = 2, [3] = 'y'}"), (SmallMap{{5, 1}}));
    EXPECT_EQ(read<SmallMap>("'a string'"), std::nullopt);
    using Texts = std::vector<std::string>;
    // A value that is no text keeps its place as an empty string, whereas the list of directions
    // below drops what it can't convert.
    EXPECT_EQ(read<Texts>("{5, true}"), (Texts{"5", ""}));
    EXPECT_EQ(read<Texts>("'5'"), std::nullopt);
    using Directions = std::vector<Krv::Direction>;
    EXPECT_EQ(read<Directions>("{0, 2, 'x'}"), (Directions{Krv::North, Krv::South}));
    using TextMap = std::map<std::string, std::string>;
    EXPECT_EQ(read<TextMap>("{destination = '1,2,7', [3] = 4}"), (TextMap{{"3", "4"}, {"destination", "1,2,7"}}));
}

TEST_F(RecordsTest, ObjectArguments)
{
    // An object of another class gives a null pointer and is not refused. A base class is
    // accepted, nil gives null, and a plain number is refused.
    EXPECT_EQ(read<TilePtr>("Creature.create()"), TilePtr());
    EXPECT_TRUE(read<ThingPtr>("Creature.create()").value());
    EXPECT_EQ(read<CreaturePtr>("nil"), CreaturePtr());
    EXPECT_EQ(read<CreaturePtr>("7"), std::nullopt);
    EXPECT_EQ(read<CreaturePtr>("io.stdout"), CreaturePtr());
}
