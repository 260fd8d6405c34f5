// The cache of tiles each floor draws, collected diagonal by diagonal so that the floor pass
// draws them back to front.
#include <algorithm>
#include <future>

#include "client/game/gameconfig.h"
#include "client/map/positionmoves.h"
#include "client/mapview/mapview.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/threadpool.h"

namespace {

// Shaded tiles end the light of the floors above them: opaque ones, tops of large grounds, full grounds.
bool shades(const Tile& tile)
{
    return tile.isFullyOpaque() || tile.hasTopGround(false) || tile.hasFlag(TileFlagFullGround);
}

bool hasSomething(const Tile& tile)
{
    // A tile without things of its own still has to be listed while a creature walks across it, an
    // effect plays on it or a widget hangs on it.
    return !tile.isEmpty() || !tile.getWalkingCreatures().empty() || !tile.getEffects().empty() ||
           tile.hasAttachedWidgets();
}

} // namespace

void MapView::updateVisibleTiles()
{
    // The steps depend on each other: the old lists are cleared by the old floor range, the range
    // is emptied, the first and last floors are worked out again if the camera moved, and then the
    // tiles are collected, which widens the range again. An invalid camera leaves the old lists as
    // they are.
    const Position camera = m_posInfo.camera;
    if(!camera.isValid())
        return;
    for(int z = m_floorMin; z <= m_floorMax && z < int(m_floors.size()); ++z) {
        m_floors[z].shadeTiles.clear();
        m_floors[z].visibleTiles.clear();
    }
    // A minimum one above the maximum is an empty range: after floors 5 to 7 it becomes 8 to 7,
    // and the first floor at or below 7 that collect keeps pulls the minimum down.
    m_floorMin = uint8_t(m_floorMax + 1);
    m_lockedFirstVisibleFloor = m_floorViewMode == Krv::Locked ? camera.z : NotLocked;

    // Taken before the recalculation below overwrites it, because startFades compares the floor
    // shown before with the new start floor.
    const uint8_t prevFirst = m_cachedFirstVisibleFloor;
    if(camera != m_lastCameraPosition) {
        if(!m_lastCameraPosition.isValid() || m_lastCameraPosition.z != camera.z)
            updateLight();
        m_cachedFirstVisibleFloor = calcFirstVisibleFloor(m_floorViewMode != Krv::ShowAll);
        m_cachedLastVisibleFloor = calcLastVisibleFloor();
        m_floorMin = m_floorMax = camera.z;
    }
    // The fading and transparent modes start at the highest floor possible, so that floors above
    // the first visible one also have tiles to draw.
    uint8_t startFloor = m_cachedFirstVisibleFloor;
    if(m_floorViewMode == Krv::ShowAllTransparent || (m_floorViewMode == Krv::Fade && m_floorFadingTime > 0))
        startFloor = unlimitedFirstVisibleFloor();
    startFades(prevFirst, startFloor);

    m_lastCameraPosition = camera;
    dropHighlight();

    // While the first visible floor is still partly faded, the tiles beneath it show through, so
    // covered tiles may be left out only at a fade level of exactly 1.
    const bool checkHidden = !m_smallView && getFadeLevel(m_cachedFirstVisibleFloor) == 1.0f;
    if(m_multithreadedCollect && g_threadPool && g_threadPool->getThreadCount() > 1) {
        collectOnWorkers(startFloor, checkHidden);
    } else {
        FloorRange range{m_floorMin, m_floorMax};
        // A draw area of 3 by 2 tiles has the diagonals 0 to 3, hence width + height - 2 as the
        // last one.
        collect(0, m_drawDimension.width() + m_drawDimension.height() - 2, startFloor, checkHidden, m_floors, range);
        m_floorMin = range.min;
        m_floorMax = range.max;
    }
    // A large lying corpse switches off the tops and creatures of the tiles it lies over and draws
    // them after itself. Each listed tile is told here, on this thread and in drawing order: a tile
    // switches itself on again before the corpse further on in the list switches it off, and no
    // worker writes a tile that another one lists.
    for(const MapViewFloor& floor : m_floors)
        for(const TilePtr& tile : floor.visibleTiles)
            tile->updateLyingCorpseNeighbours();
    m_refreshVisibleTiles = false;
    m_resetCoveredCache = false;
    // The mouse may rest while the map moves under it, so the tile it points at is looked up
    // again.
    if(m_mousePosition.isValid())
        updateMouseCursor(m_mousePosition);
}

void MapView::collectOnWorkers(uint8_t startFloor, bool checkHidden)
{
    const int threads = int(std::min(g_threadPool->getThreadCount(), m_threadFloors.size()));
    const int diagonals = m_drawDimension.width() + m_drawDimension.height() - 2;
    // Rounds up so that no diagonal is left over: 18 by 14 tiles end at diagonal 30, and four
    // threads get (4 + 30) / 4 = 8 each, that is 0-7, 8-15, 16-23 and 24-30. A worker whose first
    // diagonal lies past the last one collects nothing.
    const int perThread = (threads + diagonals) / threads;
    std::vector<FloorRange> ranges(std::size_t(threads), FloorRange{m_floorMin, m_floorMax});
    std::vector<std::future<void>> done;
    for(int i = 0; i < threads; ++i) {
        for(MapViewFloor& floor : m_threadFloors[i]) {
            floor.visibleTiles.clear();
            floor.shadeTiles.clear();
        }
        const int first = perThread * i, last = std::min(first + perThread - 1, diagonals);
        // each tile lies on one diagonal of one floor, so no two workers touch one tile
        done.push_back(g_threadPool->submit([this, i, first, last, startFloor, checkHidden, &ranges] {
            collect(first, last, startFloor, checkHidden, m_threadFloors[i], ranges[i]);
        }));
    }
    // The workers write into ranges, a local of this method, and into m_threadFloors, so the merge
    // has to wait for all of them.
    for(auto& task : done)
        task.get();
    for(std::size_t z = 0; z < m_floors.size(); ++z) {
        MapViewFloor& floor = m_floors[z];
        floor.visibleTiles.clear();
        // Worker 0 holds the lowest diagonals, so appending the parts in worker order gives the
        // same drawing order as collecting on one thread. Each worker's list needs at least as
        // many floors as m_floors.
        for(int i = 0; i < threads; ++i) {
            const MapViewFloor& part = m_threadFloors[i][z];
            floor.visibleTiles.insert(floor.visibleTiles.end(), part.visibleTiles.begin(), part.visibleTiles.end());
            floor.shadeTiles.insert(floor.shadeTiles.end(), part.shadeTiles.begin(), part.shadeTiles.end());
        }
    }
    for(const FloorRange& range : ranges) {
        m_floorMin = std::min(m_floorMin, range.min);
        m_floorMax = std::max(m_floorMax, range.max);
    }
}

void MapView::collect(int firstDiagonal, int lastDiagonal, uint8_t startFloor, bool checkHidden,
                      std::vector<MapViewFloor>& floors, FloorRange& range)
{
    // Goes from the lowest floor, which has the largest z, up to startFloor. It writes to the
    // lists and the range passed in, not to m_floors directly, which lets several workers run it
    // at once.
    const Position camera = m_posInfo.camera;
    const uint8_t maxZ = g_gameConfig.getMapMaxZ();
    const int width = m_drawDimension.width(), height = m_drawDimension.height();
    const bool shading = m_drawLights && m_lightView.isDark();
    const bool transparent = m_floorViewMode == Krv::ShowAllTransparent;
    for(int z = m_cachedLastVisibleFloor; z >= startFloor; --z) {
        MapViewFloor& floor = floors[std::size_t(z)];
        for(int diagonal = firstDiagonal; diagonal <= lastDiagonal; ++diagonal) {
            const int advance = diagonal >= height ? diagonal - height : 0;
            // Walks one diagonal from its lower left to its upper right: diagonal 2 visits (0,2),
            // (1,1) and (2,0) when the area is large enough.
            for(int ix = advance, iy = diagonal - advance; iy >= 0 && ix < width; ++ix, --iy) {
                // Plain ints, so a view near the map's edge gives negative values that the next
                // check drops, instead of wrapping round to the far side.
                const int x = camera.x + ix - m_virtualCenterOffset.x, y = camera.y + iy - m_virtualCenterOffset.y;
                if(x < 0 || y < 0 || x >= 65535 || y >= 65535)
                    continue;
                const Position p = positionmoves::projectedTo(Position(uint16_t(x), uint16_t(y), camera.z), uint8_t(z), maxZ);
                const TilePtr& tile = g_map.getTile(p);
                if(!tile || !hasSomething(*tile))
                    continue;
                bool shown = false;
                // In the transparent mode complete cover is not enough: the tile must also lie
                // above the camera's floor and be covered, so the camera's floor and those below
                // stay listed.
                const bool hidden =
                    checkHidden && tile->isCompletelyCovered(m_cachedFirstVisibleFloor, m_resetCoveredCache) &&
                    (!transparent || (p.z < camera.z && tile->isCovered(m_cachedFirstVisibleFloor)));
                if(!hidden) {
                    floor.visibleTiles.push_back(tile);
                    shown = true;
                }
                // Hidden tiles are added too, since they still block light although they are not
                // drawn.
                if(shading && shades(*tile))
                    floor.shadeTiles.push_back(tile);
                // A floor with nothing but shading tiles also joins the range; otherwise the next
                // update would not clear its list.
                if(shown || !floor.shadeTiles.empty()) {
                    if(z < range.min)
                        range.min = uint8_t(z);
                    else if(z > range.max)
                        range.max = uint8_t(z);
                }
            }
        }
    }
}
