#include "client/map/map.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "client/game/creature/creature.h"
#include "client/game/gameconfig.h"
#include "client/map/minimap.h"
#include "client/map/minimaptiles.h"
#include "client/mapview/mapview.h"
#include "client/sound/gamesounds.h"
#include "client/things/thingworld.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "graphics/painter/painter.h"
#include "lua/luainterface.h"
#include "ui/uiwidget.h"

namespace {

const TilePtr NoTile;
const std::vector<ThingPtr> NoMissiles;

} // namespace

Map::~Map()
{
    m_terminated = true;
    auto attached = std::exchange(m_attachedWidgets, {});
    auto floors = std::exchange(m_floors, {});
    auto creatures = std::exchange(m_knownCreatures, {});
    auto animatedTexts = std::exchange(m_animatedTexts, {});
    auto staticTexts = std::exchange(m_staticTexts, {});
    auto views = std::exchange(m_mapViews, {});
}

void Map::init()
{
    m_terminated = false;
    m_floors.assign(std::size_t(g_gameConfig.getMapMaxZ()) + 1, Floor());
    m_awareRange = configuredAwareRange();
    thingWorld().getTile = [this](const Position& pos) { return getTile(pos); };
    installViewHooks();
    removeUnawareThings();
}

void Map::terminate()
{
    // Also for what the handlers run by the clean would attach.
    m_terminated = true;
    clean();
    m_mapViews.clear();
    removeViewHooks();
    thingWorld().getTile = nullptr;
}

bool Map::isMapPosition(const Position& pos)
{
    return pos.x < Position::InvalidXY && pos.y < Position::InvalidXY && pos.z <= g_gameConfig.getMapMaxZ();
}

void Map::beginGhostMode(float opacity)
{
    if(g_painter)
        g_painter->setOpacity(opacity);
}

TileBlock* Map::findBlock(const Position& pos)
{
    return const_cast<TileBlock*>(static_cast<const Map*>(this)->findBlock(pos));
}

const TileBlock* Map::findBlock(const Position& pos) const
{
    if(!isMapPosition(pos) || pos.z >= m_floors.size())
        return nullptr;
    const auto& blocks = m_floors[pos.z].tileBlocks;
    const auto it = blocks.find(blockKey(pos));
    return it == blocks.end() ? nullptr : &it->second;
}

const TilePtr& Map::getTile(const Position& pos) const
{
    const TileBlock* block = findBlock(pos);
    return block ? block->at(pos) : NoTile;
}

TilePtr Map::createTile(const Position& pos)
{
    if(!isMapPosition(pos) || pos.z >= m_floors.size())
        return nullptr;
    TilePtr& slot = m_floors[pos.z].tileBlocks[blockKey(pos)].at(pos);
    const TilePtr replaced = std::exchange(slot, Tile::create(pos));
    // The creatures of a replaced tile stand nowhere now.
    if(replaced) {
        for(const ThingPtr& thing : replaced->getThings()) {
            if(thing->isCreature())
                noteCreatureLeftTile(static_cast<const Creature&>(*thing));
        }
    }
    return slot;
}

const TilePtr& Map::getOrCreateTile(const Position& pos)
{
    if(!isMapPosition(pos) || pos.z >= m_floors.size())
        return NoTile;
    TilePtr& slot = m_floors[pos.z].tileBlocks[blockKey(pos)].at(pos);
    if(!slot)
        slot = Tile::create(pos);
    return slot;
}

std::vector<TilePtr> Map::getTiles(int8_t floor) const
{
    std::vector<TilePtr> tiles;
    if(floor >= int(m_floors.size()))
        return tiles;
    const std::size_t first = floor < 0 ? 0 : std::size_t(floor);
    const std::size_t last = floor < 0 ? m_floors.size() : first + 1;
    for(std::size_t z = first; z < last; ++z) {
        for(const auto& [key, block] : m_floors[z].tileBlocks) {
            for(const TilePtr& tile : block.tiles()) {
                if(tile)
                    tiles.push_back(tile);
            }
        }
    }
    return tiles;
}

void Map::addThing(const ThingPtr& thing, const Position& pos, int16_t stackPos)
{
    if(!thing || (thing->isItem() && thing->getId() == 0))
        return;
    if(thing->isMissile()) {
        if(!isMapPosition(pos) || pos.z >= m_floors.size())
            return;
        m_floors[pos.z].missiles.push_back(thing);
        thing->setPosition(pos);
        thing->onAppear();
        return;
    }
    // A copy: the tile's script events may drop it from its slot while it is being changed.
    const TilePtr tile = getOrCreateTile(pos);
    if(!tile)
        return;
    if(thing->isEffect() && !m_floatingEffect && !tile->getGround())
        return;
    tile->addThing(thing, stackPos);
    g_gameSounds.markSoundPosition(pos);
    notifyTileUpdate(pos, thing, 0);
}

bool Map::removeThing(const ThingPtr& thing)
{
    if(!thing)
        return false;
    if(thing->isMissile()) {
        const Position pos = thing->getPosition();
        if(pos.z >= m_floors.size())
            return false;
        auto& missiles = m_floors[pos.z].missiles;
        const auto it = std::find(missiles.begin(), missiles.end(), thing);
        if(it == missiles.end())
            return false;
        missiles.erase(it);
        return true;
    }
    const TilePtr tile = thing->getTile();
    if(!tile || !tile->removeThing(thing))
        return false;
    g_gameSounds.markSoundPosition(tile->getPosition());
    notifyTileUpdate(thing->getPosition(), thing, 1);
    return true;
}

ThingPtr Map::getThing(const Position& pos, int16_t stackPos) const
{
    const TilePtr& tile = getTile(pos);
    if(!tile || stackPos < 0 || std::size_t(stackPos) >= tile->getThings().size())
        return nullptr;
    return tile->getThings()[std::size_t(stackPos)];
}

bool Map::removeThingByPos(const Position& pos, int16_t stackPos)
{
    if(!getTile(pos))
        return false;
    return removeThing(getThing(pos, stackPos));
}

void Map::cleanTile(const Position& pos)
{
    if(!isMapPosition(pos) || pos.z >= m_floors.size())
        return;
    // Cleaning runs script events, which may change the map; look the slot up again afterwards.
    if(const TilePtr tile = getTile(pos)) {
        tile->clean();
        TileBlock* block = findBlock(pos);
        if(block && block->at(pos) == tile && tilereading::isEmpty(*tile))
            block->at(pos).reset();
        notifyMapViews(pos, nullptr, 2);
    }
    // Also where no tile was ever made: the position was described, and empty.
    g_minimap.updateTile(pos, getTile(pos));
    g_mapDispatcher.addEvent([this, pos] { eraseScriptTexts([&](const Position& at) { return at == pos; }); });
    g_gameSounds.markSoundPosition(pos);
}

void Map::notifyTileUpdate(const Position& pos, const ThingPtr& thing, int operation)
{
    if(!isMapPosition(pos))
        return;
    notifyMapViews(pos, thing, operation);
    if(thing && thing->isItem())
        g_minimap.updateTile(pos, getTile(pos));
}

void Map::clean()
{
    g_gameSounds.resetPositionalSounds();
    cleanDynamicThings();
    // what the handlers of the dynamic things' removal put on the map goes too
    dropAttachedWidgetsAndTiles();
}

void Map::dropAttachedWidgetsAndTiles()
{
    // The owners and tiles die outside the tables: their destructors detach their widgets from the
    // map, whose handlers may add to the map again; what they add stays.
    auto attached = std::exchange(m_attachedWidgets, {});
    attached.clear();
    for(Floor& floor : m_floors) {
        floor.missiles.clear();
        auto blocks = std::exchange(floor.tileBlocks, {});
        blocks.clear();
    }
}

void Map::cleanDynamicThings()
{
    // The views let go of the creature they follow: it leaves with the rest of the session.
    for(const MapViewPtr& view : std::vector<MapViewPtr>(m_mapViews))
        view->followCreature(nullptr);
    // Taking a creature off its tile may run scripts that change the table, so walk a copy.
    std::vector<CreaturePtr> creatures;
    creatures.reserve(m_knownCreatures.size());
    for(const auto& [id, creature] : m_knownCreatures)
        creatures.push_back(creature);
    for(const CreaturePtr& creature : creatures) {
        creature->setWidgetInformation(nullptr);
        removeThing(creature);
    }
    m_knownCreatures.clear();
    m_creatureAges.clear();
    m_warnedOfCreatureBound = false;
    destroyAttachedWidgets();
    dropAttachedWidgetsAndTiles();
    cleanTexts();
    g_gameSounds.resetPositionalSounds();
    g_lua.collectGarbage();
}

void Map::destroyAttachedWidgets()
{
    // Destroying a widget may detach it through its handlers, so the table is not walked; and its
    // handlers may attach new widgets to what the clean drops next, which go the same way, for a
    // bounded number of rounds.
    constexpr int MaxRounds = 8;
    const auto liveWidgets = [this] {
        std::vector<UIWidgetPtr> widgets;
        for(const auto& [widget, owner] : m_attachedWidgets) {
            if(!widget->isDestroyed())
                widgets.push_back(widget);
        }
        return widgets;
    };
    for(int round = 0;; ++round) {
        const std::vector<UIWidgetPtr> widgets = liveWidgets();
        if(widgets.empty())
            return;
        if(round == MaxRounds) {
            g_logger.warning(fmt::format("The map was cleaned while the handlers of its attached widgets kept attaching "
                                         "new ones; {} of them stay alive, attached to nothing",
                                         widgets.size()));
            return;
        }
        for(const UIWidgetPtr& widget : widgets) {
            if(!widget->isDestroyed())
                widget->destroy();
        }
    }
}

void Map::addAttachedWidget(const UIWidgetPtr& widget, const std::shared_ptr<AttachableObject>& object)
{
    if(widget)
        m_attachedWidgets.try_emplace(widget, object);
}

bool Map::canAttachWidget(const UIWidgetPtr& widget) const
{
    if(m_terminated) {
        g_logger.warning(fmt::format("Failed to attach widget {}, the map has shut down.", widget->getId()));
        return false;
    }
    if(isWidgetAttached(widget)) {
        g_logger.error(fmt::format("Failed to attach widget {}, this widget is already attached to map.", widget->getId()));
        return false;
    }
    if(widget->isDestroyed()) {
        g_logger.error(fmt::format("Failed to attach widget {}, this widget is destroyed.", widget->getId()));
        return false;
    }
    return true;
}

bool Map::removeAttachedWidget(const UIWidgetPtr& widget)
{
    const auto it = m_attachedWidgets.find(widget);
    if(it == m_attachedWidgets.end())
        return false;
    // Erased first: destroying runs the widget's handlers, which may come back here.
    const auto entry = *it;
    m_attachedWidgets.erase(it);
    if(!widget->isDestroyed())
        widget->destroy();
    return true;
}

const std::vector<ThingPtr>& Map::getFloorMissiles(uint8_t z) const
{
    return z < m_floors.size() ? m_floors[z].missiles : NoMissiles;
}
