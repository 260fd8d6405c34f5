/*
 * Records a thing's texture, and its light where there is a light view, into the current draw
 * pool. draw sends types with an HD texture to drawHd; for the others it wraps the phase, borrows
 * the phase's texture and places the trimmed frame on the screen. Both ways record through
 * recordTexture, which takes a detour through a frame buffer while a shader is active, and end in
 * addLight. A texture that is not ready yet draws nothing, and the thing shows up in a later
 * frame.
 */
#include <algorithm>

#include "client/map/lightview.h"
#include "client/things/texture/frametextures.h"
#include "client/things/texture/itemwidgetdrawing.h"
#include "client/things/thingrules.h"
#include "client/things/thingtype.h"
#include "graphics/drawpool/drawpoolmanager.h"

namespace {

// An opacity below 1 takes the place of the colour's own alpha; the two are not multiplied.
Color drawColor(const Color& color, float opacity)
{
    return opacity < 1.0f ? Color(color.rF(), color.gF(), color.bF(), opacity) : color;
}

// A length in the pool's scale. The common unscaled pool skips the round trip through a float,
// which gives the same whole number for any length below 2^24.
int scaled(int length, float k)
{
    // The cast cuts towards zero, for negative lengths too: -5 at scale 0.5 gives -2.
    return k == 1.0f ? length : int(float(length) * k);
}

} // namespace

// inline: once per drawn thing
inline const TextureData* ThingType::phaseTexture(int phase, TextureDataPtr& owned)
{
    // The pointer is borrowed. When it comes from getTexture it lives as long as owned, so the
    // caller keeps owned until the texture is recorded.
    if(FrameTextures* frame = FrameTextures::current())
        return frame->get(*this, phase, owned);
    owned = getTexture(phase);
    return owned.get();
}

// inline: once per drawn thing
inline void ThingType::recordTexture(DrawPool& pool, const Rect& dest, const TexturePtr& texture, const Rect& src,
                                     const Color& color)
{
    if(!pool.isShaderActive()) [[likely]]
        pool.addTexturedRect(dest, texture, src, color);
    else
        recordInLayer(pool, dest, texture, src, color);
}

void ThingType::recordInLayer(DrawPool& pool, const Rect& dest, const TexturePtr& texture, const Rect& src,
                              const Color& color)
{
    // A shader draws the thing through a square layer around it, so its effect has room to spread.
    const int side = int(std::max(2, m_size.width() * m_size.height()) * thingRules().spriteSize * pool.getScaleFactor());
    // Centres the layer on dest: a one-tile thing of 32 pixels at 100 gets a side of 64 and a
    // layer starting at 100 - (64 - 32) / 2 = 84.
    const Point layerTopLeft(dest.x1 - (side - dest.width()) / 2, dest.y1 - (side - dest.height()) / 2);
    pool.bindFrameBuffer(Size(side, side));
    // Between binding and releasing, coordinates count from the layer's own corner, hence the
    // subtraction.
    pool.addTexturedRect(Rect(dest.topLeft() - layerTopLeft, dest.size()), texture, src, color);
    pool.releaseFrameBuffer(Rect(layerTopLeft, Size(side, side)));
}

void ThingType::draw(const Point& dest, int layer, int xPattern, int yPattern, int zPattern, int animationPhase,
                     const Color& color, bool drawThings, LightView* lightView)
{
    if(m_null || m_animationPhases == 0)
        return;
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!pool)
        return;
    if(!drawThings && !(lightView && hasLight())) {
        // a light pass over a thing without light: nothing to record nor to add
        pool->resetOnlyOnceParameters();
        return;
    }
    // This path never calls getTexture, so it does not count as a use of the sprite textures,
    // which may be released meanwhile.
    if(m_hdTexture && isHdTexturesEnabled() && !ItemWidgetDrawing::isActive()) {
        drawHd(dest, xPattern, animationPhase, color, drawThings, lightView);
        return;
    }

    // most draws ask a phase of the type: no division for them
    int phase = animationPhase;
    // As unsigned, a negative phase becomes a huge number, so one comparison catches both ends.
    // With 4 phases, 5 becomes 1 and -1 becomes 3. The zero test at the top keeps the modulo from
    // dividing by zero.
    if(unsigned(phase) >= m_animationPhases) {
        phase %= int(m_animationPhases);
        if(phase < 0)
            phase += m_animationPhases;
    }
    TextureDataPtr owned; // only while no map frame holds the texture
    const TextureData* data = phaseTexture(phase, owned);
    const std::size_t frame = getFrameIndex(layer, xPattern, yPattern, zPattern);
    // data itself is not null here; an unfinished phase shows as an empty texture. The light is
    // left out too until the texture is there.
    if(!data->texture || layer < 0 || xPattern < 0 || yPattern < 0 || zPattern < 0 || frame >= data->frames.size()) {
        pool->resetOnlyOnceParameters();
        return;
    }

    const TextureData::FrameRect& rect = data->frames[frame];
    const float k = pool->getScaleFactor();
    const int S = thingRules().spriteSize;
    // dest is the corner of the thing's bottom-right tile, and larger things reach up and left
    // from it. For a 2 x 2 thing without displacement, with offset (5, 8) and scale 1, the frame
    // starts at dest.x - 27 and dest.y - 24.
    const Point topLeft(dest.x + scaled(rect.offset.x - m_displacement.x - (m_size.width() - 1) * S, k),
                        dest.y + scaled(rect.offset.y - m_displacement.y - (m_size.height() - 1) * S, k));
    const Rect screen(topLeft, Size(scaled(rect.source.width(), k), scaled(rect.source.height(), k)));
    if(drawThings)
        recordTexture(*pool, screen, data->texture, rect.source, drawColor(color, m_opacity));
    else
        pool->resetOnlyOnceParameters();
    if(lightView)
        addLight(screen, lightView);
}

void ThingType::drawHd(const Point& dest, int xPattern, int animationPhase, const Color& color, bool drawThings,
                       LightView* lightView)
{
    // Not tested for null, since draw has done so before calling.
    DrawPool* pool = g_drawPool.getCurrentPool();
    const float k = pool->getScaleFactor();
    const int S = thingRules().spriteSize;
    const Point topLeft(dest.x - int((m_displacement.x + (m_size.width() - 1) * S) * k),
                        dest.y - int((m_displacement.y + (m_size.height() - 1) * S) * k));
    const Rect screen(topLeft, Size(int(S * m_size.width() * k), int(S * m_size.height() * k)));
    if(drawThings) {
        const int columns = std::max<int>(m_hdColumns, 1);
        const Size size = m_hdTexture->getSize();
        const int cellWidth = std::max(size.width() / columns, 1);
        // Cells are taken as square to count the rows: 128 x 64 pixels in 4 columns give cells 32
        // wide and 2 rows. A texture lower than one cell still has one row.
        const int rows = std::max(size.height() / cellWidth, 1);
        const int cellHeight = size.height() / rows;
        // The column follows the phase as the caller gave it, wrapped by the texture's columns and
        // not by the type's phase count; negative phases show the first column.
        const int column = std::max(animationPhase, 0) % columns;
        const int row = rows >= 2 ? std::max(xPattern, 0) % rows : 0;
        recordTexture(*pool, screen, m_hdTexture, Rect(column * cellWidth, row * cellHeight, cellWidth, cellHeight),
                      drawColor(color, m_opacity));
    } else {
        pool->resetOnlyOnceParameters();
    }
    addLight(screen, lightView);
}

void ThingType::addLight(const Rect& dest, LightView* lightView) const
{
    // Does nothing without a light view, so drawHd may pass a null one on.
    if(lightView && hasLight())
        lightView->addLightSource(dest.center(), m_light, 1.0f);
}
