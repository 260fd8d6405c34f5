// Recording the widget tree into a draw pool: the clip and rotation around a widget, its own
// layers (background, image, icon, text, border) and the walk over its visible children.

#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/texture/texture.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

// Below this the pool treats a widget or a background as invisible.
constexpr float MinVisibleAlpha = 0.003f;
constexpr float DegreesToRadians = 0.017453293f;

// Moves r inside area by one of the nine placements; any other value leaves it where it is.
Rect alignedIn(Rect r, const Rect& area, int align)
{
    const int w = r.x2 - r.x1, h = r.y2 - r.y1;
    const auto centreX = [&] { r.x1 = (area.x1 + area.x2) / 2 - w / 2; };
    const auto centreY = [&] { r.y1 = (area.y1 + area.y2) / 2 - h / 2; };
    switch(align) {
        case Fw::AlignTopLeft: r.x1 = area.x1, r.y1 = area.y1; break;
        case Fw::AlignTopRight: r.x1 = area.x2 - w, r.y1 = area.y1; break;
        case Fw::AlignBottomLeft: r.x1 = area.x1, r.y1 = area.y2 - h; break;
        case Fw::AlignBottomRight: r.x1 = area.x2 - w, r.y1 = area.y2 - h; break;
        case Fw::AlignTopCenter: centreX(), r.y1 = area.y1; break;
        case Fw::AlignBottomCenter: centreX(), r.y1 = area.y2 - h; break;
        case Fw::AlignLeftCenter: r.x1 = area.x1, centreY(); break;
        case Fw::AlignRightCenter: r.x1 = area.x2 - w, centreY(); break;
        case Fw::AlignCenter: centreX(), centreY(); break;
        default: return r;
    }
    r.x2 = r.x1 + w;
    r.y2 = r.y1 + h;
    return r;
}

// Records one layer at its draw order.
template<typename F>
void atOrder(DrawPool* pool, uint8_t order, F&& draw)
{
    pool->setDrawOrder(order);
    draw();
    pool->setDrawOrder(0);
}

} // namespace

void UIWidget::repaint()
{
    if(DrawPool* pool = g_drawPool.get(DrawPoolType::FOREGROUND))
        pool->repaint();
}

void UIWidget::draw(const Rect& visibleRect, DrawPoolType drawPane)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!pool)
        return;
    const bool clipping = isClipping();
    const Rect oldClipRect = pool->getClipRect();
    if(clipping)
        pool->setClipRect(visibleRect);
    const float rotation = m_rarePart.view().rotation;
    const bool rotated = rotation != 0.0f;
    if(rotated) {
        pool->pushTransformMatrix();
        const Point centre = m_rect.center();
        pool->rotate(float(centre.x), float(centre.y), rotation * DegreesToRadians);
    }
    drawSelf(drawPane);
    if(hasChildren()) {
        const Rect childrenClip = clipping ? visibleRect.intersection(getPaddingRect()) : Rect();
        // An empty clip rectangle means no clipping to the pool: children clipped to nothing are
        // left out instead of being drawn unclipped.
        if(!clipping) {
            drawChildren(visibleRect, drawPane);
        } else if(childrenClip.isValid()) {
            pool->setClipRect(childrenClip);
            drawChildren(visibleRect, drawPane);
        }
    }
    if(rotated)
        pool->popTransformMatrix();
    if(clipping)
        pool->setClipRect(oldClipRect);
}

void UIWidget::drawSelf(DrawPoolType drawPane)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(drawPane != DrawPoolType::FOREGROUND || !pool)
        return;
    if(hasShader())
        pool->setShaderProgram(m_rarePart.view().shader.get());
    drawBackgroundLayer();
    drawImageLayer();
    drawOverlayLayers();
    if(hasShader())
        pool->setShaderProgram(nullptr);
}

void UIWidget::drawBackgroundLayer()
{
    if(m_backgroundColor.aF() > MinVisibleAlpha)
        atOrder(g_drawPool.getCurrentPool(), m_backgroundDrawOrder, [&] { drawBackground(m_rect); });
}

void UIWidget::drawImageLayer()
{
    atOrder(g_drawPool.getCurrentPool(), m_imageDrawOrder, [&] { drawImage(m_rect); });
}

void UIWidget::drawOverlayLayers()
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    atOrder(pool, m_iconDrawOrder, [&] { drawIcon(m_rect); });
    atOrder(pool, m_textDrawOrder, [&] { drawText(m_rect); });
    atOrder(pool, m_borderDrawOrder, [&] { drawBorder(m_rect); });
}

void UIWidget::drawChildren(const Rect& visibleRect, DrawPoolType drawPane)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!pool)
        return;
    for(const UIWidgetPtr& child : m_children) {
        if(!child || !child->isExplicitlyVisible() || child->m_opacity <= MinVisibleAlpha
           || child->m_display == DisplayNone)
            continue;
        // An HTML element with an empty box still draws its children, which may overflow it.
        if(!child->isOnHtml() && !child->getRect().isValid())
            continue;
        const Rect& childRect = child->getRect();
        Rect childVisibleRect = visibleRect.intersection(childRect);
        if(!childVisibleRect.isValid()) {
            // A child outside the visible area still draws what overflows into it.
            if(m_overflow != OverflowVisible)
                continue;
            childVisibleRect = visibleRect;
        }
        // The smallest opacity along the path, not a product.
        const float oldOpacity = pool->getOpacity();
        if(oldOpacity > child->m_opacity)
            pool->setOpacity(child->m_opacity);
        child->draw(childVisibleRect, drawPane);
        if(g_ui.isDrawingDebugBoxes() && drawPane == DrawPoolType::FOREGROUND)
            g_drawPool.addBoundingRect(childRect, child->isFocused() ? Color::yellow : Color::green, 1);
        pool->setOpacity(oldOpacity);
    }
}

void UIWidget::drawBackground(const Rect& screenRect)
{
    if(m_backgroundColor.aF() <= 0.0f)
        return;
    const Rect& offsets = m_boxPart.view().backgroundRect;
    Rect drawn = screenRect;
    drawn.translate(offsets.x1, offsets.y1);
    if(offsets.isValid()) {
        drawn.x2 = screenRect.x1 + offsets.x2;
        drawn.y2 = screenRect.y1 + offsets.y2;
    }
    g_drawPool.addFilledRect(drawn, m_backgroundColor);
}

void UIWidget::drawBorder(const Rect& screenRect)
{
    if(!m_boxPart.exists())
        return;
    const BoxPart& box = m_boxPart.view();
    const Rect& s = screenRect;
    // The bands overlap at the corners.
    if(const int w = box.borderWidth.top; w > 0)
        g_drawPool.addFilledRect(Rect(Point(s.x1, s.y1), Point(s.x2, s.y1 + w - 1)), box.borderColor.top);
    if(const int w = box.borderWidth.right; w > 0)
        g_drawPool.addFilledRect(Rect(Point(s.x2 - w + 1, s.y1), Point(s.x2, s.y2)), box.borderColor.right);
    if(const int w = box.borderWidth.bottom; w > 0)
        g_drawPool.addFilledRect(Rect(Point(s.x1, s.y2 - w + 1), Point(s.x2, s.y2)), box.borderColor.bottom);
    if(const int w = box.borderWidth.left; w > 0)
        g_drawPool.addFilledRect(Rect(Point(s.x1, s.y1), Point(s.x1 + w - 1, s.y2)), box.borderColor.left);
}

void UIWidget::drawIcon(const Rect& screenRect)
{
    const IconPart& icon = m_iconPart.view();
    if(!icon.icon)
        return;
    Rect target;
    if(icon.iconRect.isValid()) {
        target = icon.iconRect;
        target.translate(screenRect.x1, screenRect.y1);
    } else {
        const Rect clipSized(Point(0, 0), Point(icon.iconClip.x2 - icon.iconClip.x1, icon.iconClip.y2 - icon.iconClip.y1));
        target = alignedIn(clipSized, screenRect, icon.iconAlign == Fw::AlignNone ? int(Fw::AlignCenter) : int(icon.iconAlign));
    }
    target.translate(icon.iconOffset.x, icon.iconOffset.y);
    g_drawPool.addTexturedRect(target, icon.icon, icon.iconClip, icon.iconColor);
}
