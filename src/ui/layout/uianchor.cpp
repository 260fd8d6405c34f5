#include "ui/layout/uianchor.h"

#include <algorithm>

#include "ui/uiwidget.h"

UIAnchor::Hook UIAnchor::hookOf(std::string_view hookedWidgetId)
{
    if(hookedWidgetId == "parent")
        return Hook::Parent;
    if(hookedWidgetId == "next")
        return Hook::Next;
    if(hookedWidgetId == "prev")
        return Hook::Prev;
    return Hook::ById;
}

UIWidgetPtr UIAnchor::resolveTarget(const UIWidgetPtr& anchoredWidget, const UIWidgetPtr& parentWidget) const
{
    if(m_hook == Hook::ById)
        return parentWidget ? parentWidget->getChildById(m_hookedWidgetId) : nullptr;
    const UIWidgetPtr* hooked = hookedNeighbour(anchoredWidget, parentWidget);
    return hooked ? *hooked : nullptr;
}

const UIWidgetPtr* UIAnchor::hookedNeighbour(const UIWidgetPtr& anchoredWidget, const UIWidgetPtr& parentWidget) const
{
    if(!parentWidget || m_hook == Hook::ById)
        return nullptr;
    if(m_hook == Hook::Parent)
        return &parentWidget;
    if(!parentWidget->hasChild(anchoredWidget))
        return nullptr;
    // Child indexes count from 1: the next child sits at the anchored one's index.
    const int position = anchoredWidget->getChildIndex() + (m_hook == Hook::Next ? 0 : -2);
    const UIWidget::UIWidgetList& children = parentWidget->getChildren();
    return position >= 0 && position < static_cast<int>(children.size()) ? &children[static_cast<std::size_t>(position)] : nullptr;
}

int UIAnchor::targetCoordinate(const UIWidgetPtr& hookedWidget, const UIWidgetPtr& parentWidget) const
{
    return coordinateOn(*hookedWidget, *parentWidget);
}

int UIAnchor::coordinateOn(const UIWidget& hookedWidget, const UIWidget& parentWidget) const
{
    const bool isParent = &hookedWidget == &parentWidget;
    const Rect r = isParent ? parentWidget.getPaddingRect() : hookedWidget.getRect();
    const Point offset = isParent ? parentWidget.getVirtualOffset() : Point();
    switch(m_hookedEdge) {
    case Fw::AnchorTop:
        return r.top() - offset.y;
    case Fw::AnchorBottom:
        return r.bottom() - offset.y;
    case Fw::AnchorVerticalCenter:
        return r.top() + (r.bottom() - r.top()) / 2 - offset.y;
    case Fw::AnchorLeft:
        return r.left() - offset.x;
    case Fw::AnchorRight:
        return r.right() - offset.x;
    case Fw::AnchorHorizontalCenter:
        return r.left() + (r.right() - r.left()) / 2 - offset.x;
    default:
        return 0;
    }
}

void UIAnchor::setHook(std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge)
{
    m_hookedWidgetId = hookedWidgetId;
    m_hook = hookOf(hookedWidgetId);
    m_hookedEdge = hookedEdge;
}

const std::vector<UIAnchorPtr>& UIAnchorGroup::noAnchors()
{
    static const std::vector<UIAnchorPtr> none;
    return none;
}

void UIAnchorGroup::replaceAnchors(AnchorList anchors)
{
    if(m_placing && !m_placedAnchors)
        m_placedAnchors = m_anchors;
    m_anchors = std::move(anchors);
}

bool UIAnchorGroup::addAnchor(Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge)
{
    for(const UIAnchorPtr& anchor : getAnchors()) {
        if(anchor->getAnchoredEdge() != anchoredEdge)
            continue;
        if(anchor->getHookedWidgetId() == hookedWidgetId && anchor->getHookedEdge() == hookedEdge)
            return false;
        anchor->setHook(hookedWidgetId, hookedEdge);
        return true;
    }
    if(hookedWidgetId == "none")
        return false;
    auto anchors = std::make_shared<std::vector<UIAnchorPtr>>(getAnchors());
    anchors->push_back(std::make_shared<UIAnchor>(anchoredEdge, hookedWidgetId, hookedEdge));
    replaceAnchors(std::move(anchors));
    return true;
}

void UIAnchorGroup::addAnchor(const UIAnchorPtr& anchor)
{
    auto anchors = std::make_shared<std::vector<UIAnchorPtr>>(getAnchors());
    const auto same = std::find_if(anchors->begin(), anchors->end(), [&](const UIAnchorPtr& other) {
        return other->getAnchoredEdge() == anchor->getAnchoredEdge();
    });
    if(same != anchors->end())
        *same = anchor;
    else
        anchors->push_back(anchor);
    replaceAnchors(std::move(anchors));
}
