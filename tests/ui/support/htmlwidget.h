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
