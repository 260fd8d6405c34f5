#pragma once

#include <cstdint>
#include <vector>

#include "ui/layout/uilayout.h"

// Common part of the layouts that line the visible children up in one direction: the room
// between two children and whether the parent is resized to hold them all.
class UIBoxLayout : public UILayout
{
public:
    using UILayout::UILayout;

    void applyStyle(const ZRMLNodePtr& styleNode) override;
    void addWidget(const UIWidgetPtr& widget) override { update(); }
    void removeWidget(const UIWidgetPtr& widget) override { update(); }
    bool isUIBoxLayout() const override { return true; }

    // Kept in 8 signed bits; a value outside them is held at the nearer end.
    void setSpacing(int spacing);
    void setFitChildren(bool fitChildren);
    int getSpacing() const { return m_spacing; }
    bool isFitChildren() const { return m_fitChildren; }

protected:
    // Applies one key of the style node; false for a key the layout does not know.
    virtual bool applyStyleEntry(const ZRMLNodePtr& entry);
    // Lines the visible children up along one axis, from the far edge when fromEnd is set, and
    // stretches or centres them across it; true when a child's rectangle changed.
    bool placeInLine(bool vertical, bool fromEnd);

private:
    // The visible children a pass has yet to place once a script may change the parent's, in room
    // kept between passes.
    std::vector<UIWidgetPtr> m_passChildren;
    bool m_fitChildren{false};
    int8_t m_spacing{0};
};
