#pragma once

#include <memory>

#include "ui/uiwidget.h"

// A widget as the HTML builder makes one: a display, optionally a parent and a size. The UI test
// fixtures destroy whatever is left standing.
inline UIWidgetPtr makeHtmlWidget(DisplayType display, const UIWidgetPtr& parent = nullptr, int width = 0, int height = 0)
{
    auto widget = std::make_shared<UIWidget>();
    widget->setDisplay(display);
    if(parent)
        parent->addChild(widget);
    widget->resize(width, height);
    return widget;
}

// Width and height declared "auto", as a document's sheet declares the sizes that the passes are
// to measure; an undeclared size stays the widget's own.
inline UIWidgetPtr autoSized(const UIWidgetPtr& widget)
{
    widget->getHtmlBox().width = {SizeUnit::Auto};
    widget->getHtmlBox().height = {SizeUnit::Auto};
    return widget;
}
