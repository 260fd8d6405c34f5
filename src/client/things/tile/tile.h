#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/game/attachableobject.h"
#include "client/things/position.h"
#include "client/things/thing.h"
#include "client/things/tile/tileflag.h"
#include "client/things/tile/thingstack.h"
#include "foundation/text/color.h"
#include "graphics/geometry.h"

class Creature;
class Effect;
class LightView;
class StaticText;
struct MapPosInfo;
struct ThingRules;
using CreaturePtr = std::shared_ptr<Creature>;
using EffectPtr = std::shared_ptr<Effect>;
using StaticTextPtr = std::shared_ptr<StaticText>;

// 0: not selected; 1: the thing the selection rule picks; 2: the wider rule, else the top thing.
enum TileSelectType : uint8_t
{
    TileSelectNone = 0,
    TileSelectFiltered = 1,
    TileSelectNoFilter = 2
};

// One square of the map: the ordered stack of things lying on it (grounds, borders, bottom and top
// items, creatures, common items), its effects beside the stack, the creatures stepping across it,
// and a flag word summarising the stack. Changed on the processing thread only.
class Tile : public AttachableObject
{
public:
    // The light pass of the drawing flags; bit 0 animates.
    static constexpr uint32_t DrawLights = 2;
    static constexpr uint32_t DrawAnimations = 1;

    // The view range of canRender, in tiles around the camera.
    struct ViewRange
    {
        uint8_t left, top, right, bottom;
    };

    explicit Tile(const Position& position) : m_position(position) {}
    // The map's way to make a tile: tiles come and go by the thousand as the view moves, so each
    // takes a block its thread gave back before (a tile dropped on another thread than the one
    // that made it leaves its block to the thread that dropped it).
    static std::shared_ptr<Tile> create(const Position& position);

    std::shared_ptr<LuaObject> asLuaObject() override { return shared_from_this(); }
    bool isTile() const override { return true; }

    // stackPos: an index (clamped to the stack), -1 (or 255, or any other negative) for the
    // place of the thing's priority, -2 for after every thing of its priority.
    void addThing(const ThingPtr& thing, int stackPos);
    bool removeThing(const ThingPtr& thing);
    // Takes the things it holds off the stack; effects, walking creatures and the things that
    // handlers add meanwhile stay.
    void clean();

    void addWalkingCreature(const CreaturePtr& creature);
    void removeWalkingCreature(const CreaturePtr& creature);
    void updateFlags(const ThingPtr& thing);
    void recomputeFlags();

    // Stack access.
    ThingPtr getThing(int stackPos) const;
    // The first place of the thing on the stack, -1 when it is not there.
    int getThingStackPos(const ThingPtr& thing) const
    {
        for(std::size_t i = 0; i < m_things.size(); ++i)
            if(m_things[i] == thing)
                return int(i);
        return -1;
    }
    int getThingCount() const { return int(m_things.size()); }
    std::vector<ThingPtr> getItems() const;
    std::vector<CreaturePtr> getCreatures() const;
    // From the last creature of the stack down to the first.
    void appendSpectators(std::vector<CreaturePtr>& spectators) const;
    ThingPtr getGround() const;
    int getGroundSpeed() const;
    EffectPtr getEffect(uint16_t id) const;
    bool isEmpty() const { return m_things.empty(); }
    bool hasCreatures() const { return hasFlag(TileFlagHasCreature); }

    // Which thing answers a look, a use, a move, an attack or a use with.
    ThingPtr getTopThing() const;
    ThingPtr getTopLookThing() const;
    ThingPtr getTopUseThing() const;
    CreaturePtr getTopCreature(bool checkAround = false) const;
    ThingPtr getTopMoveThing() const;
    ThingPtr getTopMultiUseThing() const;

    bool isWalkable(bool ignoreCreatures = false) const;
    bool isPathable() const { return !hasFlag(TileFlagNotPathable); }
    bool isLookPossible() const { return !hasFlag(TileFlagBlockProjectile); }
    bool isFullGround() const { return hasFlag(TileFlagFullGround); }
    bool isFullyOpaque() const;
    bool hasElevation(int elevation = 1) const { return m_elevatedCount >= elevation; }
    bool hasFloorChange() const;
    bool isClickable() const;
    bool canShoot(int distance) const;
    bool hasTopGround(bool ignoreBorder = false) const;
    bool hasBlockingCreature() const;
    bool isLoading() const;
    bool blocksFloorView(bool freeView) const;
    uint8_t getMinimapColorByte() const;

    // Whether upper floors hide the tile for the first visible floor; answers are cached per
    // floor until a reset. Safe to ask from parallel tasks of the visible-tile update.
    bool isCovered(int firstFloor);
    bool isCompletelyCovered(int firstFloor, bool resetCache);

    // Selection.
    void select(TileSelectType selectType);
    void unselect();
    bool isSelected() const { return m_selectType != TileSelectNone; }
    TileSelectType getSelectType() const { return m_selectType; }
    bool updateSelectedThing(TileSelectType mode);

    // The tile's own text and countdown, drawn above it.
    void setText(const std::string& text, const Color& color);
    std::string getText() const;
    void setTimer(int time, const Color& color);
    int getTimer() const;
    void setFill(const Color& color) { m_fillColor = color; }
    const Color& getFill() const { return m_fillColor; }

    // Drawing (the map view's passes).
    bool canRender(uint32_t& flags, const Position& camera, ViewRange range) const;
    void draw(const MapPosInfo& mapRect, const Point& dest, uint32_t flags, LightView* lightView = nullptr);
    void drawLight(const MapPosInfo& mapRect, const Point& dest, LightView* lightView);
    void drawTexts(const Point& dest);
    // Hands the creatures and top layers of the neighbours a large lying corpse overlaps to this tile.
    void updateLyingCorpseNeighbours();
    const Point& getLastDrawDest() const { return m_lastDrawDest; }
    bool isDrawingTopAndCreatures() const { return m_drawTopAndCreatures; }

    const Position& getPosition() const { return m_position; }
    const ThingStack& getThings() const { return m_things; }
    std::vector<EffectPtr> getEffects() const { return m_effects ? *m_effects : std::vector<EffectPtr>(); }
    const std::vector<CreaturePtr>& getWalkingCreatures() const { return m_walkingCreatures; }
    uint32_t getFlags() const { return m_flags; }
    bool hasFlag(TileFlag flag) const { return (m_flags & flag) != 0; }
    uint8_t getDrawElevation() const { return m_drawElevation; }
    uint8_t getElevatedCount() const { return m_elevatedCount; }
    int16_t getFirstCreatureIndex() const { return m_firstCreature; }
    int16_t getLastCreatureIndex() const { return m_lastCreature; }
    int8_t getSelectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int8_t index) { m_selectedIndex = index; }

    // Most things a stack keeps beyond its limit, so that stack positions fit their 8 bits.
    static constexpr uint8_t MaxThingsLimit = 125;

private:
    void drawThing(const ThingPtr& thing, const Point& dest, uint32_t flags, uint8_t& elevation, LightView* lightView,
                   bool lowDrawOrder);
    void drawCreature(const MapPosInfo& mapRect, const Point& dest, uint32_t flags, bool forceDraw, uint8_t& elevation,
                      LightView* lightView);
    void drawTop(const Point& dest, uint32_t flags, bool forceDraw);
    // A walking creature at its offset from the tile; light only in the light pass.
    void drawWalker(const MapPosInfo& mapRect, const CreaturePtr& creature, const Point& dest, uint32_t flags,
                    LightView* lightView);
    bool drawsWalkerEarly(const Creature& creature) const;
    void markSelected();
    // Registers the tile with the map view once its first text or timer exists.
    void listWithTexts();
    void addEffect(const EffectPtr& effect);
    // Where a thing of that type and kind goes for the stack position asked.
    std::size_t insertionIndex(const ThingRules& rules, const ThingType* type, bool creature, int stackPos) const;
    // Whether the thing is still on the stack, looked for first where it was.
    bool holds(const ThingPtr& thing, int lastStackPos) const
    {
        return (std::size_t(lastStackPos) < m_things.size() && m_things[std::size_t(lastStackPos)] == thing)
            || getThingStackPos(thing) >= 0;
    }
    void unmarkSelected();
    void renumber();
    // The flags a thing adds to the stack's, its type and kind given.
    void addFlags(const Thing& thing, const ThingType* type, bool creature, bool effect);
    void addElevation(const Thing& thing);
    void recountElevation();
    void callThingEvent(const char* event, const ThingPtr& thing);

    // A tile's own text and countdown: most tiles have neither.
    struct Texts
    {
        StaticTextPtr text;
        StaticTextPtr timer;
        int64_t timerEnd{0};
    };

    // The small fields first, where they fill the end of the base's storage; then the stack, and
    // what most tiles leave empty kept out of line.
    uint8_t m_drawElevation{0};
    uint8_t m_elevatedCount{0};
    int8_t m_selectedIndex{-1};
    int16_t m_firstCreature{-1};
    int16_t m_lastCreature{-1};
    uint32_t m_flags{0};
    Position m_position;
    TileSelectType m_selectType{TileSelectNone};
    bool m_drawTopAndCreatures{true};
    std::atomic<uint32_t> m_completelyCoveredCache{0};
    std::atomic<uint32_t> m_coveredCache{0};
    Point m_lastDrawDest;
    Color m_fillColor{Color::alpha};
    std::vector<CreaturePtr> m_walkingCreatures;
    std::unique_ptr<std::vector<EffectPtr>> m_effects; // made on the first effect
    std::unique_ptr<std::vector<std::shared_ptr<Tile>>> m_redrawTiles;
    std::unique_ptr<Texts> m_texts; // made on the first text or timer
    ThingStackRoom m_thingRoom; // before the stack, which gives its buffer back on destruction
    ThingStack m_things{ThingStackAllocator<ThingPtr>(&m_thingRoom)};
};

using TilePtr = std::shared_ptr<Tile>;
