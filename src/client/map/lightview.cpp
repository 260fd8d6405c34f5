/*
 * Computes and draws the light map in stages spread over a frame. clear starts the light pass,
 * addLightSource collects lights, resetShade marks tiles that earlier lights must not reach, and
 * draw works out one pixel per tile and records a draw action. A running hash decides whether draw
 * computes new pixels or leaves the previous ones in use. Finished pixels pass to the thread that
 * runs the actions by a buffer swap inside Upload, under its spin lock, and that side keeps the
 * texture and the quad.
 */
#include "client/map/lightview.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "client/things/thingrules.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/drawpool/drawhash.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/glheaders.h"
#include "graphics/painter/painter.h"
#include "graphics/texture/texture.h"

namespace {

// Beyond this a light's share of a tile is too small to show.
constexpr float SmallestLightFactor = 0.01f;
// Strength lost per tile of distance: a light of intensity 7 gives (7 - 4) * 0.2 = 0.6 four tiles
// away, and full strength up to two tiles from its centre.
constexpr float LightFalloff = 0.2f;

// Truncates, so 0.5 becomes 127. Expects 0 to 1, which is why computePixels caps the factor.
uint8_t channel(float value) { return uint8_t(int(value * 255.0f)); }

} // namespace

DrawPool* LightView::pool() const { return g_drawPool.get(DrawPoolType::LIGHT); }

void LightView::resize(const Size& mapSize, uint16_t tileSize)
{
    if(mapSize == m_mapSize && tileSize == m_tileSize)
        return;
    m_mapSize = mapSize;
    m_tileSize = tileSize;
    // the light pass places lights as the map pass places things: an integer quotient would give
    // zoomed-out views (tiles smaller than sprites) a scale of 0
    if(DrawPool* light = pool())
        light->setScaleFactor(float(tileSize) / float(std::max<int>(1, thingRules().spriteSize)));
    const std::size_t count = mapSize.isValid() ? std::size_t(mapSize.area()) : 0;
    m_tiles.assign(count, 0);
    m_lights.clear();
    m_pixels.assign(count * 4, 0);
    // a new size must be computed and uploaded whatever the lights
    m_lastFrameHash = ~m_frameHash;
}

void LightView::setEnabled(bool enabled)
{
    if(DrawPool* light = pool())
        light->setEnable(enabled);
}

bool LightView::isEnabled() const
{
    const DrawPool* light = pool();
    return light && light->isEnabled();
}

void LightView::clear()
{
    m_lights.clear();
    m_frameLights.clear();
    m_tiles.assign(m_mapSize.isValid() ? std::size_t(m_mapSize.area()) : 0, 0);
}

void LightView::addLightSource(const Point& center, const Light& light, float brightness)
{
    if(!m_isDark || light.intensity == 0)
        return;
    // A light at the same place and of the same colour as the one just added is folded into it,
    // keeping the stronger intensity, so computePixels has one light fewer to try per tile.
    if(!m_lights.empty()) {
        Source& last = m_lights.back();
        if(last.center == center && last.light.color == light.color) {
            last.light.intensity = std::max(last.light.intensity, light.intensity);
            return;
        }
    }
    const DrawPool* light_pool = pool();
    const float opacity = light_pool ? light_pool->getOpacity() : 1.0f;
    uint64_t hash = DrawHash::value(center.x);
    DrawHash::combine(hash, DrawHash::value(center.y));
    DrawHash::combine(hash, light.intensity);
    DrawHash::combine(hash, light.color);
    if(opacity < 1.0f)
        DrawHash::combine(hash, DrawHash::value(opacity));
    // the same light added twice in one frame (by two views of one thing) counts once
    if(!m_frameLights.insert(hash).second)
        return;
    DrawHash::combine(m_frameHash, hash);
    m_lights.push_back({center, light, std::min(opacity, brightness)});
}

// Hides the lights added so far from the tile at pos, since computePixels starts each tile at its
// stored index. With three lights in the list the tile stores 3, and only lights added later can
// reach it, so the order of calls with addLightSource matters.
void LightView::resetShade(const Point& pos)
{
    // Negative positions are turned away before the division, which would round -5 / 32 to 0 and
    // hit the first column or row.
    if(m_tileSize == 0 || pos.x < 0 || pos.y < 0)
        return;
    const int x = pos.x / m_tileSize, y = pos.y / m_tileSize;
    // An x past the right edge would land in the next row; a y past the bottom is caught by the
    // index test below.
    if(x >= m_mapSize.width())
        return;
    const std::size_t index = std::size_t(y) * std::size_t(m_mapSize.width()) + std::size_t(x);
    if(index < m_tiles.size())
        m_tiles[index] = m_lights.size();
}

void LightView::computePixels()
{
    const int width = m_mapSize.width(), height = m_mapSize.height();
    const float t = m_tileSize;
    const uint8_t gr = channel(m_globalColor.rF()), gg = channel(m_globalColor.gF()), gb = channel(m_globalColor.bF());
    for(int y = 0; y < height; ++y) {
        for(int x = 0; x < width; ++x) {
            const std::size_t index = std::size_t(y) * width + x;
            uint8_t* pixel = &m_pixels[index * 4];
            uint8_t r = gr, g = gg, b = gb;
            const float cx = x * t + t / 2, cy = y * t + t / 2;
            for(std::size_t i = m_tiles[index]; i < m_lights.size(); ++i) {
                const Source& light = m_lights[i];
                const float dx = cx - light.center.x, dy = cy - light.center.y;
                const float distance2 = dx * dx + dy * dy;
                const float intensity = light.light.intensity;
                // Compared as squares, so lights out of reach cost no square root: with 32-pixel
                // tiles, intensity 5 reaches at most 160 pixels.
                if(t * t * intensity * intensity < distance2)
                    continue;
                float factor = (intensity - std::sqrt(distance2) / t) * LightFalloff;
                if(factor < SmallestLightFactor)
                    continue;
                factor = std::min(1.0f, factor);
                // palette colours only; the others light nothing
                const Color color = Color::from8bit(light.light.color);
                // Lights do not add up: each channel keeps its brightest value, starting from the
                // ambient one.
                r = std::max(r, channel(color.rF() * factor));
                g = std::max(g, channel(color.gF() * factor));
                b = std::max(b, channel(color.bF() * factor));
            }
            pixel[0] = r;
            pixel[1] = g;
            pixel[2] = b;
            pixel[3] = 255;
        }
    }
}

void LightView::draw(const Rect& dest, const Rect& src)
{
    DrawHash::combine(m_frameHash, DrawHash::point(src.topLeft()));
    DrawHash::combine(m_frameHash, m_globalColor.rgba());
    DrawHash::combine(m_frameHash, DrawHash::rect(dest));
    if(m_frameHash != m_lastFrameHash && m_mapSize.isValid() && !m_mapSize.isEmpty()) {
        computePixels();
        m_upload->acquire();
        m_upload->pixels.swap(m_pixels);
        m_upload->size = m_mapSize;
        m_upload->tileSize = m_tileSize;
        m_upload->hasNewPixels = true;
        m_upload->release();
        // The swap hands back the upload's former buffer, empty at first and possibly of another
        // size after a resize, while computePixels writes by index and needs the full length.
        m_pixels.resize(m_upload->pixels.size());
    }
    m_lastFrameHash = m_frameHash;
    m_frameHash = 0;
    m_frameLights.clear();

    DrawPool* light = pool();
    if(!light)
        return;
    light->addAction([upload = m_upload, dest, src] { upload->draw(dest, src); });
}

std::vector<uint8_t> LightView::getPixels() const
{
    m_upload->acquire();
    std::vector<uint8_t> pixels = m_upload->pixels;
    m_upload->release();
    return pixels;
}

// Waiting threads only read until the lock looks free, then try the exchange again. Not
// re-entrant: a second acquire by the holder would spin for ever.
void LightView::Upload::acquire()
{
    while(lock.exchange(true, std::memory_order_acquire)) {
        while(lock.load(std::memory_order_relaxed))
            _mm_pause();
    }
}

void LightView::Upload::draw(const Rect& destRect, const Rect& srcRect)
{
    acquire();
    if(hasNewPixels) {
        if(!texture || texture->getSize() != size) {
            texture = std::make_shared<Texture>(size);
            texture->setSmooth(true);
        }
        texture->uploadPixels(pixels.data(), 0, 4, false);
        hasNewPixels = false;
    }
    // Copied while the lock is held, as the recording thread writes tileSize. The texture,
    // rectangles and coords are used only in this method and need no lock.
    const uint16_t t = tileSize;
    release();
    if(!texture || t == 0)
        return;
    if(destRect != dest || srcRect != src) {
        dest = destRect;
        src = srcRect;
        coords.clear();
        // one texel per tile: the source rectangle in tiles
        const float left = float(src.left()) / t, top = float(src.top()) / t;
        // With 32-pixel tiles, a source 480 wide starting at 64 spans texels 2 to 17.
        const float right = float(src.width()) / t + left, bottom = float(src.height()) / t + top;
        coords.addMappedQuad(float(dest.left()), float(dest.top()), float(dest.right() + 1), float(dest.bottom() + 1),
                             left, top, right, bottom);
    }
    g_painter->resetState();
    g_painter->setColor(Color::white);
    // Multiplying leaves the map as it is under white texels and darkens it elsewhere. Normal mode
    // is restored below for whatever is drawn next.
    g_painter->setCompositionMode(Fw::CompositionMultiply);
    g_painter->setTexture(texture.get());
    g_painter->drawCoords(coords, GL_TRIANGLES);
    g_painter->setCompositionMode(Fw::CompositionNormal);
}
