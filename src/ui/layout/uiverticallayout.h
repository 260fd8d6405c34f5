#pragma once

#include "ui/layout/uiboxlayout.h"

// Lines the visible children up from top to bottom, or from the bottom edge upwards.
class UIVerticalLayout : public UIBoxLayout
{
public:
    using UIBoxLayout::UIBoxLayout;

    bool isUIVerticalLayout() const override { return true; }
    void setAlignBottom(bool alignBottom);
    bool isAlignBottom() const { return m_alignBottom; }

protected:
    bool applyStyleEntry(const ZRMLNodePtr& entry) override;
    bool internalUpdate() override { return placeInLine(true, m_alignBottom); }

private:
    bool m_alignBottom{false};
};
