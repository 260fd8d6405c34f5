/*
 * Runs a magic effect from its id and position to its removal from the map. The id must be set
 * before the position, since the patterns depend on its type. onAppear then fixes the duration,
 * starts the timer and schedules the removal, while draw turns the timer's age into a phase on
 * each call. An effect joining another on a tile is first asked through waitFor, which may refuse
 * it or set a delay that draw respects. Both phase length and duration depend on whether the game
 * has animation records.
 */
#include "client/game/effect.h"

#include <algorithm>

#include "client/client.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/shader/paintershaderprogram.h"

namespace {

// This effect's phases last four times longer than the others'.
constexpr uint16_t SlowEffectId = 33;
// Chooses in draw between plain remainders of the distance from the central position and a
// horizontal pattern counted from the right.
constexpr auto PatternsFromCentre = Krv::GameFeature(80);

// Non-negative remainder.
int wrap(int value, int count)
{
    // The remainder takes the sign of the value in C++: -1 % 4 is -1, which becomes 3. The count
    // must be above zero.
    const int r = value % count;
    return r < 0 ? r + count : r;
}

} // namespace

void Effect::setId(uint32_t id)
{
    // A refused id leaves the old one in place. With 100 types, 99 is the highest id accepted.
    if(id == 0 || id >= g_things.getThingTypes(Krv::ThingCategoryEffect).size())
        return;
    CategoryThing::setId(id);
}

void Effect::setPosition(const Position& position, uint8_t stackPos)
{
    if(m_clientId == 0)
        return;
    Thing::setPosition(position, stackPos);
    const int nx = getNumPatternX(), ny = getNumPatternY();
    // Guards the remainders below against a division by zero; the position itself is already
    // stored by then.
    if(nx <= 0 || ny <= 0) {
        g_logger.warningFormatted("Failed to send magic effect {}. No sprites declared.", m_clientId);
        return;
    }
    m_patternX = uint8_t(position.x % nx);
    m_patternY = uint8_t(position.y % ny);
}

int Effect::ticksPerFrame() const
{
    const int ticks = g_gameConfig.getEffectTicksPerFrame();
    return m_clientId == SlowEffectId ? ticks * 4 : ticks;
}

void Effect::onAppear()
{
    if(g_game.getFeature(Krv::GameAnimationRecords)) {
        const AnimatorPtr animator = getIdleAnimator();
        if(!animator)
            return;
        m_duration = animator->getTotalDuration();
        // endless and ping-pong animations never end by themselves
        if(animator->getLoopType() == 0 || animator->getLoopType() == -1)
            m_permanent = true;
    } else {
        m_duration = ticksPerFrame() * getAnimationPhases();
    }
    // Restarted before the permanent check, because a permanent effect needs a running timer for
    // its phases too.
    m_animationTimer.restart();
    if(m_permanent)
        return;
    // The scheduled call holds a shared pointer, so the effect stays alive until its removal has
    // run.
    auto self = std::static_pointer_cast<Effect>(shared_from_this());
    g_dispatcher.scheduleEvent([self] { g_map.removeThing(self); }, m_duration);
}

bool Effect::waitFor(const Effect& first)
{
    const AnimatorPtr animator = getIdleAnimator();
    const int frame = animator ? animator->getMinimumDuration() : g_gameConfig.getEffectTicksPerFrame();
    // A third of this effect's phases, but at least one frame: nine phases of 100 ms require the
    // first effect to be older than 300 ms.
    const int minimumAge = std::max(getAnimationPhases() / 3, 1) * frame;
    const int64_t firstAge = first.m_animationTimer.ticksElapsed();
    if(firstAge <= minimumAge)
        return false;
    const double factor = g_app.canOptimize() ? 1.5 : 3.0;
    // With a first effect of 1800 ms aged 350 ms, the wait is 600 - 350 = 250 ms at factor 3, or
    // 1200 - 350 = 850 ms at 1.5. It never goes below zero.
    m_startDelay = std::max<int>(int(first.m_duration / factor) - int(firstAge), 0);
    return true;
}

int Effect::currentPhase()
{
    if(!canAnimate())
        return 0;
    const int64_t elapsed = m_animationTimer.ticksElapsed();
    // Stays on the last phase once time runs out: with five phases of 100 ms, 250 ms gives phase 2
    // and 900 ms gives phase 4.
    if(!g_game.getFeature(Krv::GameAnimationRecords))
        return int(std::min<int64_t>(elapsed / ticksPerFrame(), getAnimationPhases() - 1));

    const AnimatorPtr animator = getIdleAnimator();
    if(!animator)
        return -1;
    const auto& durations = animator->getPhaseDurations();
    int64_t end = 0;
    for(std::size_t phase = 0; phase < durations.size(); ++phase) {
        // Adds up the phase ends: durations of 100 and 200 end at 100 and 300, so 150 ms falls in
        // phase 1.
        end += durations[phase].second;
        if(elapsed < end)
            return int(phase);
    }
    // played through: the last phase once more, then from the start
    m_animationTimer.restart();
    // Becomes -1 when there are no phases, which makes draw skip the effect.
    return int(durations.size()) - 1;
}

void Effect::draw(const Point& dest, bool drawSprite, LightView* lightView)
{
    if(!canDraw() || isOwnerHidden() || m_animationTimer.ticksElapsed() < m_startDelay)
        return;
    const ThingTypePtr& type = getThingType();
    const int nx = getNumPatternX(), ny = getNumPatternY();
    if(!type || type->isNull() || type->getAnimationPhases() == 0 || nx <= 0 || ny <= 0)
        return;
    const int phase = currentPhase();
    if(phase < 0)
        return;

    const Position& centre = g_map.getCentralPosition();
    const int dx = int(m_position.x) - int(centre.x), dy = int(m_position.y) - int(centre.y);
    int xPattern = 0, yPattern = 0;
    if(g_game.getFeature(PatternsFromCentre)) {
        xPattern = wrap(dx, nx);
        yPattern = wrap(dy, ny);
    } else {
        // Counted from the right; kept inside the pattern columns, where a plain count would
        // step outside them (and show another sprite) for three or more columns.
        xPattern = wrap(1 - int(uint32_t(dx) % uint32_t(nx)), nx);
        yPattern = int(uint32_t(dy) % uint32_t(ny));
    }

    // Opacity and shader are set only for sprites going to the map pool; other passes still reach
    // the type's draw below.
    if(drawSprite && g_drawPool.getCurrentType() == DrawPoolType::MAP) {
        DrawPool* pool = g_drawPool.getCurrentPool();
        const float alpha = g_client.getEffectAlpha(m_sourceKind);
        if(alpha < 1.0f)
            pool->setOpacity(alpha, true);
        if(const PainterShaderProgramPtr shader = getShader())
            pool->setShaderProgram(shader.get(), true);
    }
    type->draw(dest, 0, xPattern, yPattern, 0, phase, Color::white, drawSprite, lightView);
}
