// The rectangle with its coalesced geometry notice, the margin and padding rectangles, and the
// layout requests.

#include "foundation/dispatch/eventdispatcher.h"
#include "lua/luainterface.h"
#include "ui/layout/uilayout.h"
#include "ui/uiwidget.h"

bool UIWidget::setRect(const Rect& rect)
{
    if(rect == m_rect)
        return false;
    const Rect oldRect = m_rect;
    m_rect = rect;
    updateLayout();

    // Any number of changes within one poll make one notice, against the rectangle before the first.
    if(!hasFlag(FlagRectChangePending)) {
        setFlag(FlagRectChangePending, true);
        g_dispatcher.deferEvent([self = self(), oldRect] { self->notifyGeometry(oldRect); });
    }
    return true;
}

void UIWidget::notifyGeometry(const Rect& oldRect)
{
    setFlag(FlagRectChangePending, false);
    const Rect newRect = m_rect;
    if(newRect == oldRect)
        return;
    if(newRect.width() != oldRect.width())
        callLuaField("onWidthChange", newRect.width(), oldRect.width());
    if(newRect.height() != oldRect.height())
        callLuaField("onHeightChange", newRect.height(), oldRect.height());
    callLuaField("onResize", oldRect, newRect);
    onGeometryChange(oldRect, newRect);
}

void UIWidget::move(int x, int y)
{
    if(m_rect.topLeft() == Point(x, y))
        return;
    m_rect.moveTo(x, y);
    if(hasFlag(FlagMovePending))
        return;
    setFlag(FlagMovePending, true);
    // The re-placement starts from the empty rectangle, so that the move runs the whole update.
    g_dispatcher.deferEvent([self = self()] {
        const Rect moved = self->m_rect;
        self->m_rect = Rect();
        self->setRect(moved);
        self->setFlag(FlagMovePending, false);
    });
}

Rect UIWidget::getPaddingRect() const
{
    return Rect(Point(m_rect.left() + m_padding.left, m_rect.top() + m_padding.top),
                Point(m_rect.right() - m_padding.right, m_rect.bottom() - m_padding.bottom));
}

Rect UIWidget::getMarginRect() const
{
    return Rect(Point(m_rect.left() - m_margin.left, m_rect.top() - m_margin.top),
                Point(m_rect.right() + m_margin.right, m_rect.bottom() + m_margin.bottom));
}

void UIWidget::setPadding(int padding)
{
    m_padding.setAll(padding);
    updateLayout();
}

void UIWidget::setMargin(int margin)
{
    m_margin.setAll(margin);
    updateParentLayout();
}

void UIWidget::updateLayout()
{
    if(isDestroyed())
        return;
    if(m_layout)
        m_layout->update();
    if(m_parent && m_parent->m_layout)
        m_parent->m_layout->updateLater();
}

void UIWidget::updateParentLayout()
{
    if(isDestroyed())
        return;
    if(m_parent)
        m_parent->updateLayout();
    else
        updateLayout();
}
