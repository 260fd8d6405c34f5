#include "ui/uimanager.h"

#include <memory>

#include "ui/uiwidget.h"

void UIManager::init()
{
    m_rootWidget = std::make_shared<UIWidget>();
    m_rootWidget->setId("root");
    m_mouseReceiver = m_rootWidget;
    m_keyboardReceiver = m_rootWidget;
}

void UIManager::terminate()
{
    if(m_rootWidget)
        m_rootWidget->destroy();
    m_mouseReceiver = nullptr;
    m_keyboardReceiver = nullptr;
    m_rootWidget = nullptr;
    m_draggingWidget = nullptr;
    m_hoveredWidget = nullptr;
    m_pressedWidget = nullptr;
}

void UIManager::onWidgetDestroy(const UIWidgetPtr& widget)
{
    if(widget == m_keyboardReceiver)
        resetKeyboardReceiver();
    if(widget == m_mouseReceiver)
        resetMouseReceiver();
    if(widget == m_hoveredWidget)
        m_hoveredWidget = nullptr;
    if(widget == m_pressedWidget)
        m_pressedWidget = nullptr;
    if(widget == m_draggingWidget)
        m_draggingWidget = nullptr;
}
