// Attaching a layout and asking the layouts for passes.

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/text/exception.h"
#include "ui/layout/uilayout.h"
#include "ui/uiwidget.h"

void UIWidget::setLayout(const UILayoutPtr& layout)
{
    if(!layout)
        throw stdext::exception("attempt to set a nil layout to a widget");
    // Attaching the current layout again would detach it below; a destroyed widget would hold
    // its new layout, and the layout the widget, for ever.
    if(layout == m_layout || isDestroyed())
        return;

    const UILayoutPtr oldLayout = m_layout;
    if(oldLayout)
        oldLayout->disableUpdates();
    layout->setParent(self());
    layout->disableUpdates();
    const ChildrenSnapshot children = childrenSnapshot();
    for(const UIWidgetPtr& child : children) {
        if(oldLayout)
            oldLayout->removeWidget(child);
        layout->addWidget(child);
    }
    if(oldLayout) {
        oldLayout->enableUpdates();
        oldLayout->setParent(nullptr);
        oldLayout->update();
    }
    layout->enableUpdates();
    m_layout = layout;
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

void UIWidget::disableUpdateTemporarily()
{
    if(hasFlag(FlagUpdatesDisabledTemporarily) || !m_layout)
        return;
    setFlag(FlagUpdatesDisabledTemporarily, true);
    m_layout->disableUpdates();
    // The layout that was held is the one let go, even when another took its place meanwhile.
    g_dispatcher.deferEvent([self = self(), layout = m_layout] {
        layout->enableUpdates();
        self->updateLayout();
        self->setFlag(FlagUpdatesDisabledTemporarily, false);
    });
}

void UIWidget::setFixedSize(bool fixed)
{
    setFlag(FlagFixedSize, fixed);
    updateParentLayout();
}
