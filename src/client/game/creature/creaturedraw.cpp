// A creature's body: squares, scale, jump and bounce, mount, outfit layers and shaders, its
// light, and the body drawn alone into a widget's frame buffer.
#include <algorithm>
#include <cmath>

#include "client/game/attachedeffect.h"
#include "client/game/creature/creature.h"
#include "client/game/creature/outfitmasks.h"
#include "client/game/gameconfig.h"
#include "client/map/lightview.h"
#include "client/map/map.h"
#include "client/things/thingrules.h"
#include "client/things/thingtype.h"
#include "foundation/dispatch/clock.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/painter.h"
#include "graphics/shader/paintershaderprogram.h"
#include "graphics/shader/shadermanager.h"

namespace {

// From this version the dead of the usual kinds leave the map at once.
constexpr uint16_t HideDeadVersion = 1273;
// Creatures of this type are still drawn at zero health, whatever the client version.
constexpr uint8_t SummonType = 5;
constexpr int TimedSquareSide = 28;
// Over walls: the order the map pool draws last.
constexpr DrawOrder OverWallsOrder = 4;
// World light below this intensity counts as dark when the local player's own light is worked out.
constexpr uint8_t DarkIntensity = 64;
constexpr uint8_t MaxLightColor = 215;

// Truncates toward zero on each axis, so -3 at scale 0.5 becomes -1, not -2.
Point scaled(const Point& p, float scale) { return {int(p.x * scale), int(p.y * scale)}; }

// Highlight first, then the mark; white counts as none.
Color overlayColor(const Thing& thing)
{
    const Color highlight = thing.getHighlightColor();
    return highlight != Color::white ? highlight : thing.getMarkedColor();
}

// Id 0 means no shader and is answered without a lookup.
PainterShaderProgram* shaderById(uint8_t id)
{
    return id == 0 ? nullptr : g_shaders.getShaderById(id).get();
}

} // namespace

// Draws the squares first, so that the body covers them, then the body at the walk offset. Pool
// scale and draw order are changed only around the body and put back at the end, because whatever
// is drawn next into the same pool reads them too.
void Creature::draw(const Point& dest, bool drawThings, LightView* /*lightView*/)
{
    if(!drawThings || !canBeSeen() || !canDrawAs(m_thingType.get()))
        return;
    if(isDead() && m_type != SummonType && thingRules().version.clientVersion >= HideDeadVersion)
        return;
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!pool)
        return;
    const float scale = pool->getScaleFactor();
    const int S = thingRules().spriteSize;
    const bool squares = m_timedSquareVisible || m_staticSquareVisible;
    const float thingScale = getScaleFactor();
    // asked of the type and the mount only where a square or the creature's own scale needs it
    const Point displacement = squares || thingScale != 1.0f ? getDisplacement() : Point();
    const auto outline = [&](const Point& topLeft, int side, const Color& color) {
        const int s = int(side * scale);
        // The line is two pixels wide at scale 1 and never thinner than one: at scale 0.25 the
        // product truncates to 0 and is raised to 1.
        g_drawPool.addBoundingRect(Rect(topLeft, Size(s, s)), color, uint16_t(std::max(1, int(2 * scale))));
    };
    // Inset by 2 with a side of 28, it leaves 2 pixels free all round on a 32-pixel tile, so it
    // fits inside the static square when both show.
    if(m_timedSquareVisible)
        outline(scaled(m_walkOffset - displacement + Point(2, 2), scale) + dest, TimedSquareSide, m_timedSquareColor);
    if(m_staticSquareVisible)
        outline(scaled(m_walkOffset - displacement, scale) + dest, S, m_staticSquareColor);

    Point at = dest + scaled(m_walkOffset, scale);
    // The creature's own scale is added to the pool's, not multiplied: pool 2 and creature 1.5
    // give 2.5. The position moves up and left by half the growth. With 32-pixel sprites,
    // displacement 8, pool 1 and creature 1.5, the middle is 20, the growth 0.5 and the shift 10
    // pixels.
    if(thingScale != 1.0f) {
        const float newScale = scale - 1 + thingScale;
        pool->setScaleFactor(newScale);
        // each axis grows about its own middle: the displacement differs between them
        const float growth = newScale - scale;
        at -= Point(int(int((S + displacement.x) * 0.5) * growth), int(int((S + displacement.y) * 0.5) * growth));
    }
    const DrawOrder order = pool->getDrawOrder();
    // One effect that draws over walls lifts the whole body with it, since effects and body are
    // drawn together in a single order. Other pools keep their order.
    if(hasAttachedEffects() && pool->getType() == DrawPoolType::MAP) {
        const auto effects = getAttachedEffects();
        if(std::any_of(effects.begin(), effects.end(), [](const auto& e) { return e->isDrawingOverWalls(); }))
            pool->setDrawOrder(OverWallsOrder);
    }
    drawBodyWithOverlay(at);
    pool->setDrawOrder(order);
    pool->setScaleFactor(scale);
}

// The overlay repeats the whole body on top of the normal one, so the white pass has to come
// first.
void Creature::drawBodyWithOverlay(const Point& dest)
{
    internalDraw(dest, Color::white);
    if(const Color overlay = overlayColor(*this); overlay != Color::white)
        internalDraw(dest, overlay);
}

// The creature's own bounce wins over an effect's, but only with both a maximum height and a
// speed; if either is zero, the first bouncing effect decides.
int Creature::bounceOffset(float scale) const
{
    if(m_bounceMax != 0 && m_bounceSpeed != 0)
        return AttachedEffect::Motion::wave(m_bounceMin, m_bounceMax, m_bounceSpeed, m_bounceTimer.ticksElapsed(), scale);
    const AttachedEffectPtr effect = bouncingEffect();
    return effect ? effect->getOwnerFly().value(scale) : 0;
}

// Also asked by animationPhaseOf, which stops the steps of a creature that an effect bounces. A
// mounted creature has no bouncing effect, so it keeps stepping.
AttachedEffectPtr Creature::bouncingEffect() const
{
    if(isMounted() || !hasAttachedEffects())
        return nullptr;
    for(const AttachedEffectPtr& effect : getAttachedEffects())
        if(effect && effect->getOwnerFly().isActive())
            return effect;
    return nullptr;
}

// One pass over the figure. The white pass draws attached effects before and after the body, and
// then the particles. A coloured pass draws just the body through the replace-colour shader, so
// effects are not tinted or drawn twice.
void Creature::internalDraw(Point dest, const Color& color)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!pool)
        return;
    const float scale = pool->getScaleFactor();
    const bool white = color == Color::white;
    // A jump replaces the bounce rather than adding to it; the bounce is only worked out while the
    // jump offset is zero on both axes.
    if(m_jumpOffset.x != 0 || m_jumpOffset.y != 0) {
        dest -= Point(int(std::round(scale * m_jumpOffset.x)), int(std::round(scale * m_jumpOffset.y)));
    } else if(const int b = bounceOffset(scale)) {
        dest -= Point(b, b);
    }

    if(!white) {
        if(g_painter)
            pool->setShaderProgram(g_painter->getReplaceColorShader());
    } else if(hasAttachedEffects()) {
        drawAttachedEffect(dest, dest, nullptr, false);
    }
    // Hiding the owner skips the body and paperdolls alone; the effects around it are still drawn.
    if(!isOwnerHidden()) {
        const int phase = getCurrentAnimationPhase();
        drawPaperdolls(dest, phase, false, color);
        if(m_outfit.getCategory() == Krv::ThingCategoryCreature) {
            drawCreatureOutfit(dest, color, scale, phase);
            drawPaperdolls(dest, phase, true, color);
        } else {
            drawThingOutfit(dest, color, scale);
        }
    }
    if(white) {
        if(hasAttachedEffects())
            drawAttachedEffect(dest, dest, nullptr, true);
        drawAttachedParticlesEffect(dest);
    } else {
        // The replace-colour shader was set for the whole pass, so it must be cleared here or it
        // would colour what the pool draws next.
        pool->setShaderProgram(nullptr);
    }
}

// Draws the mount first and the rider over it. The mount's displacement is taken off and the
// creature's added back, so with 16 for the mount and 8 for the creature at scale 1, the outfit
// starts 8 pixels further up and left.
void Creature::drawCreatureOutfit(Point dest, const Color& color, float scale, int phase)
{
    const bool white = color == Color::white;
    if(const ThingTypePtr mount = getMountType(); mount && !mount->isNull()) {
        DrawPool* pool = g_drawPool.getCurrentPool();
        dest -= scaled(mount->getDisplacement(), scale);
        if(white && m_mountShader != 0)
            pool->setShaderProgram(shaderById(m_mountShader), true);
        mount->draw(dest, 0, m_patternDirection, 0, 0, animationPhaseOf(mount.get()), color);
        // Drops the mount's shader before the outfit layers, which choose their own.
        pool->resetOnlyOnceParameters();
        dest += scaled(getDisplacement(), scale);
    }
    // A coloured pass takes no outfit shader, as that would displace the replace-colour shader set
    // by internalDraw.
    PainterShaderProgram* shader = white ? shaderById(getShaderId()) : nullptr;
    if(!shader || !shader->useFramebuffer()) {
        drawOutfitLayers(dest, color, shader, phase);
        return;
    }
    // a frame-buffer shader works on the whole figure at once
    DrawPool* pool = g_drawPool.getCurrentPool();
    const int S = thingRules().spriteSize;
    // A one-tile type still gets a buffer of two sprites a side: 64 pixels for 32-pixel sprites at
    // scale 1. With an exact height of 32 the margin is 16, so the layers are drawn at (16, 16) in
    // the buffer, and releasing it 16 pixels up and left of dest puts them back in place.
    const int side = int(std::max(2, m_thingType->getWidth() * m_thingType->getHeight()) * S * scale);
    const int margin = (side - m_thingType->getExactHeight()) / 2;
    const Point topLeft = dest - Point(margin, margin);
    pool->setShaderProgram(shader);
    pool->bindFrameBuffer(Size(side, side));
    drawOutfitLayers(dest - topLeft, color, nullptr, phase);
    pool->releaseFrameBuffer(Rect(topLeft, Size(side, side)));
    pool->setShaderProgram(nullptr);
}

// Each paperdoll is called both before and after the outfit; onTop tells it which of the two turns
// this is.
void Creature::drawPaperdolls(const Point& dest, int phase, bool onTop, const Color& color)
{
    const bool mounted = m_outfit.getMount() != 0;
    for(const PaperdollPtr& paperdoll : m_paperdolls)
        paperdoll->draw(dest, phase, mounted, onTop, true, color, nullptr);
}

void Creature::drawOutfitLayers(const Point& dest, const Color& color, PainterShaderProgram* shader, int phase)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    ThingType& type = *m_thingType;
    // Colour masks belong to the white pass only; an overlay paints the figure in one flat colour.
    // A type with a single layer has no mask to draw.
    const bool colored = m_drawOutfitColor && color == Color::white && type.getLayers() > 1;
    const int addons = m_outfit.getAddons();
    const int patterns = type.getNumPatternY();
    for(int y = 0; y < patterns; ++y) {
        // Pattern 0 is the bare outfit and is always drawn; pattern y needs bit y - 1 of the
        // addons. With addons 2, pattern 1 is skipped and pattern 2 drawn.
        if(y > 0 && (addons & (1 << (y - 1))) == 0)
            continue;
        if(shader)
            pool->setShaderProgram(shader, true);
        type.draw(dest, 0, m_patternDirection, y, m_mountPattern, phase, color);
        if(colored)
            drawOutfitMasks(type, dest, m_patternDirection, y, m_mountPattern, phase,
                            {m_outfit.getHeadColor(), m_outfit.getBodyColor(), m_outfit.getLegsColor(),
                             m_outfit.getFeetColor()});
    }
}

// Handles outfits that look like an item, effect or other non-creature thing. They have no
// directions, addons or mount here, so only the phase varies.
void Creature::drawThingOutfit(const Point& dest, const Color& color, float scale)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(color == Color::white)
        if(PainterShaderProgram* shader = shaderById(getShaderId()))
            pool->setShaderProgram(shader, true);
    int phase = 0;
    int phases = m_thingType->getAnimationPhases();
    const AnimatorPtr& animator = m_thingType->getIdleAnimator();
    if(animator && m_outfit.getCategory() == Krv::ThingCategoryItem) {
        phase = animator->getCurrentPhase();
    } else if(phases > 1) {
        const bool effect = m_outfit.getCategory() == Krv::ThingCategoryEffect;
        // Effects loop without their first and last phase. Of 8 phases 6 remain, and the later
        // step by one turns 0 to 5 into 1 to 6. The lower bound of 1 keeps the modulo below from
        // dividing by zero when there are only two.
        if(effect)
            phases = std::max(1, phases - 2);
        const int64_t ticks = std::max<int64_t>(
            1, effect ? g_gameConfig.getInvisibleTicksPerFrame() : g_gameConfig.getItemTicksPerFrame());
        phase = int((g_clock.millis() % (ticks * phases)) / ticks);
        if(effect)
            phase = std::min(phases, phase + 1);
    }
    m_thingType->draw(dest - scaled(getDisplacement(), scale), 0, 0, 0, 0, phase, color);
    pool->resetOnlyOnceParameters();
}

// The local pointer holds the mount type while its phase is read; without a mount the type is null
// and the phase 0.
int Creature::getCurrentAnimationPhase(bool mount)
{
    if(!mount)
        return animationPhaseOf(m_thingType.get());
    const ThingTypePtr mountType = getMountType();
    return animationPhaseOf(mountType.get());
}

int Creature::animationPhaseOf(const ThingType* type) const
{
    if(!canAnimate() || !type || type->isNull())
        return 0;
    // Walk phases count from 1 because 0 means standing, hence the minus one: walk phase 1 shows
    // the animator's start phase. This case and the next return before the walk-animation blockers
    // are looked at.
    if(const AnimatorPtr& animator = type->getAnimator()) {
        if(m_walkAnimationPhase == 0)
            return animator->getCurrentPhase();
        return animator->getStartPhase() + m_walkAnimationPhase - 1;
    }
    if(type->isAnimateAlways()) {
        const int idle = type->getIdleAnimationPhases();
        if(const AnimatorPtr& idleAnimator = type->getIdleAnimator())
            return idleAnimator->getCurrentPhase() + idle;
        if(const int n = type->getAnimationPhases(); n > 0) {
            // Spreads the phases over about one second: 3 phases get 333 ms each, so a clock at
            // 500 ms gives phase 1, placed after the idle phases.
            const int64_t ticks = std::max<int64_t>(1, std::lround(1000.0 / n));
            return int((g_clock.millis() % (n * ticks)) / ticks) + idle;
        }
        return idle;
    }
    // An effect that makes the creature bounce holds its steps still, whatever its wave's height
    // now; the creature's own bounce leaves them alone.
    if(isDisabledWalkAnimation() || bouncingEffect())
        return 0;
    return m_walkAnimationPhase;
}

// Draws the body into a square buffer of sizeFactor sprites a side, then stretches that onto the
// widget. The factor is held between 2 and 8, and 2 fills the target exactly.
void Creature::drawOutfit(const Rect& destRect, uint8_t size, bool center, uint8_t sizeFactor)
{
    if(!canDraw())
        return;
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!pool)
        return;
    int h = getExactSize();
    if(!g_gameConfig.isUseCropSizeForUIDraw())
        h = std::max(h, m_thingType->getRealSize());
    const int f = std::clamp<int>(sizeFactor, 2, 8);
    const int S = thingRules().spriteSize;
    const int m = S * f;
    pool->bindFrameBuffer(Size(m, m));
    // With 32-pixel sprites, factor 2 and a figure of 48, the centred origin is 8 + 48 - 32 = 24;
    // uncentred it is 32, the last sprite cell. The displacement is added because drawing the body
    // takes it off again.
    const int o = center ? (m - h) / 2 + h - S : m - S;
    drawBodyWithOverlay(Point(o, o) + getDisplacement());

    Rect target = size != 0 ? Rect(destRect.topLeft(), Size(size, size)) : destRect;
    // The target grows in step with the buffer, so a larger factor gives more room around the
    // figure without shrinking it. Factor 4 turns a 100-pixel target into 200, moved 50 up and
    // left, and so reaches beyond destRect.
    if(f > 2) {
        // grown evenly on both sides: the middle of an even-sized rectangle lies between pixels
        const Size widened(target.width() * f / 2, target.height() * f / 2);
        target = Rect(target.topLeft() - Point((widened.width() - target.width()) / 2,
                                               (widened.height() - target.height()) / 2),
                      widened);
    }
    pool->releaseFrameBuffer(target);
}

void Creature::drawLight(const Point& dest, LightView* lightView)
{
    if(!lightView)
        return;
    const float scale = g_drawPool.getCurrentPool() ? g_drawPool.getCurrentPool()->getScaleFactor() : 1.0f;
    Light light = getLight();
    // In the dark or below the sea floor the local player is always given some light. Without any
    // it gets intensity 2 and keeps its colour; with some, only a colour of 0 or above 215 is
    // replaced. This changes the local copy, not the creature's stored light.
    if(isLocalPlayer() && (g_map.getLight().intensity < DarkIntensity || m_position.z > g_gameConfig.getMapSeaFloor())) {
        if(light.intensity == 0)
            light.intensity = 2;
        else if(light.color == 0 || light.color > MaxLightColor)
            light.color = MaxLightColor;
    }
    const int S = thingRules().spriteSize;
    // The source sits in the middle of the sprite cell and follows the walk: 32-pixel sprites,
    // walk offset 4 and scale 2 give (4 + 16) * 2 = 40 pixels from dest.
    if(light.intensity > 0)
        lightView->addLightSource(dest + scaled(m_walkOffset + Point(S / 2, S / 2), scale), light, 1.0f);
    drawAttachedLightEffect(dest + scaled(m_walkOffset, scale), lightView);
    for(const PaperdollPtr& paperdoll : m_paperdolls)
        paperdoll->drawLight(dest, m_outfit.getMount() != 0, lightView);
}
