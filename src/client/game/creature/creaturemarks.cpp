/*
 * Keeps the state behind a creature's marks, squares, jump and bounce, which the drawing code
 * reads each time it draws. Textures are looked up when they are set, except the typing icon,
 * which can wait until it is first asked for. Shield blinking, timed squares and jumps run on
 * dispatcher events, and each event holds a reference to the creature, so it stays alive until
 * they have run. Blinking and jumping go on by having each event schedule the next.
 */
#include <algorithm>
#include <cmath>

#include "client/game/creature/creature.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/shader/paintershaderprogram.h"
#include "graphics/shader/shadermanager.h"
#include "graphics/texture/texturemanager.h"

namespace {

constexpr int IconCountAlignment = 48;

} // namespace

void Creature::setSkullTexture(const std::string& file) { m_skullTexture = g_textures.getTexture(file); }
void Creature::setEmblemTexture(const std::string& file) { m_emblemTexture = g_textures.getTexture(file); }
void Creature::setTypeTexture(const std::string& file) { m_typeTexture = g_textures.getTexture(file); }
void Creature::setIconTexture(const std::string& file) { m_iconTexture = g_textures.getTexture(file); }

// Counts as loaded even if the lookup gives nothing, so the configured icon does not replace a
// choice made here.
void Creature::setTypingIconTexture(const std::string& file)
{
    m_typingIconTexture = g_textures.getTexture(file);
    m_typingIconLoaded = true;
}

const TexturePtr& Creature::getTypingIconTexture()
{
    // The configured icon is tried once per creature. The flag is set even when no icon is
    // configured, so later calls return the stored texture without asking again.
    if(!m_typingIconLoaded && !g_gameConfig.getTypingIcon().empty())
        m_typingIconTexture = g_textures.getTexture(g_gameConfig.getTypingIcon());
    m_typingIconLoaded = true;
    return m_typingIconTexture;
}

void Creature::setShieldTexture(const std::string& file, bool blink)
{
    m_shieldTexture = g_textures.getTexture(file);
    m_showShield = true;
    // Only the change from steady to blinking starts a timer: an event is already running for a
    // blinking shield, and a second one would flip it twice per period.
    if(blink && !m_shieldBlink) {
        auto self = this->self();
        g_dispatcher.scheduleEvent([self] { self->updateShield(); }, g_gameConfig.getShieldBlinkTicks());
    }
    m_shieldBlink = blink;
}

void Creature::updateShield()
{
    // Flips the shield and books the next flip while it blinks. Once blinking is off, the chain
    // ends with the shield visible, whichever half it was in.
    m_showShield = !m_showShield;
    if(m_shield != 0 && m_shieldBlink) {
        auto self = this->self();
        g_dispatcher.scheduleEvent([self] { self->updateShield(); }, g_gameConfig.getShieldBlinkTicks());
    } else if(!m_shieldBlink) {
        m_showShield = true;
    }
}

Creature::IconList& Creature::iconList()
{
    // Made on first use, so creatures without icons carry only an empty pointer.
    if(!m_iconList) {
        m_iconList = std::make_unique<IconList>();
        m_iconList->countText.setFont(g_gameConfig.getStaticTextFont());
        m_iconList->countText.setAlign(IconCountAlignment);
    }
    return *m_iconList;
}

void Creature::setIcons(const std::vector<CreatureIcon>& icons)
{
    IconList& list = iconList();
    // Emptied before the events go out, since setIconsTexture appends: textures that a handler
    // adds for these icons must not be wiped or follow old ones.
    list.textures.clear();
    list.icons = icons;
    for(const CreatureIcon& icon : icons)
        fireEvent("onIconsChange", icon.icon, icon.category, icon.count);
}

void Creature::setIconsTexture(const std::string& file, const Rect& clip, uint16_t count)
{
    iconList().textures.push_back({g_textures.getTexture(file), clip, count});
}

std::vector<CreatureIcon> Creature::getIcons() const { return m_iconList ? m_iconList->icons : std::vector<CreatureIcon>(); }

void Creature::addTimedSquare(uint8_t colorIndex)
{
    m_timedSquareVisible = true;
    // Colour index 0 is replaced by 1.
    m_timedSquareColor = Color::from8bit(colorIndex == 0 ? 1 : colorIndex);
    // Each call hides the square after its own full time, even over a later square.
    auto self = this->self();
    g_dispatcher.scheduleEvent([self] { self->m_timedSquareVisible = false; }, g_gameConfig.getVolatileSquareDuration());
}

void Creature::showStaticSquare(const Color& color)
{
    m_staticSquareColor = color;
    m_staticSquareVisible = true;
}

void Creature::jump(int height, int duration)
{
    // A non-zero offset means a jump is under way, and a new one is then ignored rather than
    // restarting the curve in mid-air.
    if(m_jumpOffset.x != 0 || m_jumpOffset.y != 0)
        return;
    m_jumpTimer.restart();
    m_jumpHeight = float(height);
    m_jumpDuration = float(duration);
    updateJump();
}

void Creature::updateJump()
{
    const auto t = double(m_jumpTimer.ticksElapsed());
    // A flat or instant jump has no parabola to follow: it is over at once.
    if(t >= m_jumpDuration || m_jumpHeight == 0) {
        m_jumpOffset = {0, 0};
        return;
    }
    // The parabola is 0 at the start and end and reaches m_jumpHeight halfway. For height 20 and
    // duration 400, a = -0.0005 and b = 0.2, so t = 200 gives -20 + 40 = 20.
    const double a = -4.0f * m_jumpHeight / (m_jumpDuration * m_jumpDuration);
    const double b = 4.0f * m_jumpHeight / m_jumpDuration;
    const double h = a * t * t + b * t;
    m_jumpOffset = PointF(float(h), float(h));
    if(m_cameraFollowing)
        g_map.notifyCameraMove();

    // The next update comes when the drawn (rounded) height changes.
    const double r = std::round(h);
    const int middle = int(m_jumpDuration * 0.5);
    int direction = t < middle ? 1 : t > middle ? -1 : 0;
    double next = t;
    for(int i = 1; i <= 2; ++i) {
        // Solves the parabola for the time at which the height is one step from r, rising before
        // the middle and falling after it. In the example above, t = 0 gives sqrt(0.038) = 0.195
        // and a next time of 5 ms. Near the top no higher step exists; the discriminant is held at
        // 0, which yields the middle itself.
        const double discriminant = std::max(0.0, (direction * i + r) * 4 * a + b * b);
        next = std::round((std::sqrt(discriminant) * direction - b) / (2 * a));
        if(next < middle)
            direction = 1;
        else if(next > middle)
            direction = -1;
        // If rounding gives the present moment again, the second pass looks two steps away.
        if(next != t)
            break;
    }
    auto self = this->self();
    // At least 1 ms ahead, so a jump whose next time equals t still moves on.
    g_dispatcher.scheduleEvent([self] { self->updateJump(); }, int(std::clamp(next - t, 1.0, double(m_jumpDuration))));
}

void Creature::setBounce(uint8_t minHeight, uint8_t maxHeight, uint16_t speed)
{
    m_bounceMin = minHeight;
    m_bounceMax = maxHeight;
    m_bounceSpeed = speed;
    m_bounceTimer.restart();
}

void Creature::setMountShader(const std::string& name)
{
    // Cleared first, so an empty or unknown name leaves no mount shader.
    m_mountShader = 0;
    if(name.empty())
        return;
    if(const PainterShaderProgramPtr shader = g_shaders.getShader(name))
        m_mountShader = shader->getShaderId();
}
