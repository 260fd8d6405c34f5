// How many tiles a map view shows, at what size and scale.
#include <algorithm>
#include <atomic>

#include "client/game/creature/creature.h"
#include "client/game/gameconfig.h"
#include "client/mapview/mapview.h"
#include "client/things/thingtypemanager.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/dispatch/threadpool.h"
#include "foundation/log/logger.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/graphics.h"

namespace {

// Views share the sprite textures, which are built at twice their size while any view supersamples.
std::atomic<bool> s_supersampled{false};

// The limit is applied before narrowing, so a large view does not wrap around to a small range.
uint8_t halfOrLimit(int half, int limit) { return uint8_t(std::min(half, limit)); }

} // namespace

MapView::MapView()
{
    m_mapPool = g_drawPool.get(DrawPoolType::MAP);
    // Floors are indexed by z from 0 to the highest number inclusive, hence the extra entry.
    m_floors.resize(std::size_t(g_gameConfig.getMapMaxZ()) + 1);
    const std::size_t threads = g_threadPool ? g_threadPool->getThreadCount() : 1;
    // Each thread has a full set of floors to collect into, and there is at least one set even
    // without a thread pool.
    m_threadFloors.assign(std::max<std::size_t>(threads, 1), std::vector<MapViewFloor>(m_floors.size()));
    m_shaderTimer.restart();
    setVisibleDimension(Size(15, 11));
}

MapView::~MapView()
{
    // The creature and the highlighted tile can outlive the view, so their marks are taken back
    // here.
    if(m_followingCreature)
        m_followingCreature->setCameraFollowing(false);
    dropHighlight();
}

void MapView::setVisibleDimension(const Size& dimension)
{
    if(dimension == m_visibleDimension && !m_reapplyVisibleDimension)
        return;
    // An odd size has one middle tile for the camera. A refused dimension leaves the previous one
    // in force.
    if(dimension.width() % 2 == 0 || dimension.height() % 2 == 0) {
        g_logger.traceError("visible dimension must be odd");
        return;
    }
    if(dimension.width() < 3 || dimension.height() < 3) {
        g_logger.traceError("reach max zoom in");
        return;
    }
    m_drawViewportEdge = m_drawViewportEdgeSetting;
    const AwareRange aware = g_map.getAwareRange();
    // A view larger than the aware range is refused when limited. Otherwise the edge is drawn, and
    // drawFloorTiles then no longer drops tiles through canRender.
    if(dimension.width() > 2 * aware.left || dimension.height() > 2 * aware.top) {
        if(m_limitVisibleDimension)
            return;
        m_drawViewportEdge = true;
    }
    updateGeometry(dimension);
}

void MapView::updateGeometry(const Size& dimension)
{
    float scale = m_antiAliasingMode == Krv::AntialiasingSupersampled ? 2.0f : 1.0f;
    int larger = std::max(dimension.width(), dimension.height());
    m_multithreadedCollect = larger > LargeViewTiles;
    m_smallView = !m_multithreadedCollect;
    // the frame buffer stays within the texture limit: large views draw smaller tiles
    while(larger > 100) {
        // A view 300 tiles wide is halved twice, to 75, so sprites of 32 pixels become tiles of 8
        // and the buffer is 2424 pixels wide instead of 9696.
        larger /= 2;
        scale *= 0.5f;
    }
    const auto tile = uint16_t(int(g_gameConfig.getSpriteSize() * scale));
    const int width = int(float(tile) * float(dimension.width() + 3));
    const int height = int(float(tile) * float(dimension.height() + 3));
    const int maxTexture = g_graphics.getMaxTextureSize();
    // tiles scaled below one pixel would leave an empty frame buffer, as far out as a view goes
    if(tile == 0 || (maxTexture > 0 && (width > maxTexture || height > maxTexture))) {
        g_logger.traceError("reached max zoom out");
        return;
    }
    if(m_mapPool)
        m_mapPool->setScaleFactor(scale);
    m_posInfo.scaleFactor = scale;

    m_visibleDimension = dimension;
    m_reapplyVisibleDimension = false;
    m_drawDimension = dimension + Size(3, 3);
    m_tileSize = tile;
    // The camera's tile in the frame buffer: 15 by 11 visible tiles make 18 by 14 drawn ones and a
    // centre of (8, 6).
    m_virtualCenterOffset = Point(int(m_drawDimension.width() * 0.5) - 1, int(m_drawDimension.height() * 0.5) - 1);
    m_rectDimension = Rect(Point(0, 0), Point(width - 1, height - 1));
    if(m_lightView.isEnabled())
        resizeLight();
    // The pool is resized by the graphics dispatcher, and the size is captured by value because
    // this call may have returned by then.
    if(DrawPool* pool = m_mapPool)
        g_graphicsDispatcher.addEvent([pool, size = Size(width, height)] { pool->resize(size); });

    const AwareRange aware = g_map.getAwareRange();
    const int halfWidth = m_drawDimension.width() / 2, halfHeight = m_drawDimension.height() / 2;
    // For 15 by 11 tiles and an aware range of 8 and 6, this gives 8 left, 6 up, 9 right and 7
    // down, the 18 by 14 tiles that are drawn.
    m_awareRange.left = uint8_t(std::min(halfWidth - 1, int(aware.left)));
    m_awareRange.top = uint8_t(std::min(halfHeight - 1, int(aware.top)));
    m_awareRange.right = uint8_t(m_awareRange.left + 1);
    m_awareRange.bottom = uint8_t(m_awareRange.top + 1);
    // The left and top stop at 254 so that one more still fits into a byte for the right and
    // bottom.
    const AwareRange viewport{halfOrLimit(halfWidth, 254), halfOrLimit(halfHeight, 254),
                              uint8_t(halfWidth >= 255 ? 255 : halfWidth + 1),
                              uint8_t(halfHeight >= 255 ? 255 : halfHeight + 1)};
    std::fill(std::begin(m_viewportByDirection), std::end(m_viewportByDirection), viewport);
    m_viewport = viewport;
    m_refreshVisibleTiles = true;
    m_rectCacheDirty = true;
}

void MapView::setAntiAliasingMode(Krv::AntialiasingMode mode)
{
    m_antiAliasingMode = mode;
    const bool supersampled = mode == Krv::AntialiasingSupersampled;
    // The flag is shared by the views, so the sprite textures are released only when its value
    // really changes.
    const bool changed = s_supersampled.exchange(supersampled) != supersampled;
    if(DrawPool* pool = m_mapPool) {
        g_graphicsDispatcher.addEvent([pool, smooth = mode != Krv::AntialiasingNone] {
            if(const FrameBufferPtr& frameBuffer = pool->getFrameBuffer()) {
                frameBuffer->setSmooth(smooth);
                frameBuffer->dropTexture();
            }
        });
    }
    if(changed) {
        for(auto category : {Krv::ThingCategoryItem, Krv::ThingCategoryCreature, Krv::ThingCategoryEffect,
                             Krv::ThingCategoryMissile})
            for(const ThingTypePtr& type : g_things.getThingTypes(category))
                if(type)
                    type->releaseUnusedTextures(-1);
    }
    // Called directly, because setVisibleDimension would return early for an unchanged size while
    // the scale may be new.
    updateGeometry(m_visibleDimension);
}

void MapView::resizeLight()
{
    const AwareRange aware = g_map.getAwareRange();
    Size size(aware.left * 2 + 1, aware.top * 2 + 1);
    // The light map must cover every drawn tile: an aware range of 8 and 6 gives 17 by 13, less
    // than 18 by 14, so the drawn size is used.
    if(m_drawDimension.width() > size.width() || m_drawDimension.height() > size.height())
        size = m_drawDimension;
    m_lightView.resize(size, m_tileSize);
}
