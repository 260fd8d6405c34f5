/*
 * Holds one item for display and draws it with count, duration and charges over it. The setters
 * for item, count and subtype end in changed(), which runs the Lua handler even when no item is
 * held. drawSelf layers background, image, item, texts and overlays in that order, and drawItem
 * and drawTexts rely on its test that m_item is set. Style keys go through the same setters, so
 * applying a style can run scripts too.
 */
#include "client/ui/uiitem.h"

#include <fmt/format.h>

#include "client/things/texture/itemwidgetdrawing.h"
#include "client/ui/thingframe.h"
#include "graphics/text/bitmapfont.h"

namespace {

const Color CountColor(191, 191, 191, 255);

} // namespace

void UIItem::setShader(std::string_view name)
{
    // The name is stored even without an item, so that setItemId can give it to one created later.
    m_shaderName = name;
    if(m_item)
        m_item->setShader(m_shaderName);
}

void UIItem::setItemId(int id)
{
    m_itemId = uint16_t(id);
    // An override from setDisplayCount belongs to the previous item, so the new one starts with
    // its own count.
    m_displayCount = 0;
    if(id == 0) {
        m_item = nullptr;
    } else {
        // A held item is changed in place, so other holders of the same object see the new id as
        // well.
        if(m_item)
            m_item->setId(uint32_t(id));
        else
            m_item = Item::create(id);
        if(m_item)
            m_item->setShader(m_shaderName);
    }
    changed();
}

void UIItem::setItemCount(int count)
{
    if(m_item)
        m_item->setCount(count); // picks the patterns of the count too
    changed();
}

void UIItem::setItemSubType(int subType)
{
    if(m_item) {
        m_item->setCountOrSubType(uint16_t(subType));
        // The patterns depend on the count or subtype and have to be picked again after it
        // changes.
        m_item->updatePatterns();
    }
    changed();
}

void UIItem::setItem(const ItemPtr& item)
{
    m_item = item;
    m_displayCount = 0;
    // With a null item the old m_itemId stays, which has no effect because drawing requires
    // m_item.
    if(m_item)
        m_itemId = uint16_t(m_item->getId());
    changed();
}

void UIItem::setShowDuration(bool show)
{
    m_showDuration = show;
    repaint();
}

void UIItem::setShowCharges(bool show)
{
    m_showCharges = show;
    repaint();
}

void UIItem::setFlipDirection(uint8_t flip)
{
    m_flipDirection = flip;
    repaint();
}

std::string UIItem::countText(int count)
{
    // Thousands are cut, not rounded: 12999 gives "12K". From 1000 to 9999 the rest is padded to
    // three digits, so 1005 gives "1,005".
    if(count > 9999)
        return fmt::format("{}K", count / 1000);
    if(count >= 1000)
        return fmt::format("{},{:03d}", count / 1000, count % 1000);
    return std::to_string(count);
}

std::string UIItem::durationText(uint32_t seconds)
{
    // 125 seconds give "2m05" and 3725 give "1h02m"; from an hour on the seconds are left out.
    if(seconds < 60)
        return fmt::format("{}s", seconds);
    if(seconds < 3600)
        return fmt::format("{}m{:02}", seconds / 60, seconds % 60);
    return fmt::format("{}h{:02}m", seconds / 3600, (seconds % 3600) / 60);
}

void UIItem::drawSelf(DrawPoolType drawPane)
{
    if(drawPane != DrawPoolType::FOREGROUND || !g_drawPool.getCurrentPool())
        return;
    drawBackgroundLayer();
    drawImageLayer();
    if(m_itemVisible && m_item) {
        drawItem();
        drawTexts();
    }
    drawOverlayLayers();
}

void UIItem::drawItem()
{
    // The item can be shared and get another id elsewhere; the widget's own id is put back before
    // drawing.
    if(m_itemId != m_item->getId())
        m_item->setId(m_itemId);
    const int phase = m_item->calculateAnimationPhase();
    const int exactSize =
        m_item->getExactSize(0, m_item->getPatternX(), m_item->getPatternY(), m_item->getPatternZ(), phase);
    if(m_item->getColor().rgba() != getColor().rgba())
        m_item->setColor(getColor());
    drawThingScaled(*m_item, exactSize, getPaddingRect(), m_flipDirection, [&](const Point& dest) {
        // The object must be a named local: it then lives until draw has returned, while a
        // temporary would be gone before the call.
        const ItemWidgetDrawing drawingInterface;
        m_item->draw(dest, true, nullptr);
    });
}

void UIItem::drawTexts()
{
    const BitmapFontPtr& configFont = g_gameConfig.getItemCountFont();
    const BitmapFontPtr& font = configFont ? configFont : getBitmapFont();
    if(!font)
        return;
    const Rect& rect = getRect();
    // A display count above 0 wins over the item's count, and an item that does not stack counts
    // as 0. A stack of 1 shows no number, but a display count of 1 does.
    const int count = m_displayCount > 0 ? m_displayCount : m_item->isStackable() ? m_item->getCount() : 0;
    if(m_showCount && (count > 1 || (m_displayCount > 0 && count > 0)))
        font->drawText(countText(count), rect, CountColor, Fw::AlignBottomRight);
    if(m_showDuration) {
        // The test for 0 also keeps the precondition of durationText.
        if(const uint32_t seconds = m_item->getDurationTime(); seconds != 0)
            font->drawText(durationText(seconds), rect, Color::white, Fw::AlignBottomLeft);
    }
    if(m_showCharges && m_item->getCharges() != 0)
        font->drawText(std::to_string(m_item->getCharges()), Rect(rect.topLeft() + Point(2, 2), rect.size()),
                       Color::white, Fw::AlignTopLeft);
}

void UIItem::onStyleApply(const std::string& styleName, const ZRMLNodePtr& styleNode)
{
    if(isDestroyed())
        return;
    parseOwnStyle(styleNode);
    // "item-id" and "item-count" run the Lua handler, which may destroy the widget, so this is
    // tested again before the base class goes on.
    if(!isDestroyed())
        UIWidget::onStyleApply(styleName, styleNode);
}

void UIItem::parseOwnStyle(const ZRMLNodePtr& styleNode)
{
    // Keys take effect in the order they are written: "item-count" reaches only an item that
    // exists by then, for instance from an earlier "item-id".
    for(const ZRMLNodePtr& node : styleNode->children()) {
        const std::string& tag = node->tag();
        if(tag == "item-id") {
            setItemId(node->value<int>());
        } else if(tag == "item-count") {
            setItemCount(node->value<int>());
        } else if(tag == "item-visible") {
            m_itemVisible = node->value<bool>();
        } else if(tag == "virtual") {
            m_virtual = node->value<bool>();
        } else if(tag == "always-show-count") {
            m_showCount = node->value<bool>();
        } else if(tag == "flip-direction") {
            setFlipDirection(node->value<uint8_t>());
        }
    }
}
