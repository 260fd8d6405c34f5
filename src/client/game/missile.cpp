/*
 * Draws a missile gliding in a straight line between two tiles and takes it off the map when the
 * flight time is over. setPath() puts it on the start tile, fixes direction, pixel distance and
 * duration, and schedules the removal; draw() then derives the current offset from the elapsed
 * time. The map position is not advanced along the way, so the flight is purely a shift of the
 * drawn sprite.
 */
#include "client/game/missile.h"

#include <cmath>

#include "client/client.h"
#include "client/game/gameconfig.h"
#include "client/game/positionangles.h"
#include "client/map/map.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/shader/paintershaderprogram.h"

namespace {

// Missiles draw above the things of the tiles they cross.
constexpr DrawOrder MissileOrder = 4;

struct Pattern
{
    uint8_t x, y;
};

// The sprites form a 3 x 3 grid laid out like a compass: x runs from 0 in the west to 2 in the
// east, y from 0 in the north to 2 in the south. North-east is {2, 0}, and a direction outside the
// eight takes the centre.
Pattern patternOf(Krv::Direction direction)
{
    switch(direction) {
        case Krv::North: return {1, 0};
        case Krv::East: return {2, 1};
        case Krv::South: return {1, 2};
        case Krv::West: return {0, 1};
        case Krv::NorthEast: return {2, 0};
        case Krv::SouthEast: return {2, 2};
        case Krv::SouthWest: return {0, 2};
        case Krv::NorthWest: return {0, 0};
        default: return {1, 1};
    }
}

} // namespace

void Missile::setId(uint32_t id)
{
    // The size of the type list is the bound, so the last usable id is one less; 0 and ids beyond
    // it clear the missile.
    if(id == 0 || id >= g_things.getThingTypes(Krv::ThingCategoryMissile).size())
        clearId();
    else
        CategoryThing::setId(id);
}

void Missile::setDirection(Krv::Direction direction)
{
    m_direction = direction;
    const Pattern pattern = patternOf(direction);
    m_patternX = pattern.x;
    m_patternY = pattern.y;
}

void Missile::setPath(const Position& from, const Position& to)
{
    setPosition(from);
    const int dx = int(to.x) - int(from.x), dy = int(to.y) - int(from.y);
    const float distance = std::sqrt(float(dx * dx + dy * dy));

    // The event holds a weak pointer, so a waiting removal does not keep the missile alive.
    // shared_from_this() requires that a shared_ptr already owns the missile.
    std::weak_ptr<Missile> weak = std::static_pointer_cast<Missile>(shared_from_this());
    const auto remove = [weak] {
        if(const MissilePtr self = weak.lock())
            g_map.removeThing(self);
    };
    // With both ends on one tile there is no direction or duration to work out; the removal is
    // queued as an event, not done inside this call.
    if(distance == 0.0f) {
        g_dispatcher.addEvent(remove);
        return;
    }
    setDirection(getDirectionFromPos(from, to));
    // Time grows with the root of the distance: at 50 ticks per frame, 4 tiles take 200 ms and 9
    // tiles 300 ms.
    m_duration = float(g_gameConfig.getMissileTicksPerFrame() * 2) * std::sqrt(distance);
    const auto spriteSize = float(g_gameConfig.getSpriteSize());
    // The whole flight in unscaled pixels: 3 tiles at a sprite size of 32 give 96.
    m_delta = Point(int(float(dx) * spriteSize), int(float(dy) * spriteSize));
    m_animationTimer.restart();
    m_distance = uint8_t(int(distance));
    g_dispatcher.scheduleEvent(remove, int32_t(m_duration));
}

void Missile::draw(const Point& dest, bool drawThings, LightView* lightView)
{
    const ThingTypePtr& type = getThingType();
    if(!canDraw() || isOwnerHidden() || !type || type->isNull() || type->getAnimationPhases() == 0)
        return;
    // A duration of zero counts as a finished flight and avoids the division.
    const float fraction = m_duration > 0 ? float(m_animationTimer.ticksElapsed()) / m_duration : 1.0f;

    DrawPool* pool = g_drawPool.getCurrentPool();
    if(pool && g_drawPool.getCurrentType() == DrawPoolType::MAP) {
        pool->setDrawOrder(MissileOrder);
        const float alpha = g_client.getMissileAlpha(m_sourceKind);
        if(drawThings && alpha < 1.0f)
            pool->setOpacity(alpha, true);
    }
    if(pool && drawThings)
        if(const PainterShaderProgramPtr shader = getShader())
            pool->setShaderProgram(shader.get(), true);

    const float scale = pool ? pool->getScaleFactor() : 1.0f;
    // The shift is cut to whole pixels before scaling: 96 at fraction 0.26 gives 24, and 48 at
    // scale 2, so the missile moves in steps of full sprite pixels.
    const Point offset(int(float(int(float(m_delta.x) * fraction)) * scale), int(float(int(float(m_delta.y) * fraction)) * scale));
    type->draw(dest + offset, 0, m_patternX, m_patternY, 0, 0, Color::white, drawThings, lightView);
    // Back to order 0, or whatever is drawn next in this pool would land on the missile's layer.
    if(pool)
        pool->setDrawOrder(0);
}
