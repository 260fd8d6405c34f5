/*
 * Brings the painter to a recorded state just before its object is drawn, and prepares the state's
 * texture on the way.
 */
#include "graphics/drawpool/poolstate.h"

#include "graphics/drawpool/drawpool.h"
#include "graphics/texture/texture.h"

void PoolState::apply(DrawPool& pool) const
{
    if(g_painter->getColor().rgba() != color.rgba())
        g_painter->setColor(color);
    g_painter->setOpacity(opacity);
    g_painter->setCompositionMode(compositionMode);
    g_painter->setBlendEquation(blendEquation);
    g_painter->setClipRect(clipRect);
    g_painter->setShaderProgram(shaderProgram);
    g_painter->setTransformMatrix(transform);
    if(shaderAction)
        shaderAction();
    if(!texture) {
        g_painter->setTexture(textureId, textureMatrixId);
        return;
    }
    if(texture->getId() == 0)
        texture->create(); // made from an image off the main thread
    g_painter->setTexture(texture.get());
    const TextureAtlasPtr& atlas = pool.getAtlas();
    // The texture was already set above, so this object draws from the texture itself; a place in
    // the atlas serves what is recorded later.
    if(atlas && texture->canCacheInAtlas() && !texture->getAtlasRegion(atlas->getSlot()))
        atlas->addTexture(texture);
}
