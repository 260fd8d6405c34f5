#pragma once

// Tiles built from generated thing types (client version 1100), with things that note each draw
// call (what, where, at which pool draw order) before drawing their type for real, and creatures
// whose walk the test sets.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "client/game/creature/creature.h"
#include "client/game/effect.h"
#include "client/game/item.h"
#include "client/lua/creaturebindings.h"
#include "client/lua/tilebindings.h"
#include "client/map/lightview.h"
#include "client/map/mapposinfo.h"
#include "client/things/thingworld.h"
#include "client/things/tile/tile.h"
#include "client/things/tile/tileworld.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "thingtexturetest.h"

namespace assetgen {

// Item ids of the generated types.
enum SceneItem : uint16_t
{
    Ground = 100, Border, Bottom, Top, Common, Common2, Splash, Elevated16, Unmoveable, ForceUse, IgnoreLook,
    BlockingBottom, DontHideGround, MapColorBottom, Lit, Corpse3x3, LensTop, Blocking, LargeGround, FluidBottom,
    UsableIgnoreLook, FullGround, FloorChange, LastSceneItem
};

// Every draw call of a scene thing, in order.
struct DrawCall
{
    std::string what; // "item 104", "creature 7", "effect 1", "info 7", "light item 114"
    Point dest;
    int order{-1};    // the pool's draw order during the call
    bool animate{false};
    bool withLight{false};
};
using DrawLog = std::shared_ptr<std::vector<DrawCall>>;

inline int currentDrawOrder()
{
    const DrawPool* pool = g_drawPool.getCurrentPool();
    return pool ? pool->getDrawOrder() : -1;
}

template<typename Base>
class Drawn : public Base
{
public:
    explicit Drawn(DrawLog log, std::string kind) : m_log(std::move(log)), m_kind(std::move(kind)) {}

    void draw(const Point& dest, bool animate, LightView* lightView) override
    {
        m_log->push_back({name(), dest, currentDrawOrder(), animate, lightView != nullptr});
        if(const ThingTypePtr& type = this->getThingType())
            type->draw(dest, 0, 0, 0, 0, 0, Color::white, true, lightView);
    }
    void drawLight(const Point& dest, LightView* lightView) override
    {
        m_log->push_back({"light " + name(), dest, currentDrawOrder(), false, lightView != nullptr});
    }

protected:
    std::string name() const { return m_kind + " " + std::to_string(this->getId()); }
    DrawLog m_log;
    std::string m_kind;
};

// A creature whose walk, visibility and place the test sets.
class SceneCreature : public Drawn<Creature>
{
public:
    using Drawn<Creature>::Drawn;

    bool isWalking() const override { return walking; }
    Position getLastStepFromPosition() const override { return stepFrom; }
    Position getLastStepToPosition() const override { return stepTo; }
    float getStepProgress() const override { return progress; }
    Krv::Direction getDirection() const override { return direction; }
    int getDrawElevation() const override { return drawElevation; }
    bool isLocalPlayer() const override { return localPlayer; }
    bool isPlayer() const override { return player || localPlayer; }
    Position getPosition() const override { return predicted ? *predicted : Creature::getPosition(); }
    void drawInformation(const MapPosInfo&, const Point& dest, int flags) override
    {
        m_log->push_back({"info " + std::to_string(getId()), dest, currentDrawOrder(), (flags & 1) != 0, false});
    }

    bool walking{false};
    Position stepFrom, stepTo;
    float progress{0.0f};
    Krv::Direction direction{Krv::South};
    int drawElevation{0};
    bool localPlayer{false};
    bool player{false};
    std::optional<Position> predicted; // the local player's pre-walked position
};
using SceneCreaturePtr = std::shared_ptr<SceneCreature>;

// A map of tiles for the tile hooks, and generated types with one coloured sprite each.
template<typename Base>
class TileScene : public ThingTextureFixture<Base>
{
protected:
    using Fixture = ThingTextureFixture<Base>;

    void SetUp() override
    {
        Fixture::SetUp();
        if(this->IsSkipped())
            return;
        std::vector<DatThing> items;
        for(uint16_t id = Ground; id < LastSceneItem; ++id)
            items.push_back(itemType(SceneItem(id)));
        std::vector<SpritePixels> sprites;
        for(uint16_t id = Ground; id <= LastSceneItem + 2; ++id)
            sprites.push_back(spriteOf(id));
        DatThing creature = Fixture::thing(Fixture::group(1, 1, {spriteId(LastSceneItem)}));
        DatThing effect = Fixture::thing(Fixture::group(1, 1, {spriteId(LastSceneItem + 1)}));
        // effect 13 is the look of invisible creatures
        this->load({{items,
                     {creature, colouredCreature(sprites), halfAnimated(sprites, false), halfAnimated(sprites, true),
                      displaced(sprites, 2, 10), displaced(sprites, 10, 2)},
                     std::vector<DatThing>(13, effect)}},
                   sprites);
        thingRules().version.clientVersion = 1100;
        // creatures tell scripts of their moves, and scripts are handed the scene's things
        registerTileLuaInterface();
        registerCreatureLuaInterface();
        g_lua.registerClass<Drawn<Item>, Item>();
        g_lua.registerClass<SceneCreature, Creature>();
        thingWorld().getTile = [this](const Position& position) -> TilePtr {
            const auto found = tiles.find(key(position));
            return found == tiles.end() ? nullptr : found->second;
        };
    }
    void TearDown() override
    {
        tiles.clear();
        thingWorld() = ThingWorld();
        tileWorld() = TileWorld();
        // what the tiles scheduled runs now, against the empty hooks, so no later test sees it
        g_clock.setCachedMicros(g_clock.micros() + int64_t(1000000) * 1000);
        g_dispatcher.poll();
        Fixture::TearDown();
    }

    TilePtr tileAt(uint16_t x, uint16_t y, uint8_t z = 7)
    {
        TilePtr& tile = tiles[key(Position(x, y, z))];
        if(!tile)
            tile = std::make_shared<Tile>(Position(x, y, z));
        return tile;
    }
    ItemPtr item(SceneItem id)
    {
        auto thing = std::make_shared<Drawn<Item>>(log, "item");
        thing->setId(id);
        return thing;
    }
    EffectPtr effect()
    {
        auto thing = std::make_shared<Drawn<Effect>>(log, "effect");
        thing->setId(1);
        return thing;
    }
    SceneCreaturePtr creature(uint32_t id)
    {
        auto thing = std::make_shared<SceneCreature>(log, "creature");
        thing->setId(id);
        Outfit outfit;
        outfit.setCategory(Krv::ThingCategoryCreature);
        outfit.setId(1);
        thing->setOutfit(outfit);
        return thing;
    }
    // Things added in order, each at the place of its priority.
    TilePtr build(const TilePtr& tile, const std::vector<ThingPtr>& things)
    {
        for(const ThingPtr& thing : things)
            tile->addThing(thing, -1);
        return tile;
    }
    std::vector<std::string> drawn() const
    {
        std::vector<std::string> lines;
        for(const DrawCall& call : *log)
            lines.push_back(fmt::format("{} @{},{} o{}", call.what, call.dest.x, call.dest.y, call.order));
        return lines;
    }

    DrawLog log = std::make_shared<std::vector<DrawCall>>();
    std::map<uint64_t, TilePtr> tiles;

private:
    // Creature type 2: a white body over its colour mask (left half body, right half feet), and an
    // addon pattern whose sprite is a small black square without a mask.
    static DatThing colouredCreature(std::vector<SpritePixels>& sprites)
    {
        const auto add = [&](SpritePixels pixels) {
            sprites.push_back(std::move(pixels));
            return uint32_t(sprites.size());
        };
        const uint32_t body = add(Fixture::filled(255, 255, 255));
        const uint32_t mask = add(Fixture::masked());
        const uint32_t addon = add(makeSprite(Fixture::S, [](int x, int y) {
            const bool inside = x >= 12 && x < 20 && y >= 12 && y < 20;
            return std::array<uint8_t, 4>{0, 0, 0, uint8_t(inside ? 255 : 0)};
        }));
        DatGroup g = Fixture::group(1, 1, {body, mask, addon, 0}, 1, 2);
        g.patternY = 2;
        return Fixture::thing(g);
    }
    // Creature types 3 and 4, always animated (every phase for a second over their count): an outfit
    // of two phases (red, green) drawn on the left half, a mount of three (blue, yellow, magenta) on
    // the right.
    static DatThing halfAnimated(std::vector<SpritePixels>& sprites, bool mount)
    {
        using Rgba = std::array<uint8_t, 4>;
        const std::vector<Rgba> colours = mount ? std::vector<Rgba>{{0, 0, 255, 255}, {255, 255, 0, 255}, {255, 0, 255, 255}}
                                                : std::vector<Rgba>{{255, 0, 0, 255}, {0, 255, 0, 255}};
        std::vector<uint32_t> ids;
        for(const Rgba& colour : colours) {
            sprites.push_back(makeSprite(Fixture::S, [&](int x, int) {
                return (x >= Fixture::S / 2) == mount ? colour : Rgba{0, 0, 0, 0};
            }));
            ids.push_back(uint32_t(sprites.size()));
        }
        return Fixture::thing(Fixture::group(1, 1, ids, 1, 1, uint8_t(colours.size()))).attr(attrByte(Krv::ThingAttrAnimateAlways));
    }
    // Creature types 5 and 6: an opaque orange tile displaced by (2, 10) and by (10, 2).
    static DatThing displaced(std::vector<SpritePixels>& sprites, uint16_t x, uint16_t y)
    {
        sprites.push_back(Fixture::filled(250, 120, 0));
        return Fixture::thing(Fixture::group(1, 1, {uint32_t(sprites.size())}))
            .attr(attrByte(Krv::ThingAttrDisplacement), u16Data(x, y));
    }
    static uint64_t key(const Position& p) { return (uint64_t(p.x) << 24) | (uint64_t(p.y) << 8) | p.z; }
    static uint32_t spriteId(uint16_t id) { return uint32_t(id - Ground + 1); }
    static SpritePixels spriteOf(uint16_t id)
    {
        // a colour per id, with a dark frame so that stacked things stay apart in a picture
        const uint8_t r = uint8_t(40 + (id * 53) % 200), g = uint8_t(40 + (id * 97) % 200), b = uint8_t(40 + (id * 31) % 200);
        // grounds fill the tile; the others shrink by id, so that what lies below shows at the edges
        const int inset = id == Ground || id == LargeGround || id == FullGround ? 0 : 2 + (id % 5) * 2;
        return makeSprite(Fixture::S, [=](int x, int y) {
            if(x < inset || y < inset || x >= Fixture::S - inset || y >= Fixture::S - inset)
                return std::array<uint8_t, 4>{0, 0, 0, 0};
            const bool edge = x == inset || y == inset || x == Fixture::S - inset - 1 || y == Fixture::S - inset - 1;
            return edge ? std::array<uint8_t, 4>{10, 10, 10, 255} : std::array<uint8_t, 4>{r, g, b, 255};
        });
    }
    static DatThing itemType(SceneItem id)
    {
        using namespace Krv;
        const auto one = [id](std::vector<std::pair<ThingAttr, std::string>> attributes, uint8_t size = 1) {
            std::vector<uint32_t> sprites(std::size_t(size) * size, spriteId(id));
            DatThing t = Fixture::thing(Fixture::group(size, size, sprites));
            for(auto& [attr, data] : attributes)
                t.attr(attrByte(attr), data);
            return t;
        };
        switch(id) {
            case Ground: return one({{ThingAttrGround, u16Data(150)}});
            case Border: return one({{ThingAttrGroundBorder, {}}});
            case Bottom: return one({{ThingAttrOnBottom, {}}});
            case Top: return one({{ThingAttrOnTop, {}}});
            case Splash: return one({{ThingAttrSplash, {}}});
            case Elevated16: return one({{ThingAttrElevation, u16Data(16)}});
            case Unmoveable: return one({{ThingAttrNotMoveable, {}}});
            case ForceUse: return one({{ThingAttrForceUse, {}}});
            case IgnoreLook: return one({{ThingAttrIgnoreLook, {}}});
            case BlockingBottom: return one({{ThingAttrOnBottom, {}}, {ThingAttrBlockProjectile, {}}});
            case DontHideGround: return one({{ThingAttrGround, u16Data(100)}, {ThingAttrDontHide, {}}});
            case MapColorBottom: return one({{ThingAttrOnBottom, {}}, {ThingAttrMinimapColor, u16Data(210)}});
            case Lit: return one({{ThingAttrLight, u16Data(5, 215)}});
            case Corpse3x3: return one({{ThingAttrLyingCorpse, {}}}, 3);
            case LensTop: return one({{ThingAttrOnTop, {}}, {ThingAttrLensHelp, u16Data(1100)}});
            case Blocking: return one({{ThingAttrNotWalkable, {}}, {ThingAttrBlockProjectile, {}}});
            case LargeGround: return one({{ThingAttrGround, u16Data(120)}}, 2);
            case FluidBottom: return one({{ThingAttrOnBottom, {}}, {ThingAttrFluidContainer, {}}, {ThingAttrIgnoreLook, {}}});
            case UsableIgnoreLook: return one({{ThingAttrIgnoreLook, {}}, {ThingAttrUsable, {}}});
            case FullGround: return one({{ThingAttrGround, u16Data(90)}, {ThingAttrFullGround, {}}});
            case FloorChange: return one({{ThingAttrFloorChange, {}}});
            default: return one({});
        }
    }
};

} // namespace assetgen
