// The map views the map tells of its changes, and the answers tiles ask of map and views.
#include <algorithm>

#include "client/map/map.h"
#include "client/mapview/mapview.h"
#include "client/things/tile/tileworld.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "platform/input.h"
#include "platform/platformwindow.h"

void Map::installViewHooks()
{
    // The hooks hold this map's address, so removeViewHooks has to run before the map is
    // destroyed.
    TileWorld& world = tileWorld();
    world.isCovered = [this](const Position& pos, bool& loading, int firstFloor) {
        return isCovered(pos, loading, uint8_t(firstFloor));
    };
    world.isCompletelyCovered = [this](const Position& pos, bool& loading, int firstFloor) {
        return isCompletelyCovered(pos, loading, uint8_t(firstFloor));
    };
    world.isSightClear = [this](const Position& from, const Position& to) { return isSightClear(from, to); };
    world.hasMapView = [this] { return !m_mapViews.empty(); };
    world.addTileWithText = [this](const TilePtr& tile) {
        for(const MapViewPtr& view : m_mapViews)
            view->addForegroundTile(tile);
    };
    world.removeTileWithText = [this](const TilePtr& tile) {
        for(const MapViewPtr& view : m_mapViews)
            view->removeForegroundTile(tile);
    };
    world.removeStaticText = [this](const StaticTextPtr& text) { removeStaticText(text); };
    // Shift changes the highlighted tile and the cursor; the window reports it on the main thread.
    static bool listening = false;
    // Registered once per run, as removeViewHooks does not take the listener away: a second
    // install would otherwise deliver each key event twice. The listener outlives the hooks, which
    // is why it goes through g_map and not through this.
    if(!listening) {
        listening = true;
        g_window.addInputListener([](const InputEvent& event) {
            // The event is copied into the task, because the listener's reference need not last
            // until the dispatcher runs it.
            g_dispatcher.addEvent([event] {
                for(const MapViewPtr& view : g_map.getMapViews())
                    view->onKeyboardModifiers(event);
            });
        });
    }
}

void Map::removeViewHooks()
{
    // The input listener stays registered; installViewHooks relies on that when it runs again.
    TileWorld& world = tileWorld();
    world.isCovered = nullptr;
    world.isCompletelyCovered = nullptr;
    world.isSightClear = nullptr;
    world.hasMapView = nullptr;
    world.addTileWithText = nullptr;
    world.removeTileWithText = nullptr;
    world.removeStaticText = nullptr;
}

void Map::addMapView(const MapViewPtr& view)
{
    // A view is listed once at most, so each change reaches it once and removeMapView needs to
    // erase only one entry.
    if(view && std::find(m_mapViews.begin(), m_mapViews.end(), view) == m_mapViews.end())
        m_mapViews.push_back(view);
}

void Map::removeMapView(const MapViewPtr& view)
{
    const auto it = std::find(m_mapViews.begin(), m_mapViews.end(), view);
    if(it != m_mapViews.end())
        m_mapViews.erase(it);
}

void Map::notifyCameraMove()
{
    // The names and the foreground follow the scrolled map at once, not at their next refresh.
    for(const DrawPoolType type : {DrawPoolType::CREATURE_INFORMATION, DrawPoolType::FOREGROUND_MAP})
        if(DrawPool* pool = g_drawPool.get(type))
            pool->repaint();
    for(const MapViewPtr& view : m_mapViews)
        view->onCameraMove();
}

void Map::setLight(const Light& light)
{
    // Stored first, so a view that asks the map for its light in onGlobalLightChange gets the new
    // one.
    m_light = light;
    for(const MapViewPtr& view : m_mapViews)
        view->onGlobalLightChange(light);
}

void Map::notifyMapViews(const Position& pos, const ThingPtr& thing, int operation)
{
    // The loop walks the live list, so onTileUpdate must not add or remove views.
    for(const MapViewPtr& view : m_mapViews)
        view->onTileUpdate(pos, thing, operation);
}
