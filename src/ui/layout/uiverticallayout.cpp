/*
 * Handles "align-bottom" once the box layout has declined the key; setting it asks for an update
 * even when unchanged.
 */
#include "ui/layout/uiverticallayout.h"

bool UIVerticalLayout::applyStyleEntry(const ZRMLNodePtr& entry)
{
    if(UIBoxLayout::applyStyleEntry(entry))
        return true;
    if(entry->tag() != "align-bottom")
        return false;
    setAlignBottom(entry->value<bool>());
    return true;
}

void UIVerticalLayout::setAlignBottom(bool alignBottom)
{
    m_alignBottom = alignBottom;
    update();
}
