// Recording the widget tree into a draw pool: the clip around a clipping widget's children and
// the walk over the visible children. The widget's own layers are drawn by the appearance code.

#include "graphics/drawpool/drawpoolmanager.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

void UIWidget::draw(const Rect& visibleRect, DrawPoolType drawPane)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!pool || !hasChildren())
        return;
    if(!isClipping()) {
        drawChildren(visibleRect, drawPane);
        return;
    }
    const Rect oldClipRect = pool->getClipRect();
    pool->setClipRect(visibleRect.intersection(getPaddingRect()));
    drawChildren(visibleRect, drawPane);
    pool->setClipRect(oldClipRect);
}

void UIWidget::drawChildren(const Rect& visibleRect, DrawPoolType drawPane)
{
    for(const UIWidgetPtr& child : m_children) {
        if(!child->isExplicitlyVisible() || !child->getRect().isValid())
            continue;
        // A child outside the visible area still draws what overflows into it.
        const Rect& childRect = child->getRect();
        child->draw(visibleRect.intersects(childRect) ? visibleRect.intersection(childRect) : visibleRect, drawPane);
        if(g_ui.isDrawingDebugBoxes() && drawPane == DrawPoolType::FOREGROUND)
            g_drawPool.addBoundingRect(childRect, child->isFocused() ? Color::yellow : Color::green, 1);
    }
}
