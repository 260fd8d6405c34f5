/*
 * Turns one sprite into a texture when its id is set, so that drawing only has to place the
 * finished texture between the widget's image and its overlays.
 */
#include "client/ui/uisprite.h"

#include "client/things/spritemanager.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/texture/texture.h"

void UISprite::setSpriteId(uint32_t id)
{
    // Without loaded sprites the former id and texture both stay, even for clearSprite().
    if(!g_sprites.isLoaded())
        return;
    // Stored before the lookup: if no image comes back, getSpriteId() reports the id while
    // hasSprite() is false.
    m_spriteId = id;
    m_texture = nullptr;
    if(id == 0)
        return;
    bool busy = false;
    if(const ImagePtr image = g_sprites.getSpriteImage(id, busy))
        m_texture = std::make_shared<Texture>(image);
}

void UISprite::drawSelf(DrawPoolType drawPane)
{
    if(drawPane != DrawPoolType::FOREGROUND || !g_drawPool.getCurrentPool())
        return;
    drawBackgroundLayer();
    drawImageLayer();
    // Invisibility leaves out the sprite alone; the other layers are still drawn.
    if(m_spriteVisible && m_texture)
        g_drawPool.addTexturedRect(getPaddingRect(), m_texture, m_spriteColor);
    drawOverlayLayers();
}

void UISprite::parseCustomStyle(const ZRMLNodePtr& styleNode)
{
    for(const ZRMLNodePtr& node : styleNode->children()) {
        const std::string& tag = node->tag();
        if(tag == "sprite-id")
            setSpriteId(node->value<uint32_t>());
        else if(tag == "sprite-visible")
            m_spriteVisible = node->value<bool>();
        else if(tag == "sprite-color")
            m_spriteColor = node->value<Color>();
    }
}
