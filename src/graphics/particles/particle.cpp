#include "graphics/particles/particle.h"

#include "graphics/texture/animatedtexture.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/painter.h"
#include "graphics/texture/texture.h"

Particle::Particle(const PointF& position, const Size& startSize, const Size& finalSize, const PointF& velocity,
                   const PointF& acceleration, float duration, float ignorePhysicsAfter, std::vector<Color> colors,
                   std::vector<float> colorsStops, int compositionMode, TexturePtr texture,
                   AnimatedTexturePtr animatedTexture)
    : m_colors(std::move(colors)), m_colorsStops(std::move(colorsStops)), m_texture(std::move(texture)),
      m_animatedTexture(std::move(animatedTexture)), m_position(position), m_velocity(velocity),
      m_acceleration(acceleration), m_size(startSize), m_startSize(startSize), m_finalSize(finalSize),
      m_duration(duration), m_ignorePhysicsAfter(ignorePhysicsAfter), m_compositionMode(compositionMode)
{
}

void Particle::update(float elapsed)
{
    if(m_duration >= 0 && m_elapsedTime >= m_duration) {
        m_finished = true;
        return;
    }
    if(m_animatedTexture)
        m_animatedTexture->update();
    updateColor();
    updateSize();

    if(m_ignorePhysicsAfter < 0 || m_elapsedTime < m_ignorePhysicsAfter) {
        m_position.x += m_velocity.x * elapsed;
        m_position.y -= m_velocity.y * elapsed;
        m_velocity.x += m_acceleration.x * elapsed;
        m_velocity.y += m_acceleration.y * elapsed;
    }
    m_rect = Rect(int(m_position.x) - m_size.width() / 2, int(m_position.y) - m_size.height() / 2, m_size.width(),
                  m_size.height());
    m_elapsedTime += elapsed;
}

// Blends the current pair of colours, moving to the next pair once its second stop is passed.
void Particle::updateColor()
{
    const std::size_t left = m_colors.size() - m_colorIndex;
    if(left == 0)
        return;
    if(left == 1) {
        m_color = m_colors[m_colorIndex];
        return;
    }
    const float t = m_elapsedTime / m_duration;
    const float start = m_colorsStops[m_colorIndex];
    const float end = m_colorsStops[m_colorIndex + 1];
    if(t < end) {
        const float f = (t - start) / (end - start);
        const Color& a = m_colors[m_colorIndex];
        const Color& b = m_colors[m_colorIndex + 1];
        m_color = Color(a.rF() * (1 - f) + b.rF() * f, a.gF() * (1 - f) + b.gF() * f, a.bF() * (1 - f) + b.bF() * f,
                        a.aF() * (1 - f) + b.aF() * f);
    } else
        ++m_colorIndex;
}

void Particle::updateSize()
{
    // The growth rate is truncated to whole pixels per second.
    const int rateWidth = int(float(m_finalSize.width() - m_startSize.width()) / m_duration);
    const int rateHeight = int(float(m_finalSize.height() - m_startSize.height()) / m_duration);
    m_size = Size(m_startSize.width() + int(float(rateWidth) * m_elapsedTime),
                  m_startSize.height() + int(float(rateHeight) * m_elapsedTime));
}

void Particle::render() const
{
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
