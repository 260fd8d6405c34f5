// The size limits, margins and paddings, and the layout updates they ask for.

#include "ui/uiwidget.h"

namespace {

// A margin given in pixels is no longer "auto" on its sides; a widget without a CSS box has none.
void clearAutoMargins(UIWidgetPart<HtmlBox>& part, bool top, bool right, bool bottom, bool left)
{
    if(!part.exists())
        return;
    HtmlBox& box = part.edit();
    // A flag only goes from true to false here, and a side passed as false keeps its value:
    // setMarginLeft clears the left flag and leaves an auto right margin auto.
    box.marginTopAuto = box.marginTopAuto && !top;
    box.marginRightAuto = box.marginRightAuto && !right;
    box.marginBottomAuto = box.marginBottomAuto && !bottom;
    box.marginLeftAuto = box.marginLeftAuto && !left;
}

} // namespace

// The new limit takes effect by sending the current rectangle through setRect again, which returns
// early when the limits leave it unchanged. A widget 80 wide given a minimum of 100, with no
// smaller maximum, becomes 100 wide.
void UIWidget::setMinWidth(int width)
{
    rarePart().minSize.setWidth(width);
    setRect(m_rect);
}

void UIWidget::setMinHeight(int height)
{
    rarePart().minSize.setHeight(height);
    setRect(m_rect);
}

// A negative maximum means no limit, while zero is a real one. The maximum is applied after the
// minimum and wins over it: minimum 100 with maximum 60 gives 60. The width cut off is not kept,
// so raising the maximum later does not bring it back by itself.
void UIWidget::setMaxWidth(int width)
{
    rarePart().maxSize.setWidth(width);
    setRect(m_rect);
}

void UIWidget::setMaxHeight(int height)
{
    rarePart().maxSize.setHeight(height);
    setRect(m_rect);
}

void UIWidget::setMinSize(const Size& size)
{
    rarePart().minSize = size;
    setRect(m_rect);
}

void UIWidget::setMaxSize(const Size& size)
{
    rarePart().maxSize = size;
    setRect(m_rect);
}

// Margins lie outside the widget's rectangle, so the parent's layout is asked to update. The auto
// flags are cleared before that, so that the update finds the pixel margins in force.
void UIWidget::setMargin(int margin)
{
    m_margin.setAll(margin);
    clearAutoMargins(m_htmlBox, true, true, true, true);
    updateParentLayout();
    scheduleParentHtmlUpdate();
}

void UIWidget::setMarginHorizontal(int margin)
{
    m_margin.left = m_margin.right = margin;
    clearAutoMargins(m_htmlBox, false, true, false, true);
    updateParentLayout();
    scheduleParentHtmlUpdate();
}

void UIWidget::setMarginVertical(int margin)
{
    m_margin.top = m_margin.bottom = margin;
    clearAutoMargins(m_htmlBox, true, false, true, false);
    updateParentLayout();
    scheduleParentHtmlUpdate();
}

void UIWidget::setMarginTop(int margin)
{
    m_margin.top = margin;
    clearAutoMargins(m_htmlBox, true, false, false, false);
    updateParentLayout();
    scheduleParentHtmlUpdate();
}

void UIWidget::setMarginRight(int margin)
{
    m_margin.right = margin;
    clearAutoMargins(m_htmlBox, false, true, false, false);
    updateParentLayout();
    scheduleParentHtmlUpdate();
}

void UIWidget::setMarginBottom(int margin)
{
    m_margin.bottom = margin;
    clearAutoMargins(m_htmlBox, false, false, true, false);
    updateParentLayout();
    scheduleParentHtmlUpdate();
}

void UIWidget::setMarginLeft(int margin)
{
    m_margin.left = margin;
    clearAutoMargins(m_htmlBox, false, false, false, true);
    updateParentLayout();
    scheduleParentHtmlUpdate();
}

// Padding lies inside the rectangle, so the widget's own layout is updated, and the auto flags,
// which concern margins, stay as they are.
void UIWidget::setPadding(int padding)
{
    m_padding.setAll(padding);
    updateLayout();
}

void UIWidget::setPaddingHorizontal(int padding)
{
    m_padding.left = m_padding.right = padding;
    updateLayout();
}

void UIWidget::setPaddingVertical(int padding)
{
    m_padding.top = m_padding.bottom = padding;
    updateLayout();
}

void UIWidget::setPaddingTop(int padding)
{
    m_padding.top = padding;
    updateLayout();
}

void UIWidget::setPaddingRight(int padding)
{
    m_padding.right = padding;
    updateLayout();
}

void UIWidget::setPaddingBottom(int padding)
{
    m_padding.bottom = padding;
    updateLayout();
}

void UIWidget::setPaddingLeft(int padding)
{
    m_padding.left = padding;
    updateLayout();
}
