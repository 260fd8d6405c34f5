// One frame of a map view across its pools. The creature-information pool is filled by the
// creatures while the floor pass records the map pool, so it is released by the same thread
// right after the map pool and never recorded as a task of its own.
#include "client/mapview/mapview.h"
#include "graphics/drawpool/drawpoolmanager.h"

void MapView::recordMap()
{
    g_drawPool.preDraw(
        DrawPoolType::MAP, [this] { drawFloor(); }, [this] { registerEvents(); }, m_posInfo.rect, m_posInfo.srcRect,
        Color::black);
    g_drawPool.preDraw(DrawPoolType::CREATURE_INFORMATION, nullptr);
}

void MapView::recordLight()
{
    if(!isDrawingLights())
        return;
    g_drawPool.preDraw(DrawPoolType::LIGHT, [this] {
        m_lightView.clear();
        drawLights();
        m_lightView.draw(m_posInfo.rect, m_posInfo.srcRect);
    });
}

void MapView::recordForegroundMap(const Rect& mapRect)
{
    g_drawPool.preDraw(DrawPoolType::FOREGROUND_MAP, [this, mapRect] { drawText(mapRect); });
}
