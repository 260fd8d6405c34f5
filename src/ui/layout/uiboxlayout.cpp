#include "ui/layout/uiboxlayout.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "graphics/alignment.h"
#include "ui/uiwidget.h"

void UIBoxLayout::applyStyle(const ZRMLNodePtr& styleNode)
{
    for(const ZRMLNodePtr& entry : styleNode->children())
        applyStyleEntry(entry);
}

bool UIBoxLayout::applyStyleEntry(const ZRMLNodePtr& entry)
{
    if(entry->tag() == "spacing")
        setSpacing(entry->value<int>());
    else if(entry->tag() == "fit-children")
        setFitChildren(entry->value<bool>());
    else
        return false;
    return true;
}

void UIBoxLayout::setSpacing(int spacing)
{
    m_spacing = static_cast<int8_t>(std::clamp<int>(spacing, std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max()));
    update();
}

void UIBoxLayout::setFitChildren(bool fitChildren)
{
    m_fitChildren = fitChildren;
    update();
}

namespace {

// One axis of a rectangle or of a widget's margins, so that the horizontal and the vertical
// passes are the same pass.
struct AxisView
{
    bool vertical;

    int start(const Rect& r) const { return vertical ? r.top() : r.left(); }
    int end(const Rect& r) const { return vertical ? r.bottom() : r.right(); }
    int length(const Rect& r) const { return vertical ? r.height() : r.width(); }
    int marginBefore(const UIWidget& w) const { return vertical ? w.getMarginTop() : w.getMarginLeft(); }
    int marginAfter(const UIWidget& w) const { return vertical ? w.getMarginBottom() : w.getMarginRight(); }
    int paddingBefore(const UIWidget& w) const { return vertical ? w.getPaddingTop() : w.getPaddingLeft(); }
    int paddingAfter(const UIWidget& w) const { return vertical ? w.getPaddingBottom() : w.getPaddingRight(); }
    AxisView cross() const { return {!vertical}; }
};

} // namespace

bool UIBoxLayout::placeInLine(bool vertical, bool fromEnd)
{
    const UIWidgetPtr parent = getParentWidget();
    if(!parent)
        return false;
    const AxisView along{vertical};
    const AxisView across = along.cross();
    const Rect area = parent->getPaddingRect();
    const Point offset = parent->getVirtualOffset();

    // Only the horizontal pass places a fixed-size child against the far cross edge.
    const int startBit = vertical ? Fw::AlignLeft : Fw::AlignTop;
    const int endBit = vertical ? 0 : Fw::AlignBottom;
    int pen = fromEnd ? along.end(area) : along.start(area);
    int extent = 0;
    int placedCount = 0;
    bool changed = false;
    const auto place = [&](UIWidget& child) {
        const Rect& current = child.getRect();
        const int length = along.length(current);
        const int before = along.marginBefore(child);
        const int after = along.marginAfter(child);
        const int position = fromEnd ? pen - after - length : pen + before;

        const int crossBefore = across.marginBefore(child);
        const int crossAfter = across.marginAfter(child);
        const int areaStart = across.start(area);
        int crossLength = across.length(current);
        int crossPosition = 0;
        if(child.isFixedSize()) {
            const int align = child.getTextAlign();
            if(align & startBit)
                crossPosition = areaStart + crossBefore;
            else if(align & endBit)
                crossPosition = std::max(across.end(area) - crossAfter - crossLength, areaStart);
            else
                crossPosition = std::max(areaStart + (across.length(area) - crossLength - crossBefore - crossAfter) / 2, areaStart);
        } else {
            crossLength = across.length(area) - crossBefore - crossAfter;
            crossPosition = areaStart + (crossBefore + crossAfter) / 2;
        }

        const Rect placed = vertical ? Rect(crossPosition - offset.x, position - offset.y, crossLength, length)
                                     : Rect(position - offset.x, crossPosition - offset.y, length, crossLength);
        changed = child.setRect(placed) || changed;
        pen = fromEnd ? position - before - m_spacing : position + length + after + m_spacing;
        extent += before + length + after;
        ++placedCount;
    };

    // The visible children, in the pass's order, are placed where the parent lists them while no
    // script can have run: a child without a layout of its own runs none when its rectangle is set.
    // Before a child that has one, the rest are taken as they are then, and the pass goes on over
    // the children it started with whatever scripts do to the parent's, until a handler takes the
    // parent from this layout.
    const UIWidget::UIWidgetList& listed = parent->getChildren();
    const std::size_t count = listed.size();
    const auto listedAt = [&](std::size_t step) -> const UIWidgetPtr& { return listed[fromEnd ? count - 1 - step : step]; };
    std::size_t step = 0;
    for(; step < count; ++step) {
        const UIWidgetPtr& child = listedAt(step);
        if(!child->isExplicitlyVisible())
            continue;
        if(child->hasLayout())
            break;
        place(*child);
    }
    if(step < count) {
        std::vector<UIWidgetPtr>& rest = m_passChildren;
        const PassList<std::vector<UIWidgetPtr>> pass{rest};
        for(; step < count; ++step)
            if(listedAt(step)->isExplicitlyVisible())
                rest.push_back(listedAt(step));
        for(const UIWidgetPtr& child : rest) {
            place(*child);
            if(!placesFor(*parent))
                return changed;
        }
    }

    if(m_fitChildren) {
        if(placedCount > 1)
            extent += m_spacing * (placedCount - 1);
        const int wanted = along.paddingBefore(*parent) + along.paddingAfter(*parent) + extent;
        if(vertical)
            fitParentHeight(wanted);
        else
            fitParentWidth(wanted);
    }
    return changed;
}
