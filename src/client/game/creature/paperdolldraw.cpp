// A paperdoll drawn with its creature: the side of the outfit it sits on, its offset, size,
// opacity and shader, its own animation, its addon patterns and colour masks, and its light.
#include <cmath>

#include "client/game/creature/outfit.h"
#include "client/game/creature/outfitmasks.h"
#include "client/game/creature/paperdoll.h"
#include "client/things/animator.h"
#include "foundation/dispatch/clock.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/shader/paintershaderprogram.h"

// Takes the phase from the idle animator, else from the ordinary animator of a type that always
// animates, else from the global clock; what matches none of these stays at phase 0. The creature
// type is dereferenced unchecked, so callers test it first, as draw does.
int Paperdoll::animationPhase()
{
    const float speed = m_speed / 100.0f;
    const AnimatorPtr& animator =
        m_thingType->getIdleAnimator() ? m_thingType->getIdleAnimator()
                                       : (m_thingType->isAnimateAlways() ? m_thingType->getAnimator() : AnimatorPtr());
    if(animator) {
        const auto& durations = animator->getPhaseDurations();
        if(durations.empty() || speed <= 0)
            return 0;
        // Each phase lasts its longest duration at this speed; past the last one the clock restarts.
        const double elapsed = double(m_animationTimer.ticksElapsed());
        double end = 0;
        for(std::size_t i = 0; i < durations.size(); ++i) {
            // Phase ends add up: two phases of 100 ms at speed 2 end at 50 and 100, so 60 ms
            // elapsed gives phase 1.
            end += durations[i].second / speed;
            if(elapsed < end)
                return int(i);
        }
        m_animationTimer.restart();
        return int(durations.size()) - 1;
    }
    const int phases = m_thingType->getAnimationPhases();
    if(m_thingType->getCategory() == Krv::ThingCategoryCreature && m_thingType->isAnimateAlways() && phases > 0 &&
       speed > 0) {
        // A full cycle takes about one second at speed 1: 8 phases give steps of 125 ms, and 300
        // ms into the cycle is phase 2. The minimum of 1 keeps the next line from dividing by
        // zero.
        const int64_t step = std::max<int64_t>(1, std::lround(1000.0 / phases / speed));
        return int((g_clock.millis() % (phases * step)) / step);
    }
    return 0;
}

void Paperdoll::draw(const Point& dest, int phase, bool mounted, bool onTop, bool drawSprites, const Color& color,
                     LightView* lightView)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!pool || !m_thingType || m_thingType->isNull() || (mounted && !m_showOnMount))
        return;
    const Offset& offset = getOffset(mounted);
    if(offset.onTop != onTop || (!m_canDrawOnUI && pool->getType() == DrawPoolType::FOREGROUND))
        return;
    const int zPattern = mounted && m_useMountPattern ? 1 : 0;
    const auto applyShader = [&] {
        if(m_shader)
            pool->setShaderProgram(m_shader.get(), true);
    };
    applyShader();
    if(m_opacity < 100)
        pool->setOpacity(m_opacity / 100.0f, true);
    // The pool's scale is read before this layer sets its own: it scales the offset and is put
    // back on both ways out below. Offsets are subtracted, so an x of 8 at scale 2 moves the layer
    // 16 to the left.
    const float scale = pool->getScaleFactor();
    const Point at = dest - Point(int(offset.x * scale), int(offset.y * scale));
    // Comes after the type checks above because animationPhase needs a type.
    if(phase == 0)
        phase = animationPhase();

    pool->setScaleFactor(m_sizeFactor);
    if(!drawSprites) {
        m_thingType->draw(at, 0, m_direction, 0, 0, phase, color, false, lightView);
        pool->setScaleFactor(scale);
        return;
    }
    if(!m_onlyAddon)
        m_thingType->draw(at, 0, m_direction, 0, 0, phase, color, true, lightView);
    const OutfitMaskColors masks{getOutfitColor(m_head), getOutfitColor(m_body), getOutfitColor(m_legs),
                                 getOutfitColor(m_feet)};
    for(int y = 0; y < m_thingType->getNumPatternY(); ++y) {
        // Pattern row 0 is the look itself and each row y above it is addon y. With m_addons at 2,
        // rows 0 and 2 are drawn and 1 is skipped; with m_onlyAddon set as well, just row 2.
        if((y == 0 && m_onlyAddon) || (y > 0 && (m_addons & (1u << (y - 1))) == 0))
            continue;
        applyShader();
        m_thingType->draw(at, 0, m_direction, y, zPattern, phase, color);
        drawOutfitMasks(*m_thingType, at, m_direction, y, zPattern, phase, masks);
    }
    pool->setScaleFactor(scale);
}

void Paperdoll::drawLight(const Point& dest, bool mounted, LightView* lightView)
{
    // Passing the layer's own side makes the side test in draw succeed, whichever side the layer
    // is on.
    if(lightView)
        draw(dest, 0, mounted, getOffset(mounted).onTop, false, Color::white, lightView);
}
