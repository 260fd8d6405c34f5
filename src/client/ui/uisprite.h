#pragma once

#include <cstdint>

#include "foundation/text/color.h"
#include "foundation/zrml/zrmlnode.h"
#include "graphics/declarations.h"
#include "ui/uiwidget.h"

// One sprite of the sprite file, stretched over the padding rectangle in a colour.
class UISprite : public UIWidget
{
public:
    void drawSelf(DrawPoolType drawPane) override;

    // Nothing while no sprite file is loaded; 0 or an empty sprite leaves no texture.
    void setSpriteId(uint32_t id);
    void clearSprite() { setSpriteId(0); }
    uint32_t getSpriteId() const { return m_spriteId; }
    void setSpriteColor(const Color& color) { m_spriteColor = color; }
    const Color& getSpriteColor() const { return m_spriteColor; }
    void setSpriteVisible(bool visible) { m_spriteVisible = visible; }
    bool isSpriteVisible() const { return m_spriteVisible; }
    bool hasSprite() const { return m_texture != nullptr; }

    // The keys "sprite-id", "sprite-visible" and "sprite-color", read after the widget's own style.
    void parseCustomStyle(const ZRMLNodePtr& styleNode) override;

private:
    TexturePtr m_texture;
    uint32_t m_spriteId{0};
    Color m_spriteColor{Color::white};
    bool m_spriteVisible{true};
};
