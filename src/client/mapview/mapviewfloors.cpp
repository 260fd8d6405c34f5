// Which floors a map view draws, and how they fade in and out.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/game/gameconfig.h"
#include "client/map/positionmoves.h"
#include "client/mapview/mapview.h"
#include "client/things/tile/tile.h"

// Decides the range of floors a view draws and how strongly each one shows. The first visible
// floor comes from the lock if there is one, otherwise from the camera's height and from roofs
// that block the view, and the last one is derived after it. When the first floor changes,
// startFades sets the timers of the floors between the old and new value, and getFadeLevel reads
// them while drawing. Smaller numbers are higher floors throughout.
void MapView::lockFirstVisibleFloor(uint8_t z)
{
    m_lockedFirstVisibleFloor = z;
    m_refreshVisibleTiles = true;
}

void MapView::unlockFirstVisibleFloor()
{
    m_lockedFirstVisibleFloor = NotLocked;
    m_refreshVisibleTiles = true;
}

void MapView::setFloorViewMode(Krv::FloorViewMode mode)
{
    m_floorViewMode = mode;
    // Without a last position the next startFades sees a jump, so the new mode does not begin with
    // floors fading.
    m_lastCameraPosition = Position();
    m_refreshVisibleTiles = true;
}

float MapView::getFadeLevel(uint8_t z) const
{
    if(m_floorViewMode != Krv::Fade || m_floorFadingTime == 0 || z >= m_floors.size())
        return 1.0f;
    const float t = std::clamp(float(m_floors[z].fadeTimer.ticksElapsed()) / m_floorFadingTime, 0.0f, 1.0f);
    // Floors above the first visible one fade out and the others fade in: 100 ms into a fade of
    // 250, the former stand at 0.6 and the latter at 0.4.
    return z < m_cachedFirstVisibleFloor ? 1.0f - t : t;
}

uint8_t MapView::unlimitedFirstVisibleFloor() const
{
    const uint8_t maxZ = g_gameConfig.getMapMaxZ();
    if(m_lockedFirstVisibleFloor != NotLocked)
        return std::min(m_lockedFirstVisibleFloor, maxZ);
    const Position camera = getCameraPosition();
    const int sea = g_gameConfig.getMapSeaFloor();
    int z = sea;
    // Underground the view reaches a few floors up but never past the underground limit: with a
    // range of 2 and a limit of 8, a camera on 11 starts at 9 and one on 9 starts at 8. On the sea
    // floor or above, it starts at 0.
    if(camera.isValid())
        z = camera.z > sea ? std::max<int>(camera.z - g_gameConfig.getMapAwareUndergroundFloorRange(),
                                           g_gameConfig.getMapUndergroundFloor())
                           : 0;
    return uint8_t(std::min<int>(z, maxZ));
}

uint8_t MapView::calcFirstVisibleFloor(bool checkLimitsFloorsView) const
{
    int z = unlimitedFirstVisibleFloor();
    if(m_lockedFirstVisibleFloor != NotLocked)
        return uint8_t(z);
    const Position camera = getCameraPosition();
    if(!checkLimitsFloorsView || !camera.isValid())
        return uint8_t(z);
    for(int i = -1; i <= 1 && z < camera.z; ++i) {
        for(int j = -1; j <= 1 && z < camera.z; ++j) {
            // Leaves a plus shape: the camera's tile and its four straight neighbours.
            if(std::abs(i) == std::abs(j) && (i != 0 || j != 0))
                continue;
            const Position p(uint16_t(camera.x + i), uint16_t(camera.y + j), camera.z);
            const bool free = g_map.isLookPossible(p);
            // A neighbour counts only if one can look through it, while the camera's own tile is
            // always checked.
            if((i != 0 || j != 0) && !free)
                continue;
            // walk up both straight above and along the perspective diagonal
            Position upper = p, covered = p;
            while(true) {
                const auto next = positionmoves::coveredUp(covered);
                if(!next || upper.z == 0)
                    break;
                covered = *next;
                upper.z = uint8_t(upper.z - 1);
                // Floors already ruled out are not searched again, so z can only move down towards
                // the camera's floor.
                if(upper.z < z)
                    break;
                if(const TilePtr& tile = g_map.getTile(upper); tile && tile->blocksFloorView(!free)) {
                    // The floor under the blocking tile is the first to show: a roof on 5 gives 6.
                    z = upper.z + 1;
                    break;
                }
                if(const TilePtr& tile = g_map.getTile(covered); tile && tile->blocksFloorView(free)) {
                    z = covered.z + 1;
                    break;
                }
            }
        }
    }
    return uint8_t(std::min<int>(z, g_gameConfig.getMapMaxZ()));
}

uint8_t MapView::calcLastVisibleFloor() const
{
    const Position camera = getCameraPosition();
    int z = g_gameConfig.getMapSeaFloor();
    if(camera.isValid() && camera.z > z)
        z = camera.z + g_gameConfig.getMapAwareUndergroundFloorRange();
    if(m_lockedFirstVisibleFloor != NotLocked)
        z = std::max<int>(z, m_lockedFirstVisibleFloor);
    z = std::min<int>(z, g_gameConfig.getMapMaxZ());
    // m_cachedFirstVisibleFloor has to be up to date before this is called, as the range must
    // never end above its start.
    return uint8_t(std::max<int>(m_cachedFirstVisibleFloor, z));
}

void MapView::startFades(uint8_t prevFirst, uint8_t startFloor)
{
    const Position& camera = m_posInfo.camera;
    const auto restartReversed = [this](int from, int to) {
        // a fade that is running turns around from where it is
        for(int z = from; z < to && z < int(m_floors.size()); ++z) {
            Timer& timer = m_floors[z].fadeTimer;
            // The elapsed part is mirrored: 100 ms into a fade of 250 restarts at 150, so the
            // level stays 0.4 and turns back. A fade long finished would go negative and starts at
            // 0.
            timer.restart(std::max<int64_t>(0, m_floorFadingTime - timer.ticksElapsed()));
        }
    };
    // Two tiles diagonally, about 2.8, still count as a step, but three straight do not.
    const bool smallStep = m_lastCameraPosition.isValid() && m_lastCameraPosition.z == camera.z &&
                           std::hypot(double(m_lastCameraPosition.x) - camera.x,
                                      double(m_lastCameraPosition.y) - camera.y) < 3.0;
    if(smallStep) {
        if(prevFirst < m_cachedFirstVisibleFloor) {
            m_fadeDirection = 2;
            restartReversed(prevFirst, m_cachedFirstVisibleFloor);
        } else if(prevFirst > m_cachedFirstVisibleFloor) {
            m_fadeDirection = 1;
            m_fadeFinished = false;
            restartReversed(m_cachedFirstVisibleFloor, prevFirst);
        }
        return;
    }
    m_fadeDirection = 0;
    // After a jump the timers start with the whole fading time behind them, so the floors show at
    // once.
    for(int z = m_cachedLastVisibleFloor; z >= startFloor && z >= 0; --z)
        if(z < int(m_floors.size()))
            m_floors[z].fadeTimer.restart(m_floorFadingTime);
}
