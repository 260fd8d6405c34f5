/*
 * Simulates one particle and hands it to the draw pool. update derives colour and size from the
 * time lived so far, moves the particle, rebuilds m_rect from the new position and size, and
 * advances the clock last. render changes nothing and draws what the last update left.
 */
#include "graphics/particles/particle.h"

#include "graphics/texture/animatedtexture.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/painter.h"
#include "graphics/texture/texture.h"

namespace {

// The growth rate is truncated to whole pixels per second. A particle of no duration ends before
// it is first sized.
int growthRate(int startLength, int finalLength, float duration)
{
    // Growing from 10 to 25 over 2 seconds is 7.5, cut to 7. The zero check avoids converting an
    // infinite quotient to int, which is undefined.
    return duration == 0 ? 0 : int(float(finalLength - startLength) / duration);
}

} // namespace

// m_colorsLeft is declared before m_colors, so the size is read before the list is moved away.
// With two or more colours, colorsStops needs a stop for each.
Particle::Particle(const PointF& position, const Size& startSize, const Size& finalSize, const PointF& velocity,
                   const PointF& acceleration, float duration, float ignorePhysicsAfter, std::vector<Color> colors,
                   std::vector<float> colorsStops, int compositionMode, TexturePtr texture,
                   AnimatedTexturePtr animatedTexture)
    : m_position(position), m_velocity(velocity), m_acceleration(acceleration), m_size(startSize),
      m_startSize(startSize), m_growthRate(growthRate(startSize.width(), finalSize.width(), duration),
                                           growthRate(startSize.height(), finalSize.height(), duration)),
      m_duration(duration), m_ignorePhysicsAfter(ignorePhysicsAfter), m_colorsLeft(colors.size()),
      m_animatedTexture(std::move(animatedTexture)), m_compositionMode(compositionMode), m_colors(std::move(colors)),
      m_colorsStops(std::move(colorsStops)), m_texture(std::move(texture))
{
    takeColorPair();
}

void Particle::update(float elapsed)
{
    // A negative duration never ends. The test precedes the step: with duration 1 and steps of
    // 0.4, three updates run and the fourth finishes the particle.
    if(m_duration >= 0 && m_elapsedTime >= m_duration) {
        m_finished = true;
        return;
    }
    if(m_animatedTexture)
        m_animatedTexture->update();
    updateColor();
    updateSize();

    // A negative limit keeps the physics on for good. Past a limit the particle stands still, but
    // its colour and size go on changing.
    if(m_ignorePhysicsAfter < 0 || m_elapsedTime < m_ignorePhysicsAfter) {
        // The move uses the velocity from before this step's acceleration: at 10, accelerating by
        // 100, a step of 0.1 moves 1 and leaves 20.
        m_position.x += m_velocity.x * elapsed;
        m_position.y -= m_velocity.y * elapsed;
        m_velocity.x += m_acceleration.x * elapsed;
        m_velocity.y += m_acceleration.y * elapsed;
    }
    // The rectangle is centred with whole halves: width 5 at x 100 starts at 98.
    m_rect = Rect(int(m_position.x) - m_size.width() / 2, int(m_position.y) - m_size.height() / 2, m_size.width(),
                  m_size.height());
    m_elapsedTime += elapsed;
}

void Particle::takeColorPair()
{
    m_colorsLeft = m_colors.size() - m_colorIndex;
    if(m_colorsLeft >= 1)
        m_fromColor = m_colors[m_colorIndex];
    // With one colour left there is no pair to blend, and updateColor shows m_fromColor from then
    // on.
    if(m_colorsLeft >= 2) {
        m_toColor = m_colors[m_colorIndex + 1];
        m_fromStop = m_colorsStops[m_colorIndex];
        m_toStop = m_colorsStops[m_colorIndex + 1];
    }
}

// Blends the current pair of colours, moving to the next pair once its second stop is passed.
void Particle::updateColor()
{
    if(m_colorsLeft == 0)
        return;
    if(m_colorsLeft == 1) {
        m_color = m_fromColor;
        return;
    }
    const float t = m_elapsedTime / m_duration;
    if(t < m_toStop) {
        // Stops are fractions of the duration. Between 0.2 and 0.6, t = 0.3 gives f = 0.25, three
        // quarters of the first colour.
        const float f = (t - m_fromStop) / (m_toStop - m_fromStop);
        const Color& a = m_fromColor;
        const Color& b = m_toColor;
        m_color = Color(a.rF() * (1 - f) + b.rF() * f, a.gF() * (1 - f) + b.gF() * f, a.bF() * (1 - f) + b.bF() * f,
                        a.aF() * (1 - f) + b.aF() * f);
    } else {
        // This step keeps the old m_color; the new pair shows from the next update, and one update
        // moves on by one pair at most.
        ++m_colorIndex;
        takeColorPair();
    }
}

void Particle::updateSize()
{
    // Computed from the start size each time, so rounding does not add up over the steps.
    m_size = Size(m_startSize.width() + int(float(m_growthRate.width()) * m_elapsedTime),
                  m_startSize.height() + int(float(m_growthRate.height()) * m_elapsedTime));
}

void Particle::render() const
{
    // Without a texture the composition mode is not applied, and an animated texture is not looked
    // at.
    if(!m_texture) {
        g_drawPool.addFilledRect(m_rect, m_color);
        return;
    }
    if(DrawPool* pool = g_drawPool.getCurrentPool())
        pool->setCompositionMode(Fw::CompositionMode(m_compositionMode), true);
    const TexturePtr shown = m_animatedTexture ? m_animatedTexture->getCurrentFrame() : m_texture;
    if(shown)
        g_drawPool.addTexturedRect(m_rect, shown, Rect(Point(0, 0), shown->getSize()), m_color);
}
