/*
 * Keeps what an item is drawn with and counts down its duration. A new count or position leads to
 * updatePatterns(), which turns the type, count, fluid, wall hook or map coordinates into the
 * pattern indexes that draw(), drawLight() and getExactSize() read. A draw fetches the type once,
 * takes the phase from the type's animator, the game clock or the item's own timer, and paints a
 * second pass in one colour for a marked or highlighted item. The duration is held in seconds
 * while stopped and as an end time on the game clock while running.
 */
#include "client/game/item.h"

#include <algorithm>
#include <array>

#include "client/game/gameconfig.h"
#include "client/things/thingrules.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/clock.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/painter.h"
#include "graphics/shader/paintershaderprogram.h"
#include "lua/luainterface.h"

namespace {

// The stack pattern of a 4 x 2 stackable: x from the count's band, y 1 from 5 on.
std::pair<uint8_t, uint8_t> stackPattern(int count)
{
    // Counts 1 to 4 have a column each in row 0; the bands 5 to 9, 10 to 24, 25 to 49 and 50 up
    // share row 1. A count of 30 gives {2, 1}, and 0 or less draws like a single piece.
    if(count <= 0)
        return {0, 0};
    if(count <= 4)
        return {uint8_t(count - 1), 0};
    if(count <= 9)
        return {0, 1};
    if(count <= 24)
        return {1, 1};
    if(count <= 49)
        return {2, 1};
    return {3, 1};
}

} // namespace

ItemPtr Item::create(int64_t id)
{
    auto item = std::make_shared<Item>();
    // The range is tested on the 64-bit value before narrowing; 4294967396 would otherwise be cut
    // to 100 and pass for a real id.
    item->setId(id < 0 || id > 0xFFFF ? 0 : uint32_t(id));
    return item;
}

void Item::setId(uint32_t id)
{
    // The upper bound has to be tested before the cast to 16 bits, which would turn 65636 into
    // 100.
    if(id > 0 && id <= 0xFFFF && g_things.isValidDatId(uint16_t(id), Krv::ThingCategoryItem))
        CategoryThing::setId(id);
    else
        clearId();
}

ItemPtr Item::clone()
{
    auto item = std::make_shared<Item>();
    // The id goes through the checked setter first; the patterns are then copied, not worked out
    // again. A field added to the class must be added to this list by hand.
    item->setId(m_clientId);
    item->m_patternX = m_patternX;
    item->m_patternY = m_patternY;
    item->m_patternZ = m_patternZ;
    item->m_position = m_position;
    item->m_markedColor = m_markedColor;
    item->m_highlightColor = m_highlightColor;
    item->m_shader = m_shader;
    item->m_animate = m_animate;
    item->m_countOrSubType = m_countOrSubType;
    item->m_duration = m_duration;
    // The end time is copied as it is, so a copy of a running item runs out at the same moment.
    item->m_durationEnd = m_durationEnd;
    item->m_durationRunning = m_durationRunning;
    item->m_charges = m_charges;
    item->m_tier = m_tier;
    item->m_phase = m_phase;
    item->m_color = m_color;
    item->m_lastPhaseChange = m_lastPhaseChange;
    item->m_clockAnimation = m_clockAnimation;
    item->m_tooltip = m_tooltip;
    item->copyAttachmentsFrom(*this);
    item->copyFieldsOf(*this);
    return item;
}

void Item::setCount(int count)
{
    // 70000 is stored as 65535 and -3 as 0. setCountOrSubType() stores its value alone, so after
    // it the patterns stay old until updatePatterns() runs.
    m_countOrSubType = uint16_t(std::clamp(count, 0, 0xFFFF));
    updatePatterns();
}

int Item::getCount() const
{
    return isStackable() ? m_countOrSubType : 1;
}

int Item::getSubType() const
{
    if(isSplash() || isFluidContainer())
        return m_countOrSubType;
    return thingRules().version.clientVersion < 863 ? 1 : 0;
}

void Item::setDurationTime(uint32_t seconds)
{
    m_duration = seconds;
    // A running clock is read from its end time, so that must move too or the new seconds would
    // not show.
    if(m_durationRunning)
        m_durationEnd = g_clock.millis() + int64_t(seconds) * 1000;
}

uint32_t Item::getDurationTime() const
{
    if(!m_durationRunning)
        return m_duration;
    const int64_t left = m_durationEnd - g_clock.millis();
    // Part seconds are dropped: 1500 ms left reads as 1, and a clock past its end reads as 0.
    return left > 0 ? uint32_t(left / 1000) : 0;
}

void Item::startDurationClock()
{
    m_durationRunning = true;
    // The end is counted from the stored seconds, which do not shrink while the clock runs; a
    // second start therefore begins them anew.
    m_durationEnd = g_clock.millis() + int64_t(m_duration) * 1000;
}

void Item::stopDurationClock()
{
    if(!m_durationRunning)
        return;
    // Adding 999 rounds up, so 1500 ms left is stored as 2 and stopping does not cost a started
    // second. The maximum keeps a clock past its end from wrapping round in the unsigned field.
    m_duration = uint32_t(std::max<int64_t>(0, (m_durationEnd - g_clock.millis() + 999) / 1000));
    m_durationEnd = 0;
    m_durationRunning = false;
}

uint16_t Item::translatedFluid(uint16_t subType)
{
    // The newer subtypes by number, 0 to 20; the rest draw as 3 below 21, as 0 above.
    static constexpr std::array<uint8_t, 21> Fluids{0, 1, 7, 3, 3, 2, 4, 3, 5, 6, 7, 2, 5, 3, 5, 6, 3, 3, 8, 10, 9};
    return subType < Fluids.size() ? Fluids[subType] : 0;
}

void Item::updatePatterns()
{
    // Cleared first, because the early return and some branches below set nothing and rely on
    // zeros.
    m_patternX = m_patternY = m_patternZ = 0;
    const ThingType* t = type();
    if(!t || m_clientId == 0)
        return;
    const int px = t->getNumPatternX();
    const int py = t->getNumPatternY();
    // A stackable with another pattern layout passes on to the branches below and usually ends up
    // patterned by position.
    if(t->isStackable() && px == 4 && py == 2) {
        std::tie(m_patternX, m_patternY) = stackPattern(m_countOrSubType);
    } else if(t->isHangable()) {
        // A hangable item that is on no tile, or on one without a hook, keeps pattern 0; the px
        // tests avoid columns the type does not have.
        if(const TilePtr tile = getTile()) {
            if(tile->hasFlag(TileFlagHookSouth))
                m_patternX = px > 1 ? 1 : 0;
            else if(tile->hasFlag(TileFlagHookEast))
                m_patternX = px >= 3 ? 2 : 0;
        }
    } else if(t->isSplash() || t->isFluidContainer()) {
        uint16_t s = m_countOrSubType;
        if(thingRules().version.has(Krv::GameNewFluids))
            s = translatedFluid(s);
        // Fluids fill the sheet row by row, four to a row. With the newer fluids subtype 8
        // translates to 5, which on a 4 x 2 sheet is column 1, row 1. The maximum prevents a
        // division by zero.
        m_patternX = uint8_t((s % 4) % std::max(px, 1));
        m_patternY = uint8_t((s / 4) % std::max(py, 1));
    } else {
        // Other items repeat their patterns across the map: with two columns, x 100 takes column 0
        // and x 101 column 1.
        m_patternX = uint8_t(m_position.x % std::max(px, 1));
        m_patternY = uint8_t(m_position.y % std::max(py, 1));
        m_patternZ = uint8_t(m_position.z % std::max(t->getNumPatternZ(), 1));
    }
}

int Item::calculateAnimationPhase()
{
    const ThingType* type = getThingType().get();
    return type ? animationPhaseOf(*type) : 0;
}

int Item::animationPhaseOf(const ThingType& type)
{
    const int phases = type.getAnimationPhases();
    if(phases <= 1 || !canAnimate())
        return 0;
    // An animator on the type takes precedence over both tick-based ways below.
    if(const AnimatorPtr& animator = type.getIdleAnimator())
        return animator->getCurrentPhase();
    // The configuration refuses a zero tick; the guard keeps a bad value from dividing by it.
    const int64_t ticks = std::max<int64_t>(1, g_gameConfig.getItemTicksPerFrame());
    const int64_t now = g_clock.millis();
    // The phase follows from the time alone, with nothing stored: 4 phases of 500 ms at time 5200
    // give 5200 % 2000 = 1200, so phase 2.
    if(m_clockAnimation)
        return int((now % (phases * ticks)) / ticks);
    // The own timer moves when it is asked, by one phase at most; an item not drawn for a while
    // goes on from its old phase and does not jump ahead.
    if(now - m_lastPhaseChange >= ticks) {
        m_phase = uint8_t((m_phase + 1) % phases);
        m_lastPhaseChange = now;
    }
    return m_phase;
}

int Item::getExactSize(int, int, int, int, int)
{
    // The arguments are ignored in favour of the patterns and phase the item is drawn with.
    return Thing::getExactSize(0, m_patternX, m_patternY, m_patternZ, calculateAnimationPhase());
}

// inline: once per drawn item, with the type and phase its draw asked
[[gnu::always_inline]] inline void Item::drawWith(ThingType& type, int phase, const Point& dest, const Color& color,
                                                 bool drawThings, bool replaceColor, LightView* lightView)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    // The colour pass uses the replacing shader in place of the item's own and skips the
    // attachments, so they are neither recoloured nor painted twice.
    if(replaceColor) {
        if(pool && g_painter)
            pool->setShaderProgram(g_painter->getReplaceColorShader(), true);
    } else {
        // most items have no attachments and no shader: no calls for them
        if(hasAttachedEffects())
            drawAttachedEffect(dest, dest, lightView, false);
        if(getShaderId() != 0)
            if(const PainterShaderProgramPtr shader = getShader(); shader && pool)
                pool->setShaderProgram(shader.get(), true);
    }
    type.draw(dest, 0, m_patternX, m_patternY, m_patternZ, phase, color, drawThings, lightView);
    // One-draw parameters end here, before the front attachments are drawn, so the item's shader
    // does not carry over to them.
    if(pool)
        pool->resetOnlyOnceParameters();
    if(!replaceColor) {
        if(hasAttachedEffects())
            drawAttachedEffect(dest, dest, lightView, true);
        if(hasAttachedParticles())
            drawAttachedParticlesEffect(dest);
    }
}

void Item::draw(const Point& dest, bool drawThings, LightView* lightView)
{
    // the type asked once for the whole draw
    ThingType* type = getThingType().get();
    if(!canDrawAs(type, m_color) || isOwnerHidden())
        return;
    const int phase = animationPhaseOf(*type);
    drawWith(*type, phase, dest, m_color, drawThings, false, lightView);
    // The second pass covers the first at the same phase, and marked wins over highlighted. It
    // gets no light view, so the light is not added twice.
    if(isMarked())
        drawWith(*type, phase, dest, getMarkedColor(), drawThings, true, nullptr);
    else if(isHighlighted())
        drawWith(*type, phase, dest, getHighlightColor(), drawThings, true, nullptr);
}

void Item::drawLight(const Point& dest, LightView* lightView)
{
    const ThingTypePtr& type = getThingType();
    if(!lightView || !type)
        return;
    // the light pass asks most items nothing: those without a light or attached effects
    if(type->hasLight())
        type->draw(dest, 0, m_patternX, m_patternY, m_patternZ, 0, Color::white, false, lightView);
    // Asked apart from the type's light, since an attached effect can shine on an item that has
    // none.
    if(hasAttachedEffects())
        drawAttachedLightEffect(dest, lightView);
}
