// Setters of the widget's look: background, border, icon, colour, font and the whole widget's
// opacity and rotation. The image setters live with the image layer.

#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/text/fontmanager.h"
#include "graphics/texture/texture.h"
#include "graphics/texture/texturemanager.h"
#include "ui/uiwidget.h"

void UIWidget::setBackgroundColor(const Color& color)
{
    m_backgroundColor = color;
    repaint();
}

void UIWidget::setBackgroundRect(const Rect& rect)
{
    m_backgroundRect = rect;
    repaint();
}

void UIWidget::setBackgroundOffset(const Point& offset)
{
    m_backgroundRect.moveTo(offset);
    repaint();
}

void UIWidget::setBackgroundOffsetX(int x)
{
    m_backgroundRect.setLeft(x);
    repaint();
}

void UIWidget::setBackgroundOffsetY(int y)
{
    m_backgroundRect.setTop(y);
    repaint();
}

void UIWidget::setBackgroundSize(const Size& size)
{
    m_backgroundRect.setSize(size);
    repaint();
}

void UIWidget::setBackgroundWidth(int width)
{
    m_backgroundRect.setWidth(width);
    repaint();
}

void UIWidget::setBackgroundHeight(int height)
{
    m_backgroundRect.setHeight(height);
    repaint();
}

void UIWidget::setBorderColor(const Color& color)
{
    m_borderColor = {color, color, color, color};
    updateLayout();
}

void UIWidget::setBorderColorTop(const Color& color)
{
    m_borderColor.top = color;
    repaint();
}

void UIWidget::setBorderColorRight(const Color& color)
{
    m_borderColor.right = color;
    repaint();
}

void UIWidget::setBorderColorBottom(const Color& color)
{
    m_borderColor.bottom = color;
    repaint();
}

void UIWidget::setBorderColorLeft(const Color& color)
{
    m_borderColor.left = color;
    repaint();
}

void UIWidget::setBorderWidth(int width)
{
    m_borderWidth.setAll(width);
    updateLayout();
}

void UIWidget::setBorderWidthTop(int width)
{
    m_borderWidth.top = width;
    repaint();
}

void UIWidget::setBorderWidthRight(int width)
{
    m_borderWidth.right = width;
    repaint();
}

void UIWidget::setBorderWidthBottom(int width)
{
    m_borderWidth.bottom = width;
    repaint();
}

void UIWidget::setBorderWidthLeft(int width)
{
    m_borderWidth.left = width;
    repaint();
}

void UIWidget::setIcon(const std::string& path)
{
    // Looked up in the next poll, so that a burst of changes loads only what it ends with.
    g_dispatcher.addEvent([self = self(), path] {
        if(self->isDestroyed())
            return;
        self->m_icon = path.empty() ? nullptr : g_textures.getTexture(path);
        if(self->m_icon && !self->m_iconClip.isValid())
            self->m_iconClip = Rect(Point(0, 0), self->m_icon->getSize());
        self->repaint();
    });
}

void UIWidget::setIconColor(const Color& color)
{
    m_iconColor = color;
    repaint();
}

void UIWidget::setIconRect(const Rect& rect)
{
    m_iconRect = rect;
    repaint();
}

void UIWidget::setIconSize(const Size& size)
{
    m_iconRect.setSize(size);
    repaint();
}

void UIWidget::setIconWidth(int width)
{
    m_iconRect.setWidth(width);
    repaint();
}

void UIWidget::setIconHeight(int height)
{
    m_iconRect.setHeight(height);
    repaint();
}

void UIWidget::setIconClip(const Rect& rect)
{
    m_iconClip = rect;
    repaint();
}

void UIWidget::setIconAlign(Fw::AlignmentFlag align)
{
    m_iconAlign = align;
    repaint();
}

void UIWidget::setIconOffset(const Point& offset)
{
    m_iconOffset = offset;
    repaint();
}

void UIWidget::setIconOffsetX(int x)
{
    m_iconOffset.x = x;
    repaint();
}

void UIWidget::setIconOffsetY(int y)
{
    m_iconOffset.y = y;
    repaint();
}

void UIWidget::setColor(const Color& color)
{
    if(color == m_color)
        return;
    if(!m_textColorRuns.empty()) {
        // Only the runs in the widget colour follow it; explicitly coloured runs keep theirs.
        for(TextColorRanges* runs : {&m_textColorRuns, &m_wrappedTextColorRuns})
            for(auto& run : *runs)
                if(run.second == m_textSegmentColor)
                    run.second = color;
        m_textSegmentColor = color;
        m_colorCoordsBuffers.clear();
        if(m_textCoordsBuffer)
            m_textCoordsBuffer->clear();
        m_textCachedScreenRect = Rect();
    }
    m_color = color;
    repaint();
}

void UIWidget::setFont(const std::string& name)
{
    m_font = g_fonts.getFont(name);
    measureHtmlText();
    updateText();
    onFontChange(name);
}

void UIWidget::setFontScale(float scale)
{
    m_fontScale = scale;
    m_textCachedScreenRect = Rect();
    updateText();
}

void UIWidget::setOpacity(float opacity)
{
    m_opacity = std::clamp(opacity, 0.0f, 1.0f);
    repaint();
}

void UIWidget::setRotation(float degrees)
{
    m_rotation = degrees;
    repaint();
}
