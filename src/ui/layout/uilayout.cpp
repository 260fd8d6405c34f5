#include "ui/layout/uilayout.h"

#include <limits>
#include <memory>

#include "foundation/dispatch/eventdispatcher.h"
#include "ui/uiwidget.h"

UILayout::UILayout(UIWidgetPtr parentWidget) : m_parentWidget(std::move(parentWidget)) {}

void UILayout::update()
{
    runUpdate(false);
}

void UILayout::runUpdate(bool deferred)
{
    if(!m_parentWidget || isUpdateDisabled()) {
        m_settled = false;
        return;
    }
    if(m_updating) {
        m_settled = false;
        updateLater();
        return;
    }
    // Both held for the pass: a handler it runs may destroy the parent or give it another
    // layout, which lets go of the last references to them.
    const UILayoutPtr self = std::static_pointer_cast<UILayout>(shared_from_this());
    const UIWidgetPtr parent = m_parentWidget;
    m_updating = true;
    if(!deferred || !lastPassHolds())
        internalUpdate();
    // A pass that lost its widget meanwhile ends there, without the widget's notice.
    if(placesFor(*parent))
        parent->onLayoutUpdate();
    m_updating = false;
}

void UILayout::updateLater()
{
    // Asked for by anything but the placement of a child, which the running pass knows of.
    if(!m_placedChild)
        m_settled = false;
    if(isUpdateDisabled() || m_updateScheduled || !m_parentWidget)
        return;
    m_updateScheduled = true;
    g_dispatcher.deferEvent([self = std::static_pointer_cast<UILayout>(shared_from_this())] {
        self->m_updateScheduled = false;
        self->runUpdate(true);
    });
}

void UILayout::disableUpdates()
{
    // Held at its top rather than wrapping round to 0, which would enable updates again.
    if(m_updateDisabled < std::numeric_limits<uint8_t>::max())
        ++m_updateDisabled;
}

void UILayout::enableUpdates()
{
    if(m_updateDisabled > 0)
        --m_updateDisabled;
}

void UILayout::fitParentWidth(int width) const
{
    if(!m_parentWidget || width == m_parentWidget->getWidth())
        return;
    g_dispatcher.deferEvent([parent = m_parentWidget, width] { parent->resizeWidth(width); });
}

void UILayout::fitParentHeight(int height) const
{
    if(!m_parentWidget || height == m_parentWidget->getHeight())
        return;
    g_dispatcher.deferEvent([parent = m_parentWidget, height] { parent->resizeHeight(height); });
}
