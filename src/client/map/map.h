#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "client/map/creatureages.h"
#include "client/map/pathfinding.h"
#include "client/things/light.h"
#include "client/things/position.h"
#include "client/things/thing.h"
#include "foundation/text/color.h"
#include "graphics/geometry.h"

class AnimatedText;
class AttachableObject;
class Creature;
class Item;
class MapView;
class StaticText;
class Tile;
class UIWidget;
using AnimatedTextPtr = std::shared_ptr<AnimatedText>;
using CreaturePtr = std::shared_ptr<Creature>;
using ItemPtr = std::shared_ptr<Item>;
using MapViewPtr = std::shared_ptr<MapView>;
using StaticTextPtr = std::shared_ptr<StaticText>;
using TilePtr = std::shared_ptr<Tile>;
using UIWidgetPtr = std::shared_ptr<UIWidget>;

// The tiles the client knows to the left of, above, to the right of and below the centre.
struct AwareRange
{
    uint8_t left{0};
    uint8_t top{0};
    uint8_t right{0};
    uint8_t bottom{0};

    bool operator==(const AwareRange&) const = default;
};

struct PositionHash
{
    std::size_t operator()(const Position& p) const { return (std::size_t(p.z) << 32) | (std::size_t(p.y) << 16) | p.x; }
};

// 32 x 32 tile slots of one floor.
class TileBlock
{
public:
    static constexpr int Size = 32;

    static std::size_t slot(const Position& pos) { return pos.x % Size + std::size_t(pos.y % Size) * Size; }
    TilePtr& at(const Position& pos) { return m_tiles[slot(pos)]; }
    const TilePtr& at(const Position& pos) const { return m_tiles[slot(pos)]; }
    std::array<TilePtr, Size * Size>& tiles() { return m_tiles; }
    const std::array<TilePtr, Size * Size>& tiles() const { return m_tiles; }

private:
    std::array<TilePtr, Size * Size> m_tiles;
};

// The client's picture of the world: the tiles the server described, floor by floor, the
// missiles in flight, the creatures known by id, and the window of the world around the
// player that the client keeps. Processing thread only.
class Map
{
public:
    Map() = default;
    // What the map holds dies outside its tables: their clean-up finds the map empty.
    ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    void init();
    // Cleans the map; from then until the next init it takes no attached widgets.
    void terminate();

    // x and y in 0..65534 and a floor that exists.
    static bool isMapPosition(const Position& pos);
    static uint32_t blockKey(const Position& pos) { return uint32_t(pos.y / TileBlock::Size) * 2048 + pos.x / TileBlock::Size; }

    void addThing(const ThingPtr& thing, const Position& pos, int16_t stackPos = -1);
    bool removeThing(const ThingPtr& thing);
    bool removeThingByPos(const Position& pos, int16_t stackPos);
    ThingPtr getThing(const Position& pos, int16_t stackPos) const;

    const TilePtr& getTile(const Position& pos) const;
    TilePtr createTile(const Position& pos);
    const TilePtr& getOrCreateTile(const Position& pos);
    std::vector<TilePtr> getTiles(int8_t floor = -1) const;
    void cleanTile(const Position& pos);
    void clean();
    void cleanDynamicThings();

    void addCreature(const CreaturePtr& creature);
    CreaturePtr getCreatureById(uint32_t id) const;
    void removeCreatureById(uint32_t id);
    // Called as a creature leaves a tile: from then on it may be forgotten.
    void noteCreatureLeftTile(const Creature& creature);
    // A creature the map knew, and knows no more, that has left its tile lets go of its widgets:
    // one replaced or removed by id while it stood on a tile.
    void letGoIfNoLongerKnown(const CreaturePtr& creature);
    std::size_t knownCreatureCount() const { return m_knownCreatures.size(); }
    // Far above what any view shows: past it the server is only growing the client's memory.
    static constexpr std::size_t MaxKnownCreatures = 5000;
    const std::vector<ThingPtr>& getFloorMissiles(uint8_t z) const;

    // Floating texts: placed on the map dispatcher, where a number merges into an older one at
    // the same position and other texts stack below the last one there.
    void addAnimatedText(const AnimatedTextPtr& text, const Position& pos);
    bool removeAnimatedText(const AnimatedTextPtr& text);
    const std::vector<AnimatedTextPtr>& getAnimatedTexts() const { return m_animatedTexts; }
    // Speech bubbles: placed on the map dispatcher, where a bubble of the same speaker and mode at
    // the position takes the new message instead.
    void addStaticText(const StaticTextPtr& text, const Position& pos);
    bool removeStaticText(const StaticTextPtr& text);
    const std::vector<StaticTextPtr>& getStaticTexts() const { return m_staticTexts; }
    void cleanTexts();

    // Widgets kept over the map object they belong to; a widget belongs to one object at most.
    void addAttachedWidget(const UIWidgetPtr& widget, const std::shared_ptr<AttachableObject>& object);
    // Destroys the widget unless it is destroyed already; false when it was not attached.
    bool removeAttachedWidget(const UIWidgetPtr& widget);
    bool isWidgetAttached(const UIWidgetPtr& widget) const { return m_attachedWidgets.contains(widget); }
    // False, with a logged error, for a widget attached already or destroyed: a destroyed widget
    // never detaches, so the table would hold it and its owner until the map is cleaned. False,
    // with a warning, once the map has terminated: nothing would detach it before the program's
    // end, when its owner would die with the table.
    bool canAttachWidget(const UIWidgetPtr& widget) const;
    // Moves the shown attached widgets over their objects as the view shows them (once a frame).
    void updateAttachedWidgets(const MapView& view);

    void notifyTileUpdate(const Position& pos, const ThingPtr& thing, int operation);

    // The views drawing the map, told of tile, centre, camera and light changes.
    void addMapView(const MapViewPtr& view);
    void removeMapView(const MapViewPtr& view);
    const std::vector<MapViewPtr>& getMapViews() const { return m_mapViews; }
    void notifyCameraMove();
    void notifyMapViews(const Position& pos, const ThingPtr& thing, int operation);

    // Sight, cover, item search and colours.
    bool isLookPossible(const Position& pos) const;
    bool isSightClear(const Position& from, const Position& to) const;
    bool isCovered(Position pos, bool& isLoading, uint8_t firstFloor) const;
    bool isCompletelyCovered(Position pos, bool& isLoading, uint8_t firstFloor) const;
    // At most one item per position; max 0 still finds the first.
    std::unordered_map<Position, ItemPtr, PositionHash> findItemsById(uint16_t clientId, uint32_t max) const;
    uint8_t getMinimapColor(const Position& pos) const;
    // Tints an item, or the top item under a creature.
    void colorizeThing(const ThingPtr& thing, const Color& color);
    void removeThingColor(const ThingPtr& thing);

    void setLight(const Light& light);
    const Light& getLight() const { return m_light; }
    void setWidth(uint16_t width) { m_size.setWidth(width); }
    void setHeight(uint16_t height) { m_size.setHeight(height); }
    const Size& getSize() const { return m_size; }
    void setFloatingEffect(bool enable) { m_floatingEffect = enable; }
    bool isDrawingFloatingEffects() const { return m_floatingEffect; }
    // Everything drawn until endGhostMode is drawn with this opacity.
    static void beginGhostMode(float opacity);
    static void endGhostMode() { beginGhostMode(1.0f); }

    // The window around the centre.
    static AwareRange configuredAwareRange();
    AwareRange getAwareRange() const;
    // The range as set, not limited to the configured one: the server describes areas by it.
    const AwareRange& getStoredAwareRange() const { return m_awareRange; }
    void setAwareRange(const AwareRange& range);
    void resetAwareRange();
    uint8_t getFirstAwareFloor() const;
    uint8_t getLastAwareFloor() const;
    bool isAwareOfPosition(const Position& pos, const AwareRange& range) const;
    bool isAwareOfPosition(const Position& pos) const { return isAwareOfPosition(pos, m_awareRange); }
    void removeUnawareThings();
    void setCentralPosition(const Position& pos);
    const Position& getCentralPosition() const { return m_centralPosition; }

    std::vector<CreaturePtr> getSpectators(const Position& center, bool multiFloor) const;
    std::vector<CreaturePtr> getSpectatorsInRange(const Position& center, bool multiFloor, int xRange, int yRange) const;
    std::vector<CreaturePtr> getSpectatorsInRangeEx(const Position& center, bool multiFloor, int minXRange, int maxXRange,
                                                    int minYRange, int maxYRange) const;
    std::vector<CreaturePtr> getSpectatorsByPattern(const Position& center, const std::string& pattern, int direction) const;

    // Path finding on one floor (mappathfinding.cpp, mappathasync.cpp, mapeverypath.cpp).
    std::tuple<std::vector<Krv::Direction>, Krv::PathFindResult> findPath(const Position& start, const Position& goal,
                                                                         int maxComplexity, int flags) const;
    // The same search, also adding to expanded the nodes it took from its open list.
    std::tuple<std::vector<Krv::Direction>, Krv::PathFindResult> findPathCounting(const Position& start, const Position& goal,
                                                                                 int maxComplexity, int flags,
                                                                                 int64_t& expanded) const;
    // The callback runs later on the processing thread, through g_dispatcher.
    void findPathAsync(const Position& start, const Position& goal, PathFindCallback callback) const;
    // The search of findPathAsync; reads only the query and the minimap, so any thread may run it.
    static PathFindResultPtr makePathFindResult(const AsyncPathSearch& query);
    EveryPathResult findEveryPath(const Position& start, int maxDistance, const std::map<std::string, std::string>& options) const;
    // A seen destination must be a walkable tile; an unseen one must not be known as unwalkable.
    bool isPathDestinationUsable(const Position& goal, bool ignoreCreatures) const;

private:
    struct Floor
    {
        std::vector<ThingPtr> missiles;
        std::unordered_map<uint32_t, TileBlock> tileBlocks;
    };

    // What tiles ask of the map and its views.
    void installViewHooks();
    void removeViewHooks();
    TileBlock* findBlock(const Position& pos);
    const TileBlock* findBlock(const Position& pos) const;
    // Appends the creatures of the tile that are not yet in the list.
    void appendSpectators(const TilePtr& tile, std::vector<CreaturePtr>& out, std::unordered_set<uint32_t>& seen) const;
    void placeLocalPlayerAtCentre();
    // Forgets the creature known longest that nothing holds (no tile, not the local player, not
    // attacked or followed), sparing the one named.
    void forgetOldestLooseCreature(uint32_t sparedId);
    void letGoOfForgotten(const CreaturePtr& creature);
    void placeAnimatedText(const AnimatedTextPtr& text, const Position& pos);
    void placeStaticText(const StaticTextPtr& text, const Position& pos);
    // Destroys the attached widgets, and those their handlers attach meanwhile.
    void destroyAttachedWidgets();
    // Empties the attached-widget table and the floors.
    void dropAttachedWidgetsAndTiles();
    // Erases the texts made by scripts (mode 0) standing where the test says; speech expires alone.
    void eraseScriptTexts(const std::function<bool(const Position&)>& where);

    std::unordered_map<UIWidgetPtr, std::shared_ptr<AttachableObject>> m_attachedWidgets;
    std::vector<Floor> m_floors;
    std::unordered_map<uint32_t, CreaturePtr> m_knownCreatures;
    // The known creatures' ids, the longest known first.
    CreatureAges m_creatureAges;
    bool m_warnedOfCreatureBound{false};
    std::vector<AnimatedTextPtr> m_animatedTexts;
    std::vector<StaticTextPtr> m_staticTexts;
    std::vector<MapViewPtr> m_mapViews;
    Size m_size{0, 0};
    Light m_light{0, 215};
    Position m_centralPosition;
    AwareRange m_awareRange;
    bool m_floatingEffect{true};
    bool m_terminated{false};
};

extern Map g_map;
