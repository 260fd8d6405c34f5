#include "ui/layout/uilayout.h"

#include <memory>

#include "foundation/dispatch/eventdispatcher.h"
#include "ui/uiwidget.h"

UILayout::UILayout(UIWidgetPtr parentWidget) : m_parentWidget(std::move(parentWidget)) {}

void UILayout::update()
{
    if(!m_parentWidget || isUpdateDisabled())
        return;
    if(m_updating) {
        updateLater();
        return;
    }
    // The pass may drop the last outside reference to the parent.
    const UIWidgetPtr parent = m_parentWidget;
    m_updating = true;
    internalUpdate();
    parent->onLayoutUpdate();
    m_updating = false;
}

void UILayout::updateLater()
{
    if(isUpdateDisabled() || m_updateScheduled || !m_parentWidget)
        return;
    m_updateScheduled = true;
    g_dispatcher.deferEvent([self = std::static_pointer_cast<UILayout>(shared_from_this())] {
        self->m_updateScheduled = false;
        self->update();
    });
}

void UILayout::enableUpdates()
{
    if(m_updateDisabled > 0)
        --m_updateDisabled;
}
