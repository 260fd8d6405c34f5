#include "ui/layout/uianchor.h"

#include <algorithm>

#include "ui/uiwidget.h"

UIWidgetPtr UIAnchor::resolveTarget(const UIWidgetPtr& anchoredWidget, const UIWidgetPtr& parentWidget) const
{
    if(!parentWidget)
        return nullptr;
    if(m_hookedWidgetId == "parent")
        return parentWidget;
    if(m_hookedWidgetId == "next")
        return parentWidget->getChildAfter(anchoredWidget);
    if(m_hookedWidgetId == "prev")
        return parentWidget->getChildBefore(anchoredWidget);
    return parentWidget->getChildById(m_hookedWidgetId);
}

int UIAnchor::targetCoordinate(const UIWidgetPtr& hookedWidget, const UIWidgetPtr& parentWidget) const
{
    const bool isParent = hookedWidget == parentWidget;
    const Rect r = isParent ? parentWidget->getPaddingRect() : hookedWidget->getRect();
    const Point offset = isParent ? parentWidget->getVirtualOffset() : Point();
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
    m_hookedEdge = hookedEdge;
}

const std::vector<UIAnchorPtr>& UIAnchorGroup::getAnchors() const
{
    static const std::vector<UIAnchorPtr> none;
    return m_anchors ? *m_anchors : none;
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
    m_anchors = std::move(anchors);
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
    m_anchors = std::move(anchors);
}
