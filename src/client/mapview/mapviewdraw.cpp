// The per-frame update and the floor, light and text passes of a map view.
#include <cstdlib>
#include <utility>

#include "client/game/animatedtext.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/positionmoves.h"
#include "client/mapview/mapview.h"
#include "client/things/text/statictext.h"
#include "client/things/texture/frametextures.h"
#include "client/things/tile/tile.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/texture/texturemanager.h"
#include "platform/platformwindow.h"

namespace {

// Records what a map view shows in a frame: floors, their light, and the texts over them. preDraw
// first brings the visible tiles up to date, since the later passes read the collected floor
// lists. The floor and light passes then walk the same floors from the deepest up, and both stop
// at the first one that has faded out, so light matches what is drawn. Positions become frame
// buffer points through transformPositionTo2D, and texts are stretched further to the screen by
// textPoint, because they are drawn over the finished map.
constexpr DrawOrder ShadowOrder = 5;
// Tile texts sit a little below the tile's top.
constexpr int TileTextOffset = 5;

Tile::ViewRange viewRange(const AwareRange& r) { return {r.left, r.top, r.right, r.bottom}; }

} // namespace

// Each setting adds a bit of its own, so that tiles can test them independently.
uint32_t MapView::drawFlags() const
{
    uint32_t flags = Tile::DrawAnimations;
    if(m_drawHealthBars)
        flags |= 4;
    if(m_drawNames)
        flags |= 8;
    if(m_drawManaBar)
        flags |= 16;
    if(m_drawHarmony)
        flags |= 32;
    return flags;
}

void MapView::preDraw()
{
    if(m_refreshVisibleTiles)
        updateVisibleTiles();
    // The clamp in getFadeLevel ends at exactly 1, so the equality is reached. m_fadeFinished lets
    // this happen once for a fade-in, until startFades clears it, and the refresh asked for here
    // is done by the next preDraw.
    if(m_floorViewMode == Krv::Fade && m_floorFadingTime > 0 && !m_fadeFinished &&
       getFadeLevel(m_cachedFirstVisibleFloor) == 1.0f) {
        // once the floors have faded in, collect again without the faded ones
        m_refreshVisibleTiles = true;
        m_fadeFinished = true;
    }
    g_map.updateAttachedWidgets(*this);
}

// True for a floor above the first visible one in the see-through mode. Only then is camera
// filled, with the view's camera projected onto floor z, so that callers can measure nearness on
// that floor itself.
bool MapView::transparencyCamera(uint8_t z, Position& camera) const
{
    if(m_floorViewMode != Krv::ShowAllTransparent || z >= m_cachedFirstVisibleFloor)
        return false;
    camera = positionmoves::projectedTo(m_posInfo.camera, z, g_gameConfig.getMapMaxZ());
    return true;
}

void MapView::drawFloorTiles(uint8_t z, uint32_t flags)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    Position near;
    const bool transparent = transparencyCamera(z, near);
    const int range = g_gameConfig.getTileTransparentFloorViewRange();
    const auto drawTile = [&](const TilePtr& tile, uint32_t tileFlags) {
        const Position& p = tile->getPosition();
        if(transparent && pool) {
            // The near area is a square: a range of 2 gives the 5 by 5 tiles around the projected
            // camera the near opacity.
            const bool close = std::abs(int(p.x) - near.x) <= range && std::abs(int(p.y) - near.y) <= range;
            pool->setOpacity(close ? NearTransparency : FarTransparency);
        }
        tile->draw(m_posInfo, transformPositionTo2D(p), tileFlags);
        if(transparent && pool)
            pool->setOpacity(1.0f);
    };

    // A creature walking up and right crosses into the row drawn before it: such runs are drawn
    // back to front so that it is not covered by the tile it leaves.
    // The list holds no tile of its own: the visible tiles stay put while the floor is drawn.
    std::vector<std::pair<const TilePtr*, uint32_t>> pending;
    const auto drawPending = [&] {
        for(auto it = pending.rbegin(); it != pending.rend(); ++it)
            drawTile(*it->first, it->second);
        pending.clear();
    };
    const std::vector<TilePtr>& tiles = m_floors[z].visibleTiles;
    for(std::size_t i = 0; i < tiles.size(); ++i) {
        const TilePtr& tile = tiles[i];
        uint32_t tileFlags = flags;
        if(!m_drawViewportEdge && !tile->canRender(tileFlags, m_posInfo.camera, viewRange(m_viewport)))
            continue;
        const Position& p = tile->getPosition();
        const Position upRight(uint16_t(p.x + 1), uint16_t(p.y - 1), p.z);
        // the tiles lie diagonal by diagonal: the next one up and right is mostly the list's next
        const bool listed = i + 1 < tiles.size() && tiles[i + 1]->getPosition() == upRight;
        const TilePtr& next = listed ? tiles[i + 1] : g_map.getTile(upRight);
        // A run goes on while the next tile holds walking creatures. With a walker on (11, 9) and
        // none on (12, 8), the tile (10, 10) waits, and the run is drawn as (11, 9), then (10,
        // 10).
        const bool runEnds = !next || next->getWalkingCreatures().empty();
        if(runEnds && pending.empty()) {
            drawTile(tile, tileFlags); // the common run of one tile
            continue;
        }
        pending.emplace_back(&tile, tileFlags);
        if(runEnds)
            drawPending();
    }
    // A run can still be open here, when the neighbour it waited for is not in the list or was
    // skipped by canRender.
    drawPending();
}

void MapView::drawFloor()
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!pool)
        return;
    const FrameTextures frameTextures;
    const uint32_t flags = drawFlags();
    const bool fading = m_floorViewMode == Krv::Fade && m_floorFadingTime > 0;
    const Position& camera = m_posInfo.camera;
    // Floor numbers grow downwards, so counting down lets upper floors cover lower ones.
    for(int z = m_floorMax; z >= m_floorMin && z < int(m_floors.size()); --z) {
        const float fade = getFadeLevel(uint8_t(z));
        if(fade == 0.0f)
            break; // nothing above a floor that has faded out is drawn
        if(fade < FadingOpacityLimit)
            pool->setOpacity(fade);

        drawFloorTiles(uint8_t(z), flags);
        for(const ThingPtr& missile : g_map.getFloorMissiles(uint8_t(z)))
            missile->draw(transformPositionTo2D(missile->getPosition()), true, nullptr);

        // The shadow lies on the floor directly below the camera: with the camera on 7 it goes
        // over floor 8, before floor 7 is drawn. The draw order puts it above that floor's tiles
        // and is reset for the next floor.
        if(m_shadowFloorIntensity > 0.0f && z == camera.z + 1) {
            pool->setOpacity(m_shadowFloorIntensity, true);
            pool->setDrawOrder(ShadowOrder);
            g_drawPool.addFilledRect(m_rectDimension, Color::black);
            pool->setDrawOrder(0);
        }
        if(fading)
            pool->setOpacity(1.0f);
        // draw orders apply within one floor
        pool->flush();
    }

    const Point pointer = scaledPointer(g_window.getMousePosition());
    if(m_posInfo.rect.contains(pointer)) {
        if(m_crosshairTexture && m_mousePosition.isValid()) {
            const Point at = transformPositionTo2D(m_mousePosition);
            g_drawPool.addTexturedRect(Rect(at, Size(m_tileSize, m_tileSize)), m_crosshairTexture);
        }
    } else if(m_lastHighlightTile) {
        // Forgetting the position makes the next reading inside the map count as a change in
        // updateRect, which then sets highlight and cursor anew.
        m_mousePosition = Position();
        dropHighlight();
    }
}

void MapView::drawLights()
{
    const FrameTextures frameTextures;
    const int range = g_gameConfig.getTileTransparentFloorViewRange();
    for(int z = m_floorMax; z >= m_floorMin && z < int(m_floors.size()); --z) {
        const float fade = getFadeLevel(uint8_t(z));
        if(fade == 0.0f)
            break;
        Position near;
        const bool transparent = transparencyCamera(uint8_t(z), near);
        const MapViewFloor& floor = m_floors[z];
        // A floor clears the light from below where it covers it, and does so before its own tiles
        // add theirs. While upper floors fade out (direction 2), a half-faded one leaves the light
        // below alone, as that floor already shows through.
        if(m_fadeDirection != 2 || fade >= 1.0f) {
            for(const TilePtr& tile : floor.shadeTiles) {
                const Position& p = tile->getPosition();
                // floors seen through keep the light of the floors below them near the camera
                if(transparent && p.z == z && std::abs(int(p.x) - near.x) <= range &&
                   std::abs(int(p.y) - near.y) <= range)
                    continue;
                m_lightView.resetShade(transformPositionTo2D(p));
            }
        }
        for(const TilePtr& tile : floor.visibleTiles)
            tile->drawLight(m_posInfo, transformPositionTo2D(tile->getPosition()), &m_lightView);
        for(const ThingPtr& missile : g_map.getFloorMissiles(uint8_t(z)))
            missile->draw(transformPositionTo2D(missile->getPosition()), false, &m_lightView);
    }
}

Point MapView::textPoint(const Position& pos, const Rect& rect) const
{
    // The source's corner is taken off before stretching: with a source starting at 32 and a
    // factor of 2, a tile at 256 lands 448 pixels from the left of rect.
    const Point point = transformPositionTo2D(pos) - m_posInfo.drawOffset;
    return Point(int(point.x * m_posInfo.horizontalStretchFactor) + rect.left(),
                 int(point.y * m_posInfo.verticalStretchFactor) + rect.top());
}

void MapView::drawText(const Rect& rect)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    // the map dispatcher, which alone changes these lists, was polled on this thread
    const float staticScale = g_app.getStaticTextScale();
    if(pool)
        pool->setScaleFactor(staticScale);
    const std::vector<StaticTextPtr> bubbles = g_map.getStaticTexts();
    for(const StaticTextPtr& text : bubbles) {
        if(text->getMessages().empty())
            continue;
        Point p = textPoint(text->getPosition(), rect);
        // The pool's scale acts on the position too, so it is divided out first: at scale 2, (200,
        // 100) is passed as (100, 50).
        if(staticScale != 1.0f)
            p = Point(int(float(p.x) / staticScale), int(float(p.y) / staticScale));
        text->drawText(p, rect);
    }

    if(pool)
        pool->setScaleFactor(g_app.getAnimatedTextScale());
    for(const AnimatedTextPtr& text : g_map.getAnimatedTexts())
        if(text->getPosition().z == m_posInfo.camera.z)
            text->drawText(textPoint(text->getPosition(), rect), rect);

    if(pool)
        pool->setScaleFactor(1.0f);
    for(const TilePtr& tile : m_foregroundTiles)
        tile->drawTexts(textPoint(tile->getPosition(), rect) + Point(0, TileTextOffset));
}

void MapView::setCrosshairTexture(const std::string& path)
{
    // An empty path removes the crosshair, as drawFloor skips a null texture.
    m_crosshairTexture = path.empty() ? nullptr : g_textures.getTexture(path);
}
