#include "client/things/thing.h"

#include <algorithm>
#include <cstdlib>

#include "client/things/thingrules.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/clock.h"
#include "foundation/log/logger.h"
#include "graphics/shader/paintershaderprogram.h"
#include "graphics/shader/shadermanager.h"

namespace {

// Items in a container or the inventory carry this x; bit 0x40 of their y marks a container.
constexpr uint16_t ContainedX = 65535;
constexpr uint16_t ContainerBit = 0x40;

} // namespace

void Thing::setPosition(const Position& position, uint8_t)
{
    if(position == m_position)
        return;
    const Position old = m_position;
    m_position = position;
    onPositionChange(position, old);
}

int Thing::getExactSize(int layer, int xPattern, int yPattern, int zPattern, int animationPhase)
{
    const ThingTypePtr& t = getThingType();
    return t ? t->getExactSize(layer, xPattern, yPattern, zPattern, animationPhase) : 0;
}

int Thing::getStackPos() const
{
    if(m_position.x == ContainedX && isItem())
        return m_position.z;
    if(m_stackPos >= 0)
        return m_stackPos;
    g_logger.traceError("got a thing with invalid stackpos");
    return -1;
}

TilePtr Thing::getTile() const
{
    const auto& lookup = thingWorld().getTile;
    TilePtr tile = lookup ? lookup(m_position) : nullptr;
    // A creature keeps its position after it leaves its tile (it may walk on from there): it
    // stands on the tile only while the tile holds it, at the place the tile numbered it.
    if(tile && isCreature()) {
        const auto& things = tile->getThings();
        if(m_stackPos < 0 || std::size_t(m_stackPos) >= things.size() || things[std::size_t(m_stackPos)].get() != this)
            return nullptr;
    }
    return tile;
}

ContainerPtr Thing::getParentContainer() const
{
    if(m_position.x != ContainedX || !(m_position.y & ContainerBit))
        return nullptr;
    const auto& lookup = thingWorld().getContainer;
    return lookup ? lookup(m_position.y & ~ContainerBit) : nullptr;
}

int Thing::getStackPriority() const
{
    return getStackPriorityFor(thingRules().version.clientVersion <= 800);
}

void Thing::setShader(const std::string& name)
{
    m_shader = 0;
    if(name.empty())
        return;
    if(const PainterShaderProgramPtr shader = g_shaders.getShader(name))
        m_shader = shader->getShaderId();
}

PainterShaderProgramPtr Thing::getShader() const
{
    // most things have none: no locked lookup for them
    if(m_shader == 0)
        return nullptr;
    return g_shaders.getShaderById(m_shader);
}

void Thing::setHighlight(const Color& color)
{
    if(m_highlightColor.rgba() != color.rgba())
        m_highlightColor = color;
}

Color Thing::pulsed(const Color& color)
{
    if(color.rgba() == Color::white.rgba())
        return Color::white;
    const float alpha = float(std::abs(500 - int(g_clock.millis() % 1000))) / 1000.0f + 0.1f;
    return Color(color.rF(), color.gF(), color.bF(), alpha);
}

void Thing::setScaleFactor(float factor, uint16_t durationMillis)
{
    m_scaleDuration = durationMillis;
    // Kept in whole percent: a script's negative, huge or NaN factor must not overflow the field.
    const float percent = factor * 100;
    m_scaleFactor = !(percent > 0) ? 0 : percent >= 65535 ? 65535 : uint16_t(percent);
    m_scaleTimer.restart();
}

float Thing::getScaleFactor() const
{
    if(m_scaleFactor == 100)
        return 1.0f;
    const float progress = m_scaleDuration == 0 ? 1.0f : float(m_scaleTimer.ticksElapsed()) / m_scaleDuration;
    return std::min<float>(m_scaleFactor, progress * m_scaleFactor) / 100.0f;
}

