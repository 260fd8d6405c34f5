#pragma once

#include "ui/layout/uiboxlayout.h"

// Lines the visible children up from left to right, or from the right edge leftwards.
class UIHorizontalLayout : public UIBoxLayout
{
public:
    using UIBoxLayout::UIBoxLayout;

    bool isUIHorizontalLayout() const override { return true; }
    void setAlignRight(bool alignRight);
    bool isAlignRight() const { return m_alignRight; }

protected:
    bool applyStyleEntry(const ZRMLNodePtr& entry) override;
    bool internalUpdate() override { return placeInLine(false, m_alignRight); }

private:
    bool m_alignRight{false};
};
