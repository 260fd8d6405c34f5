/*
 * Tries the keys of the box layout first, then "align-right", whose setter stores the side and
 * asks for an update.
 */
#include "ui/layout/uihorizontallayout.h"

bool UIHorizontalLayout::applyStyleEntry(const ZRMLNodePtr& entry)
{
    if(UIBoxLayout::applyStyleEntry(entry))
        return true;
    if(entry->tag() != "align-right")
        return false;
    setAlignRight(entry->value<bool>());
    return true;
}

void UIHorizontalLayout::setAlignRight(bool alignRight)
{
    m_alignRight = alignRight;
    update();
}
