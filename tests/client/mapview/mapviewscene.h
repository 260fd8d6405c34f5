#pragma once

// A map view over the real map, filled with the tile scene's generated things, which note each
// draw call and draw their types for real.

#include <memory>
#include <vector>

#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/mapview/mapview.h"
#include "client/things/support/tilescene.h"

namespace mapviewtest {

template<typename Base>
class MapViewScene : public assetgen::TileScene<Base>
{
protected:
    using Scene = assetgen::TileScene<Base>;
    static constexpr Position Center{100, 100, 7};

    void SetUp() override
    {
        Scene::SetUp();
        if(this->IsSkipped())
            return;
        g_gameConfig.reset();
        g_minimap.init();
        g_map.init();
        g_map.setCentralPosition(Center);
        view = std::make_shared<MapView>();
        g_map.addMapView(view);
        view->setCameraPosition(Center);
    }
    void TearDown() override
    {
        if(!this->IsSkipped()) {
            g_map.removeMapView(view);
            view.reset();
            g_map.terminate();
            g_minimap.terminate();
        }
        Scene::TearDown();
    }

    // Things added to the map in order, each at the place of its priority.
    TilePtr put(const Position& pos, const std::vector<ThingPtr>& things)
    {
        for(const ThingPtr& thing : things)
            g_map.addThing(thing, pos, -1);
        return g_map.getTile(pos);
    }
    // A ground on every position of the rectangle around the centre, on floor z.
    void groundAround(int radiusX, int radiusY, uint8_t z = 7, assetgen::SceneItem ground = assetgen::Ground)
    {
        for(int dx = -radiusX; dx <= radiusX; ++dx)
            for(int dy = -radiusY; dy <= radiusY; ++dy)
                put(Position(uint16_t(Center.x + dx), uint16_t(Center.y + dy), z), {this->item(ground)});
    }
    // The view placed in a widget rectangle of the frame buffer's own size, and its tiles collected.
    void frame(const Rect& rect)
    {
        view->updateRect(rect);
        view->preDraw();
    }
    Rect fullRect() const
    {
        const Size v = view->getVisibleDimension();
        return Rect(0, 0, v.width() * view->getTileSize(), v.height() * view->getTileSize());
    }

    std::shared_ptr<MapView> view;
};

} // namespace mapviewtest
