// The widget's side of anchoring: the anchors themselves live in the parent's anchor layout.

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "ui/layout/uianchorlayout.h"
#include "ui/uiwidget.h"

namespace {

void logNoAnchorLayout(const std::string& id)
{
    g_logger.traceError(fmt::format("cannot add anchors to widget '{}': the parent doesn't use anchors layout", id));
}

} // namespace

// Each check guards the next: a widget with no parent, or whose parent has no layout, gives false
// before any null pointer is followed.
bool UIWidget::parentUsesAnchors() const
{
    return m_parent && m_parent->m_layout && m_parent->m_layout->isUIAnchorLayout();
}

UIAnchorLayoutPtr UIWidget::getAnchoredLayout() const
{
    if(!parentUsesAnchors())
        return nullptr;
    // The static cast is not checked at run time, so it relies on the test above having confirmed
    // the layout's kind.
    return std::static_pointer_cast<UIAnchorLayout>(m_parent->m_layout);
}

// An anchor layout in the parent is not enough, as the layout must also hold a group for this
// widget.
bool UIWidget::isAnchored() const
{
    return parentUsesAnchors() && static_cast<const UIAnchorLayout&>(*m_parent->m_layout).hasAnchorGroup(this);
}

// A destroyed widget is ignored silently, while a missing anchor layout is logged. In both cases
// the request is dropped, not kept for later, so the parent needs its anchor layout before this
// call.
void UIWidget::addAnchor(Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge)
{
    if(isDestroyed())
        return;
    if(const UIAnchorLayoutPtr layout = getAnchoredLayout())
        layout->addAnchor(self(), anchoredEdge, hookedWidgetId, hookedEdge);
    else
        logNoAnchorLayout(m_id);
}

void UIWidget::centerIn(std::string_view hookedWidgetId)
{
    if(isDestroyed())
        return;
    if(const UIAnchorLayoutPtr layout = getAnchoredLayout())
        layout->centerIn(self(), hookedWidgetId);
    else
        logNoAnchorLayout(m_id);
}

void UIWidget::fill(std::string_view hookedWidgetId)
{
    if(isDestroyed())
        return;
    if(const UIAnchorLayoutPtr layout = getAnchoredLayout())
        layout->fill(self(), hookedWidgetId);
    else
        logNoAnchorLayout(m_id);
}

// Unlike the adding methods, this logs nothing without an anchor layout, since there is then
// nothing to remove.
void UIWidget::breakAnchors()
{
    if(isDestroyed())
        return;
    if(const UIAnchorLayoutPtr layout = getAnchoredLayout())
        layout->removeAnchors(self());
}

// An empty result can also mean that the parent has no anchor layout.
std::vector<Fw::AnchorEdge> UIWidget::getAnchors() const
{
    if(const UIAnchorLayoutPtr layout = getAnchoredLayout())
        return layout->getAnchoredEdges(this);
    return {};
}

Fw::AnchorEdge UIWidget::getAnchorType(Fw::AnchorEdge anchoredEdge) const
{
    if(const UIAnchorLayoutPtr layout = getAnchoredLayout())
        return layout->getHookedEdge(this, anchoredEdge);
    return Fw::AnchorNone;
}
