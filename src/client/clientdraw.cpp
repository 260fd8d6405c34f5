// The frame loop's hooks: the game map widget is found by its id in the map pass, cached, and
// drawn into the map, light and foreground-map pools; the interface goes to the foreground.
#include "client/client.h"
#include "client/game/game.h"
#include "client/things/thingrules.h"
#include "client/ui/uimap.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/painter/framebuffer.h"

namespace {

constexpr std::string_view MapWidgetId = "gameMapPanel";
constexpr std::string_view DefaultMapScreenshot = "screenshot_map.png";

bool canRepaint(DrawPoolType type)
{
    const DrawPool* pool = g_drawPool.get(type);
    return pool && pool->canRepaint();
}

} // namespace

std::shared_ptr<UIMap> Client::getMapWidget() const
{
    std::lock_guard lock(m_mapWidgetLock);
    return m_mapWidget;
}

void Client::setMapWidget(std::shared_ptr<UIMap> widget)
{
    std::lock_guard lock(m_mapWidgetLock);
    m_mapWidget = std::move(widget);
}

std::shared_ptr<UIMap> Client::liveMapWidget()
{
    std::lock_guard lock(m_mapWidgetLock);
    if(m_mapWidget && m_mapWidget->isDestroyed())
        m_mapWidget.reset();
    return m_mapWidget;
}

void Client::preLoad()
{
    if(const auto map = liveMapWidget())
        map->updateMapView();
}

void Client::draw(DrawPoolType type)
{
    const bool online = g_game.isOnline();
    if(type == DrawPoolType::FOREGROUND || !online) {
        if(type == DrawPoolType::FOREGROUND)
            g_ui.render(type);
        if(!online)
            setMapWidget(nullptr);
        return;
    }
    std::shared_ptr<UIMap> map = liveMapWidget();
    if(!map && type == DrawPoolType::MAP) {
        if(const UIWidgetPtr root = g_ui.getRootWidget())
            map = std::dynamic_pointer_cast<UIMap>(root->recursiveGetChildById(MapWidgetId));
        if(map && !map->isDestroyed())
            setMapWidget(map);
        else
            map.reset();
    }
    if(!map)
        return;
    // the creature information is recorded with the map pool, on its thread
    if(type == DrawPoolType::FOREGROUND_MAP)
        g_mapDispatcher.poll();
    map->draw(type);
}

bool Client::canDraw(DrawPoolType type) const
{
    const bool online = g_game.isOnline();
    switch(type) {
        case DrawPoolType::MAP: return online;
        case DrawPoolType::CREATURE_INFORMATION:
        case DrawPoolType::FOREGROUND_MAP: return online && canRepaint(type);
        case DrawPoolType::LIGHT: {
            const auto map = getMapWidget();
            return online && map && map->getMapView()->isDrawingLights();
        }
        case DrawPoolType::FOREGROUND: return canRepaint(type);
        default: return false;
    }
}

void Client::doMapScreenshot(std::string fileName)
{
    if(!getMapWidget())
        return;
    const DrawPool* pool = g_drawPool.get(DrawPoolType::MAP);
    if(!pool || !pool->getFrameBuffer())
        return;
    if(fileName.empty())
        fileName = DefaultMapScreenshot;
    const auto margin = uint16_t(3 * thingRules().spriteSize);
    // the write directory's own path rules refuse names that climb out of it
    pool->getFrameBuffer()->doScreenshot(std::move(fileName), margin, margin);
}
