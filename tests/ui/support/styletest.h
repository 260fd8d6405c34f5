#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "ui/support/stylenode.h"
#include "ui/support/texttest.h"
#include "ui/uiwidget.h"

// The text fixture with zrui files written into its work directory: write("/ui/a.zrui", text).
class UIStyleTest : public UITextTest
{
protected:
    void write(const std::string& name, const std::string& text) const { dir().write(name.substr(1), text); }

    // A fresh widget with the entries applied as one style node.
    UIWidgetPtr styled(std::initializer_list<std::pair<const char*, const char*>> entries, const UIWidgetPtr& parent = nullptr)
    {
        auto widget = std::make_shared<UIWidget>();
        if(parent)
            parent->addChild(widget);
        widget->applyStyle(styleNode(entries));
        return widget;
    }
};
