// The rectangle with its size limits and coalesced geometry notice, the rectangles derived from
// it, and the operations that place the widget.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/text/stringutils.h"
#include "lua/luainterface.h"
#include "platform/platformwindow.h"
#include "ui/layout/uilayout.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

// Overlap with inclusive edges; the widget's own rectangle need not be valid.
bool overlaps(const Rect& a, const Rect& b)
{
    return b.x2 >= a.x1 && b.x1 <= a.x2 && b.y2 >= a.y1 && b.y1 <= a.y2;
}

// A CSS length in whole pixels, or nothing for the lengths only HTML layout resolves ("auto",
// "fit-content", percentages).
std::optional<int> fixedLength(std::string_view length)
{
    std::string text(length);
    stdext::trim(text);
    stdext::tolower(text);
    if(text == "auto" || text == "fit-content" || text.ends_with('%'))
        return std::nullopt;
    return static_cast<int>(stdext::string_to_rounded_int(text));
}

} // namespace

Rect UIWidget::applySizeLimits(const Rect& rect) const
{
    const Size& minSize = rarePart().minSize;
    const Size& maxSize = rarePart().maxSize;
    int width = std::max(rect.width(), std::max(minSize.width(), 0));
    if(maxSize.width() >= 0)
        width = std::min(width, maxSize.width());
    int height = std::max(rect.height(), std::max(minSize.height(), 0));
    if(maxSize.height() >= 0)
        height = std::min(height, maxSize.height());
    return Rect(rect.topLeft(), Size(width, height));
}

bool UIWidget::setRect(const Rect& requested)
{
    // Set by anything but the parent layout's own placement of this widget, it may change what the
    // layout's last pass read (scripts run while the pass sets another child's rectangle, too).
    if(m_parent && m_parent->m_layout)
        m_parent->m_layout->childRectSet(*this);
    const Rect rect = limitedRect(requested);
    if(rect == m_rect)
        return false;
    changeRect(rect);
    return true;
}

// Kept apart from setRect, so that a rectangle set where it already is costs a few instructions.
void UIWidget::changeRect(const Rect& rect)
{
    const Rect oldRect = m_rect;
    m_rect = rect;
    // the interface is recorded again only when asked: a widget moved or resized without any
    // other change would stay at its old place
    repaint();
    updateLayout();
    if(rect.topLeft() != oldRect.topLeft() && isFlexContainer() && isOnHtml() && !isDestroyed()
       && !getHtmlBox().flexLayoutRunning)
        moveFlexItems(rect.topLeft() - oldRect.topLeft());

    // Any number of changes within one poll make one notice, against the rectangle before the first.
    if(!hasFlag(FlagRectChangePending)) {
        setFlag(FlagRectChangePending, true);
        queueGeometryNotice(oldRect);
    }
}

// The notices of one batch, each holding its widget as its own deferred event would, in the order
// they were asked for.
struct UIWidget::GeometryNotices
{
    using List = std::vector<std::pair<UIWidgetPtr, Rect>>;

    List notices;
    std::size_t next{0};

    // Per thread, as the dispatcher's deferred mark is: the batch whose event is still the last
    // deferred event this thread queued, while the mark this thread reads stays openMark. The event
    // owns the batch; one run or dropped unrun (a dispatcher shut down) is never appended to.
    struct ThreadState
    {
        std::weak_ptr<GeometryNotices> open;
        uint64_t openMark{0};
        // The room of the last batch this thread ran, for its next one.
        List spare;

        ~ThreadState() { ended = true; }
    };

    // This thread's state, or none once the thread has destroyed it: at the program's end the
    // static objects go after it, and their destructors may still move widgets.
    static ThreadState* thisThread() { return ended ? nullptr : &state; }

private:
    static thread_local ThreadState state;
    static thread_local bool ended;
};

thread_local UIWidget::GeometryNotices::ThreadState UIWidget::GeometryNotices::state;
thread_local bool UIWidget::GeometryNotices::ended = false;

void UIWidget::queueGeometryNotice(const Rect& oldRect)
{
    // A notice asked for right after another one joins its batch; after any other deferred work
    // it starts a batch of its own, so that every notice runs where its own event would have.
    GeometryNotices::ThreadState* const thread = GeometryNotices::thisThread();
    if(thread && g_dispatcher.deferredMark() == thread->openMark) {
        if(const auto batch = thread->open.lock()) {
            batch->notices.emplace_back(self(), oldRect);
            return;
        }
    }
    auto batch = std::make_shared<GeometryNotices>();
    if(thread)
        batch->notices.swap(thread->spare);
    batch->notices.emplace_back(self(), oldRect);
    const uint64_t before = g_dispatcher.deferredMark();
    g_dispatcher.deferEvent([batch] { runGeometryNotices(batch); });
    if(!thread)
        return;
    thread->openMark = g_dispatcher.deferredMark();
    // A dispatcher that refused the event leaves no batch open.
    thread->open.reset();
    if(thread->openMark != before)
        thread->open = batch;
}

void UIWidget::runGeometryNotices(const std::shared_ptr<GeometryNotices>& batch)
{
    // Taken to run, the batch takes no more notices. A notice that throws leaves the ones after it
    // to run later, as the events after a throwing one are.
    GeometryNotices::ThreadState* const thread = GeometryNotices::thisThread();
    if(thread && thread->open.lock() == batch)
        thread->open.reset();
    try {
        while(batch->next < batch->notices.size()) {
            auto& [widget, oldRect] = batch->notices[batch->next++];
            const UIWidgetPtr held = std::move(widget);
            held->notifyGeometry(oldRect);
        }
    } catch(...) {
        g_dispatcher.deferEvent([batch] { runGeometryNotices(batch); });
        throw;
    }
    batch->notices.clear();
    if(thread && batch->notices.capacity() > thread->spare.capacity())
        thread->spare.swap(batch->notices);
}

void UIWidget::notifyGeometry(const Rect& oldRect)
{
    setFlag(FlagRectChangePending, false);
    const Rect newRect = m_rect;
    if(newRect == oldRect || isDestroyed())
        return;
    // Each handler (the hover ones too) may destroy the widget; a destroyed one hears no more.
    if(newRect.contains(g_window.getMousePosition()))
        g_ui.updateHoveredWidget(false);
    if(!isDestroyed() && newRect.width() != oldRect.width())
        callLuaField("onWidthChange", newRect.width(), oldRect.width());
    if(!isDestroyed() && newRect.height() != oldRect.height())
        callLuaField("onHeightChange", newRect.height(), oldRect.height());
    if(!isDestroyed())
        callLuaField("onResize", oldRect, newRect);
    if(!isDestroyed())
        onGeometryChange(oldRect, newRect);
}

void UIWidget::move(int x, int y)
{
    if(m_rect.topLeft() == Point(x, y))
        return;
    m_rect.moveTo(x, y);
    // The rectangle changes now, the layouts are asked to update later.
    if(m_layout)
        m_layout->inputsChanged();
    if(m_parent && m_parent->m_layout)
        m_parent->m_layout->inputsChanged();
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

void UIWidget::setWidth(std::string_view width)
{
    if(isOnHtml())
        applyDimensionText(true, width);
    else if(const std::optional<int> pixels = fixedLength(width))
        resizeWidth(*pixels);
}

void UIWidget::setHeight(std::string_view height)
{
    if(isOnHtml())
        applyDimensionText(false, height);
    else if(const std::optional<int> pixels = fixedLength(height))
        resizeHeight(*pixels);
}

Rect UIWidget::rectBoundToParent() const
{
    Rect r = m_rect;
    if(m_parent && !r.isNull()) {
        const Rect bounds = m_parent->getPaddingRect();
        if(!bounds.isNull()) {
            // Left and top last, so that a widget larger than the room keeps its top-left corner in.
            if(r.x2 > bounds.x2)
                r.translate(geometry_detail::sub(bounds.x2, r.x2), 0);
            if(r.y2 > bounds.y2)
                r.translate(0, geometry_detail::sub(bounds.y2, r.y2));
            if(r.x1 < bounds.x1)
                r.translate(geometry_detail::sub(bounds.x1, r.x1), 0);
            if(r.y1 < bounds.y1)
                r.translate(0, geometry_detail::sub(bounds.y1, r.y1));
        }
    }
    return r;
}

void UIWidget::bindRectToParent()
{
    if(!isDestroyed())
        setRect(rectBoundToParent());
}

void UIWidget::bindChildrenToSelf()
{
    // A child already in place is left as it is and runs no script. From the first one that moves
    // on, scripts may change the children: the rest are taken as they are then.
    for(std::size_t i = 0; i < m_children.size(); ++i) {
        const UIWidget& child = *m_children[i];
        if(child.isAnchored() || !child.isVisible() || child.limitedRect(child.rectBoundToParent()) == child.m_rect)
            continue;
        const UIWidgetList rest(m_children.begin() + static_cast<std::ptrdiff_t>(i), m_children.end());
        for(const UIWidgetPtr& moving : rest)
            if(!moving->isAnchored() && moving->isVisible())
                moving->bindRectToParent();
        return;
    }
}

void UIWidget::setVirtualOffset(const Point& offset)
{
    rarePart().virtualOffset = offset;
    if(m_layout)
        m_layout->update();
}

Rect UIWidget::getMarginRect() const
{
    return Rect(Point(m_rect.left() - m_margin.left, m_rect.top() - m_margin.top),
                Point(m_rect.right() + m_margin.right, m_rect.bottom() + m_margin.bottom));
}

Rect UIWidget::getChildrenRect() const
{
    Rect united;
    for(const UIWidgetPtr& child : m_children) {
        if(!child->isExplicitlyVisible() || !child->m_rect.isValid())
            continue;
        const Rect margin = child->getMarginRect();
        if(!united.isValid()) {
            united = margin;
            continue;
        }
        united = Rect(Point(std::min(united.x1, margin.x1), std::min(united.y1, margin.y1)),
                      Point(std::max(united.x2, margin.x2), std::max(united.y2, margin.y2)));
    }
    const Rect padding = getPaddingRect();
    if(!united.isValid())
        return padding;
    if(united.width() < padding.width())
        united.setWidth(padding.width());
    if(united.height() < padding.height())
        united.setHeight(padding.height());
    return united;
}

bool UIWidget::intersects(const Rect& rect) const
{
    return overlaps(m_rect, rect);
}

bool UIWidget::intersectsMargin(const Rect& rect) const
{
    return overlaps(getMarginRect(), rect);
}

bool UIWidget::intersectsPadding(const Rect& rect) const
{
    return overlaps(getPaddingRect(), rect);
}
