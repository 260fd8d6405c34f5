// CSS selector queries over the HTML element a widget was built from.

#include "ui/html/cssmatch.h"
#include "ui/uiwidget.h"

UIWidgetPtr UIWidget::querySelector(std::string_view selector) const
{
    if(!isOnHtml())
        return nullptr;
    const HtmlNodePtr node = css::querySelector(getHtmlBox().node, selector);
    // An element may match without having a widget, and the result is then null.
    return node ? node->widget : nullptr;
}

UIWidget::UIWidgetList UIWidget::querySelectorAll(std::string_view selector) const
{
    UIWidgetList widgets;
    if(!isOnHtml())
        return widgets;
    for(const HtmlNodePtr& node : css::querySelectorAll(getHtmlBox().node, selector))
        if(node->widget)
            widgets.push_back(node->widget);
    return widgets;
}

uint64_t UIWidget::remove(std::string_view selector)
{
    // The matches are gathered before the first is destroyed, and the list keeps them alive
    // throughout. The returned count is of matches, including those nested in one another.
    const UIWidgetList widgets = querySelectorAll(selector);
    for(const UIWidgetPtr& widget : widgets)
        widget->destroy();
    return widgets.size();
}
