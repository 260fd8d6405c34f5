// Overflow modes: whether the widget clips its children, and the vertical scroll bar of "scroll".

#include <memory>
#include <string>

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "foundation/text/stringutils.h"
#include "lua/luainterface.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

constexpr int ScrollBarStep = 48;

} // namespace

void UIWidget::setOverflow(std::string_view overflow)
{
    std::string mode(overflow);
    stdext::tolower(mode);
    OverflowType type = OverflowVisible;
    bool clipping = false;
    if(mode == "hidden") {
        type = OverflowHidden;
        clipping = true;
    } else if(mode == "scroll") {
        type = OverflowScroll;
        clipping = true;
    } else if(mode == "auto")
        type = OverflowAuto;
    else if(mode == "clip") {
        type = OverflowClip;
        clipping = true;
    }

    if(type != m_overflow) {
        m_overflow = type;
        if(type == OverflowScroll)
            createVerticalScrollBar();
    }
    setClipping(clipping);
}

void UIWidget::createVerticalScrollBar()
{
    // The bar lives beside the widget, so there must be a parent to hold it.
    if(!m_parent) {
        g_logger.traceWarning(fmt::format("widget '{}' has no parent to hold its vertical scroll bar", m_id));
        return;
    }
    // Entering "scroll" again keeps the bar made before while it is still beside the widget.
    if(const UIWidgetPtr existing = rarePart().verticalScrollBar.lock(); existing && existing->getParent() == m_parent)
        return;

    // The bar's look and its script class, which answers the calls below, come from its style.
    const UIWidgetPtr self = this->self();
    UIWidgetPtr bar;
    try {
        bar = g_ui.createWidget("VerticalScrollBar", nullptr);
    } catch(const std::exception& e) {
        g_logger.error(fmt::format("unable to create the vertical scroll bar of widget '{}': {}", m_id, e.what()));
        return;
    }
    // Its scripts may have destroyed it, or this widget, or taken this widget from its parent.
    if(bar->isDestroyed() || isDestroyed() || !m_parent) {
        if(!bar->isDestroyed())
            bar->destroy();
        return;
    }
    rarePart().verticalScrollBar = bar;
    if(bar->getDisplay() != m_display)
        bar->setDisplay(m_display);
    // Only its anchors place it, never the HTML flow.
    bar->setInHtmlFlow(false);
    const UIWidgetPtr parent = m_parent;
    parent->insertChild(m_childIndex + 1, bar);
    callLuaField("setVerticalScrollBar", bar);
    bar->addAnchor(Fw::AnchorTop, m_id, Fw::AnchorTop);
    bar->addAnchor(Fw::AnchorRight, m_id, Fw::AnchorRight);
    bar->addAnchor(Fw::AnchorBottom, m_id, Fw::AnchorBottom);
    bar->callLuaField("setStep", ScrollBarStep);
    bar->callLuaField("setPixelsScroll", true);
}
