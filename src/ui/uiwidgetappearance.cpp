// Setters of the widget's look: background, border, icon, colour, font and the whole widget's
// opacity and rotation. The image setters live with the image layer.

#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/text/fontmanager.h"
#include "graphics/texture/texture.h"
#include "graphics/texture/texturemanager.h"
#include "ui/uiwidget.h"

// The background colour is held by the widget itself, while the background rectangle and the
// borders are reached through boxPart().
void UIWidget::setBackgroundColor(const Color& color)
{
    m_backgroundColor = color;
    repaint();
}

// Replaces position and size together, so it discards what the offset and size setters below wrote
// to the same rectangle.
void UIWidget::setBackgroundRect(const Rect& rect)
{
    boxPart().backgroundRect = rect;
    repaint();
}

void UIWidget::setBackgroundOffset(const Point& offset)
{
    boxPart().backgroundRect.moveTo(offset);
    repaint();
}

void UIWidget::setBackgroundOffsetX(int x)
{
    boxPart().backgroundRect.setLeft(x);
    repaint();
}

void UIWidget::setBackgroundOffsetY(int y)
{
    boxPart().backgroundRect.setTop(y);
    repaint();
}

void UIWidget::setBackgroundSize(const Size& size)
{
    boxPart().backgroundRect.setSize(size);
    repaint();
}

void UIWidget::setBackgroundWidth(int width)
{
    boxPart().backgroundRect.setWidth(width);
    repaint();
}

void UIWidget::setBackgroundHeight(int height)
{
    boxPart().backgroundRect.setHeight(height);
    repaint();
}

// Overwrites all four sides, so a colour meant for a single side has to be set after this call.
void UIWidget::setBorderColor(const Color& color)
{
    boxPart().borderColor = {color, color, color, color};
    updateLayout();
}

void UIWidget::setBorderColorTop(const Color& color)
{
    boxPart().borderColor.top = color;
    repaint();
}

void UIWidget::setBorderColorRight(const Color& color)
{
    boxPart().borderColor.right = color;
    repaint();
}

void UIWidget::setBorderColorBottom(const Color& color)
{
    boxPart().borderColor.bottom = color;
    repaint();
}

void UIWidget::setBorderColorLeft(const Color& color)
{
    boxPart().borderColor.left = color;
    repaint();
}

// Sets every side at once, and the side setters then adjust one each: a width of 1 followed by a
// top width of 3 leaves 3 on top and 1 elsewhere.
void UIWidget::setBorderWidth(int width)
{
    boxPart().borderWidth.setAll(width);
    updateLayout();
}

void UIWidget::setBorderWidthTop(int width)
{
    boxPart().borderWidth.top = width;
    repaint();
}

void UIWidget::setBorderWidthRight(int width)
{
    boxPart().borderWidth.right = width;
    repaint();
}

void UIWidget::setBorderWidthBottom(int width)
{
    boxPart().borderWidth.bottom = width;
    repaint();
}

void UIWidget::setBorderWidthLeft(int width)
{
    boxPart().borderWidth.left = width;
    repaint();
}

// The event runs after this call has returned, so it captures its own copy of the path and a
// pointer from self() instead of relying on the caller's string. Until it runs, the previous icon
// stays in place.
void UIWidget::setIcon(const std::string& path)
{
    // Looked up in the next poll, so that a burst of changes loads only what it ends with.
    g_dispatcher.addEvent([self = self(), path] {
        // The widget may have been destroyed between queueing and running.
        if(self->isDestroyed())
            return;
        // An empty path removes the icon without a texture lookup.
        self->iconPart().icon = path.empty() ? nullptr : g_textures.getTexture(path);
        // Without a valid clip the whole texture is shown: a 32x32 icon gets a clip at 0,0 of size
        // 32x32. A valid clip, including one set while the event was waiting, is kept.
        if(self->iconPart().icon && !self->iconPart().iconClip.isValid())
            self->iconPart().iconClip = Rect(Point(0, 0), self->iconPart().icon->getSize());
        self->repaint();
    });
}

void UIWidget::setIconColor(const Color& color)
{
    iconPart().iconColor = color;
    repaint();
}

void UIWidget::setIconRect(const Rect& rect)
{
    iconPart().iconRect = rect;
    repaint();
}

void UIWidget::setIconSize(const Size& size)
{
    iconPart().iconRect.setSize(size);
    repaint();
}

void UIWidget::setIconWidth(int width)
{
    iconPart().iconRect.setWidth(width);
    repaint();
}

void UIWidget::setIconHeight(int height)
{
    iconPart().iconRect.setHeight(height);
    repaint();
}

void UIWidget::setIconClip(const Rect& rect)
{
    iconPart().iconClip = rect;
    repaint();
}

void UIWidget::setIconAlign(Fw::AlignmentFlag align)
{
    iconPart().iconAlign = align;
    repaint();
}

// Writes both coordinates, and the two setters below change one each: an offset of 4,2 followed by
// setIconOffsetX(10) gives 10,2.
void UIWidget::setIconOffset(const Point& offset)
{
    iconPart().iconOffset = offset;
    repaint();
}

void UIWidget::setIconOffsetX(int x)
{
    iconPart().iconOffset.x = x;
    repaint();
}

void UIWidget::setIconOffsetY(int y)
{
    iconPart().iconOffset.y = y;
    repaint();
}

void UIWidget::setColor(const Color& color)
{
    // An unchanged colour leaves the runs and the cached buffers as they are.
    if(color == m_color)
        return;
    auto& part = textPart();
    if(!part.textColorRuns.empty()) {
        // Only the runs in the widget colour follow it; explicitly coloured runs keep theirs.
        for(TextColorRanges* runs : {&part.textColorRuns, &part.wrappedTextColorRuns})
            for(auto& run : *runs)
                if(run.second == part.textSegmentColor)
                    run.second = color;
        // Must follow the loop, which finds the runs by comparing them with the old segment
        // colour. With a white segment colour, runs of white, red and white become green, red and
        // green when green is set, and green is then what the next change looks for.
        part.textSegmentColor = color;
        // These buffers were built for the old runs, so they are emptied, and the cached rectangle
        // is reset along with them.
        part.colorCoordsBuffers.clear();
        if(part.textCoordsBuffer)
            part.textCoordsBuffer->clear();
        part.textCachedScreenRect = Rect();
    }
    m_color = color;
    repaint();
}

void UIWidget::setFont(const std::string& name)
{
    m_font = g_fonts.getFont(name);
    // A later stroke renders this font, not the TrueType file set before it.
    if(!getTTFFontPath().empty() || !getTTFFontFamily().empty() || getTTFFontSize() != 0) {
        // One leftover TrueType setting is enough to get here, and all three are cleared together
        // so that no partial description of the old font remains.
        auto& part = textPart();
        part.ttfPath.clear();
        part.ttfFamily.clear();
        part.ttfSize = 0;
    }
    // Measuring and updating come before onFontChange(), so the handler runs with the text already
    // handled in the new font.
    measureHtmlText();
    updateText();
    onFontChange(name);
    // The text's new size reaches the boxes that are sized by it, unless the handler took it away.
    if(isDestroyed())
        return;
    // Both calls come after the handler, so they also take in what it changed on the widget.
    scheduleHtmlUpdate(HtmlPass::Size);
    updateAutoSizeAncestors(true);
}

void UIWidget::setFontScale(float scale)
{
    auto& part = textPart();
    part.fontScale = scale;
    // Reset before updateText(), so that the update does not start from a rectangle cached at the
    // old scale.
    part.textCachedScreenRect = Rect();
    updateText();
}

void UIWidget::setOpacity(float opacity)
{
    // Values outside the range are pulled to its nearest end: 1.5 is stored as 1 and -0.2 as 0.
    m_opacity = std::clamp(opacity, 0.0f, 1.0f);
    repaint();
}

void UIWidget::setRotation(float degrees)
{
    // The angle is stored as given, without wrapping, so 450 stays 450.
    rarePart().rotation = degrees;
    repaint();
}
