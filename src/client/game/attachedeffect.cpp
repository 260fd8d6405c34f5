/*
 * Draws a sprite or image that hangs on an owner, with its own offset, motion, light, shader and
 * nested effects. create() makes an effect from a thing type, and clone() turns one into an
 * independent running copy, loading its images and restarting its timers. On each draw() the
 * direction picks the offset and the image, the animation timer gives the phase, and phase changes
 * count down the loops. The owner detaches the effect once that count is 0. Direction indexes the
 * per-direction arrays, so the setters clamp or reject values past the last one.
 */
#include "client/game/attachedeffect.h"

#include <algorithm>
#include <cmath>

#include "client/game/gameconfig.h"
#include "client/map/lightview.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "foundation/dispatch/clock.h"
#include "foundation/log/logger.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/shader/shadermanager.h"
#include "graphics/texture/animatedtexture.h"
#include "graphics/texture/texturemanager.h"

namespace {

constexpr uint8_t LastDirection = Krv::NorthWest;
// Order 3 is the things' own; an effect of that order does not pull the creature order down.
constexpr uint8_t ThingDrawOrder = 3;
constexpr uint8_t CreatureDrawOrder = 4;

// An animated image taken into use runs from where it stands, and its frame changes repaint the
// map, where the effect shows it.
void rewind(const TexturePtr& texture)
{
    if(!texture || !texture->isAnimatedTexture())
        return;
    const auto animated = std::static_pointer_cast<AnimatedTexture>(texture);
    animated->setOnMap(true);
    animated->restart();
}

} // namespace

// Restarting the timer makes the wave begin at its minimum, whatever point an earlier one had
// reached.
void AttachedEffect::Motion::set(uint8_t min, uint8_t h, uint16_t s)
{
    minimum = min;
    height = h;
    speed = s;
    timer.restart();
}

int AttachedEffect::Motion::value(float scale) const
{
    return isActive() ? wave(minimum, height, speed, timer.ticksElapsed(), scale) : 0;
}

// A triangle wave that climbs from minimum to minimum + height and back. A larger speed is slower,
// as one step takes speed / 100 ms. With minimum 5, height 10, speed 100 and scale 1, the result
// is 5 at 0 ms, 15 at 10 ms, 10 at 15 ms and 5 again at 20 ms.
int AttachedEffect::Motion::wave(uint8_t minimum, uint8_t height, uint16_t speed, int64_t elapsed, float scale)
{
    if(height == 0 || speed == 0)
        return 0;
    const float h = height * scale;
    const auto period = int64_t(2 * h);
    // A small height times a small scale can truncate the period to 0, and the modulo below would
    // then divide by zero.
    if(period <= 0)
        return 0;
    const auto u = int64_t(double(elapsed) / (speed / 100.0));
    return int(h - std::abs(h - float(u % period)) + minimum * scale);
}

// The Lua base starts fresh instead of being copied. The copied state still points at the same
// nested effects until clone() replaces them.
AttachedEffect::AttachedEffect(const AttachedEffect& other) : LuaObject(), m_state(other.m_state) {}

uint8_t AttachedEffect::toPercent(float value)
{
    // Clamped before the cast because a float outside the byte's range has no defined conversion;
    // 0.5 gives 50, and 3.0 stops at 255.
    return uint8_t(std::clamp(value * 100.0f, 0.0f, 255.0f));
}

AttachedEffectPtr AttachedEffect::create(uint16_t thingId, Krv::ThingCategory category)
{
    // The category is tested first, so the type lookup is not asked about one out of range. An
    // invalid pair is logged and gives null, which callers must expect.
    if(category >= Krv::ThingLastCategory || thingId == 0 || !g_things.isValidDatId(thingId, category)) {
        g_logger.error(fmt::format("AttachedEffectManager::getInstance({}, {}): invalid thing with id or category.", thingId,
                                   int(category)));
        return nullptr;
    }
    auto effect = std::make_shared<AttachedEffect>();
    effect->setThing(thingId, category);
    return effect;
}

// Settings such as the remaining loop count, offsets and direction carry over, while the frame and
// the timers start again, so the copy plays from its beginning.
AttachedEffectPtr AttachedEffect::clone()
{
    AttachedEffectPtr copy(new AttachedEffect(*this));
    copy->shareFieldsTableOf(*this);
    State& s = copy->m_state;
    s.frame = 0;
    s.animationTimer.restart();
    for(Motion* motion : {&s.bounce, &s.pulse, &s.fade, &s.ownerFly})
        motion->timer.restart();
    // setImage() stores just the path; the texture is loaded here, with the smoothing chosen by
    // then.
    if(!s.imagePath.empty()) {
        s.texture = copy->loadTexture(s.imagePath);
        rewind(s.texture);
    }
    for(DirImage& image : s.dirImages) {
        if(image.path.empty())
            continue;
        image.texture = copy->loadTexture(image.path);
        rewind(image.texture);
    }
    // Nested effects are cloned in turn. If they stayed shared, a direction change or a loop
    // counted on one copy would show on the other.
    for(AttachedEffectPtr& nested : s.effects) {
        if(nested)
            nested = nested->clone();
    }
    return copy;
}

TexturePtr AttachedEffect::loadTexture(const std::string& path) const
{
    return g_textures.getTexture(path, m_state.smooth);
}

void AttachedEffect::setThing(uint16_t thingId, Krv::ThingCategory category)
{
    m_state.thingId = thingId;
    m_state.thingCategory = category;
}

// Gives a non-owning pointer, or null when no thing is set or the id is not valid. setThing()
// checks nothing, so the check is made on each call.
ThingType* AttachedEffect::getThingType() const
{
    if(m_state.thingId == 0 || !g_things.isValidDatId(m_state.thingId, m_state.thingCategory))
        return nullptr;
    return g_things.getThingType(m_state.thingId, m_state.thingCategory).get();
}

void AttachedEffect::setShader(const std::string& name)
{
    m_state.shader = name.empty() ? nullptr : g_shaders.getShader(name);
}

void AttachedEffect::setOwnerMounted(bool mounted)
{
    m_state.ownerMounted = mounted;
    for(const AttachedEffectPtr& nested : m_state.effects) {
        if(nested)
            nested->setOwnerMounted(mounted);
    }
}

void AttachedEffect::setOwnDirection(uint8_t direction)
{
    // Clamping keeps the direction a valid index for the unchecked array reads in currentOffset(),
    // currentTexture() and drawImage().
    m_state.direction = std::min(direction, LastDirection);
}

void AttachedEffect::setDirection(uint8_t direction)
{
    setOwnDirection(direction);
    for(const AttachedEffectPtr& nested : m_state.effects) {
        if(nested)
            nested->setDirection(direction);
    }
}

// Changes the normal offsets; those for a mounted owner keep the layer given to
// setMountDirOffset().
void AttachedEffect::setOnTop(bool onTop)
{
    for(DirOffset& offset : m_state.offsets)
        offset.onTop = onTop;
}

void AttachedEffect::setOnTopByDir(uint8_t direction, bool onTop)
{
    if(direction <= LastDirection)
        m_state.offsets[direction].onTop = onTop;
}

void AttachedEffect::setOffset(int16_t x, int16_t y)
{
    for(DirOffset& offset : m_state.offsets) {
        offset.x = x;
        offset.y = y;
    }
}

void AttachedEffect::setDirOffset(uint8_t direction, int8_t x, int8_t y, bool onTop)
{
    if(direction <= LastDirection)
        m_state.offsets[direction] = {onTop, x, y};
}

void AttachedEffect::setMountDirOffset(uint8_t direction, int16_t x, int16_t y, bool onTop)
{
    if(direction > LastDirection)
        return;
    m_state.mountOffsets[direction] = {onTop, x, y};
    m_state.mountOffsetSet[direction] = true;
}

// The mounted offset counts only for directions where one was set, so a mounted owner falls back
// to the normal offset elsewhere.
const AttachedEffect::DirOffset& AttachedEffect::currentOffset() const
{
    const uint8_t dir = m_state.direction;
    return m_state.ownerMounted && m_state.mountOffsetSet[dir] ? m_state.mountOffsets[dir] : m_state.offsets[dir];
}

void AttachedEffect::setImage(const std::string& path, bool smooth)
{
    m_state.imagePath = path;
    m_state.smooth = smooth;
}

void AttachedEffect::setDirTexture(uint8_t direction, const std::string& path, int width, int height)
{
    if(direction > LastDirection)
        return;
    DirImage& image = m_state.dirImages[direction];
    image.path = path;
    image.width = width;
    image.height = height;
    image.texture = path.empty() ? nullptr : loadTexture(path);
    rewind(image.texture);
    // Recomputed from the paths, so clearing the last direction image brings back the single image
    // or the thing type.
    m_state.hasDirTextures =
        std::ranges::any_of(m_state.dirImages, [](const DirImage& i) { return !i.path.empty(); });
}

// Sets the whole path in unscaled pixels, which draw() covers over the effect's duration: from x
// 100 to x 103 with 32-pixel sprites is 96. Restarting the timer starts the travel at 0; floors
// are ignored.
void AttachedEffect::move(const Position& from, const Position& to)
{
    const int spriteSize = g_gameConfig.getSpriteSize();
    m_state.moveOffset = Point((int(to.x) - int(from.x)) * spriteSize, (int(to.y) - int(from.y)) * spriteSize);
    m_state.animationTimer.restart();
}

// Once a direction image is set, a direction without one gives null and does not fall back to the
// single image.
const TexturePtr& AttachedEffect::currentTexture() const
{
    return m_state.hasDirTextures ? m_state.dirImages[m_state.direction].texture : m_state.texture;
}

int AttachedEffect::getCurrentAnimationPhase()
{
    if(const TexturePtr& texture = currentTexture()) {
        if(!texture->isAnimatedTexture())
            return 0;
        // The call updates the stored frame from the timer, and that frame number serves as the
        // phase for counting loops.
        static_cast<const AnimatedTexture&>(*texture).get(m_state.frame, m_state.animationTimer);
        return int(m_state.frame);
    }
    const ThingType* type = getThingType();
    return type ? thingTypePhase(*type) : 0;
}

int AttachedEffect::thingTypePhase(const ThingType& type)
{
    // A speed of 0 stands still instead of dividing by it.
    const float speed = m_state.speed / 100.0f;
    if(speed <= 0.0f)
        return 0;
    const bool animateAlways = type.isAnimateAlways();
    AnimatorPtr animator = type.getIdleAnimator();
    if(!animator && animateAlways)
        animator = type.getAnimator();
    const int64_t elapsed = m_state.animationTimer.ticksElapsed();
    if(animator) {
        const auto& durations = animator->getPhaseDurations();
        if(durations.empty())
            return 0;
        int64_t end = 0;
        for(std::size_t phase = 0; phase < durations.size(); ++phase) {
            // Each duration is divided by the speed: at speed 200, two phases of 100 ms last 50 ms
            // each, so 60 ms falls in phase 1.
            end += int64_t(durations[phase].second / speed);
            if(elapsed < end)
                return int(phase);
        }
        // Past the end, this call still gives the last phase and the next one starts again from 0,
        // which draw() counts as a finished loop.
        m_state.animationTimer.restart();
        return int(durations.size() - 1);
    }
    const int phases = type.getAnimationPhases();
    if(phases <= 0)
        return 0;
    if(type.getCategory() == Krv::ThingCategoryEffect) {
        // At least 1 ms, as a high speed could truncate the step to 0 and the division below would
        // fail.
        const int64_t step = std::max<int64_t>(1, int64_t(g_gameConfig.getEffectTicksPerFrame() / speed));
        const int phase = int(std::min<int64_t>(elapsed / step, phases - 1));
        if(phase == phases - 1)
            m_state.animationTimer.restart();
        return phase;
    }
    if(type.getCategory() == Krv::ThingCategoryCreature && animateAlways) {
        const int64_t step = std::max<int64_t>(1, std::llround(1000.0 / phases / speed));
        // Taken from the global clock, not the effect's timer, so effects with equal phase counts
        // and speeds move in step. Four phases at speed 100 change every 250 ms.
        return int((g_clock.millis() % (phases * step)) / step);
    }
    return 0;
}

// With drawSprite false this is the light pass, which draws no image and does not descend into
// nested effects, since the owner's light pass visits each of those itself.
void AttachedEffect::draw(const Point& dest, bool onTop, LightView* lightView, bool drawSprite)
{
    if(m_state.transform)
        return;
    const TexturePtr texture = currentTexture();
    ThingType* type = !texture && !m_state.hasDirTextures ? getThingType() : nullptr;
    if(!texture && !type) {
        // An effect with no picture of its own can still carry nested ones that have theirs.
        if(drawSprite) {
            for(const AttachedEffectPtr& nested : m_state.effects) {
                if(nested)
                    nested->draw(dest, onTop, lightView, true);
            }
        }
        return;
    }
    const DirOffset& offset = currentOffset();
    if(offset.onTop != onTop)
        return;
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!m_state.canDrawOnUI && g_drawPool.getCurrentType() == DrawPoolType::FOREGROUND)
        return;

    const int phase = getCurrentAnimationPhase();
    // A count that reached 0 waits for the owner to detach the effect.
    if(m_state.loop == 0)
        return;
    // A loop ends when the phase comes back to 0; phases 1, 2, 0, 1, 2, 0 take a count of 2 down
    // to 0. Comparing with the last phase makes repeated draws of one phase count once. A negative
    // count runs without end.
    if(m_state.loop > 0 && phase != m_state.lastPhase) {
        m_state.lastPhase = uint8_t(phase);
        if(phase == 0 && --m_state.loop == 0)
            return;
    }
    if(!texture && (type->isNull() || type->getAnimationPhases() == 0))
        return;

    // Kept so that the pulse can be undone before the nested effects are drawn; otherwise their
    // scale would build on this one's.
    const float baseScale = pool ? pool->getScaleFactor() : 1.0f;
    if(drawSprite && pool) {
        if(m_state.shader)
            pool->setShaderProgram(m_state.shader.get(), true);
        if(m_state.opacity < 100)
            pool->setOpacity(getOpacity(), true);
        if(m_state.pulse.isActive())
            pool->setScaleFactor(baseScale + m_state.pulse.value(baseScale) / 100.0f);
        if(m_state.fade.isActive())
            pool->setOpacity(std::clamp(m_state.fade.value(baseScale) / 100.0f, 0.0f, 1.0f));
    }
    // Read again after the pulse, so the offset, travel and bounce grow with the picture. Offsets
    // are subtracted: with 8 at scale 2, a dest of 100 becomes 84.
    const float scale = pool ? pool->getScaleFactor() : 1.0f;

    Point at(dest.x - int(offset.x * scale), dest.y - int(offset.y * scale));
    if(m_state.moveOffset != Point()) {
        // The travelled share stops at 1; 250 ms of a 1000 ms duration moves 24 of 96 pixels.
        // Without a duration the full offset applies at once, which also avoids dividing by zero.
        const double f = m_state.duration == 0
                             ? 1.0
                             : std::min(1.0, double(m_state.animationTimer.ticksElapsed()) / m_state.duration);
        at += Point(int(int(m_state.moveOffset.x * f) * scale), int(int(m_state.moveOffset.y * f) * scale));
    }
    if(m_state.bounce.isActive()) {
        const int bounce = m_state.bounce.value(scale);
        at -= Point(bounce, bounce);
    }
    // The light stays at dest; offset, travel and bounce move just the picture.
    if(lightView && m_state.light.intensity > 0)
        lightView->addLightSource(dest, m_state.light, 1.0f);

    const bool onMap = pool && pool->getType() == DrawPoolType::MAP;
    const DrawOrder previousOrder = onMap ? pool->getDrawOrder() : 0;
    if(onMap && !(m_state.drawOrder == ThingDrawOrder && previousOrder == CreatureDrawOrder))
        pool->setDrawOrder(m_state.drawOrder);
    if(texture) {
        if(drawSprite)
            drawImage(texture, at, scale);
    } else {
        type->draw(at, 0, m_state.direction, 0, 0, phase, Color::white, drawSprite, lightView);
    }
    // Restored before the nested effects, so each of them compares its order with the owner's and
    // not with this effect's.
    if(onMap)
        pool->setDrawOrder(previousOrder);

    if(!drawSprite)
        return;
    if(pool && m_state.pulse.isActive())
        pool->setScaleFactor(baseScale);
    if(pool && m_state.fade.isActive())
        pool->setOpacity(1.0f);
    for(const AttachedEffectPtr& nested : m_state.effects) {
        if(nested)
            nested->draw(dest, onTop, lightView, true);
    }
}

void AttachedEffect::drawImage(const TexturePtr& texture, const Point& at, float scale)
{
    Size size = m_state.hasDirTextures
                    ? Size(m_state.dirImages[m_state.direction].width, m_state.dirImages[m_state.direction].height)
                    : m_state.size;
    // A size of -1 by -1 stands for the texture's own size.
    if(size.width() == -1 && size.height() == -1)
        size = texture->getSize();
    TexturePtr frame = texture;
    if(texture->isAnimatedTexture())
        frame = static_cast<const AnimatedTexture&>(*texture).get(m_state.frame, m_state.animationTimer);
    if(!frame)
        return;
    const Rect rect(at, Size(int(size.width() * scale), int(size.height() * scale)));
    g_drawPool.addTexturedRect(rect, frame, Color::white);
}
