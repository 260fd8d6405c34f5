#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/game/item.h"
#include "foundation/zrml/zrmlnode.h"
#include "ui/uiwidget.h"

// An item shown in the interface, scaled into the padding rectangle, with its count, remaining
// duration and charges as texts over it.
class UIItem : public UIWidget
{
public:
    UIItem() { setDraggable(true); }

    void setShader(std::string_view name) override;
    bool hasShader() const override { return m_item && m_item->getShader(); }
    void drawSelf(DrawPoolType drawPane) override;

    // 0 drops the item; each call fires "onItemChange".
    void setItemId(int id);
    void setItemCount(int count);
    void setItemSubType(int subType);
    void setItem(const ItemPtr& item);
    void clearItem() { setItemId(0); }
    void setItemVisible(bool visible) { m_itemVisible = visible; }
    void setVirtual(bool isVirtual) { m_virtual = isVirtual; }
    void setShowCount(bool show) { m_showCount = show; }
    void setShowDuration(bool show);
    void setShowCharges(bool show);
    // Shown instead of the item's own count when above 0.
    void setDisplayCount(int count) { m_displayCount = count; }
    void setFlipDirection(uint8_t flip);

    int getItemId() const { return m_item ? int(m_item->getId()) : 0; }
    int getItemCount() const { return m_item ? m_item->getCount() : 0; }
    int getItemSubType() const { return m_item ? m_item->getSubType() : 0; }
    int getItemCountOrSubType() const { return m_item ? m_item->getCountOrSubType() : 0; }
    const ItemPtr& getItem() const { return m_item; }
    bool isVirtual() const { return m_virtual; }
    bool isItemVisible() const { return m_itemVisible; }
    uint8_t getFlipDirection() const { return m_flipDirection; }

    // "999", "1,000", "12K".
    static std::string countText(int count);
    // "9s", "2m05", "1h02m"; seconds must not be 0.
    static std::string durationText(uint32_t seconds);

    // The keys "item-id", "item-count", "item-visible", "virtual", "show-id",
    // "always-show-count" and "flip-direction", applied before the base style: an "@onItemChange"
    // of the same style is not yet set while "item-id" fires the event.
    void onStyleApply(const std::string& styleName, const ZRMLNodePtr& styleNode) override;
    void parseOwnStyle(const ZRMLNodePtr& styleNode);

private:
    void drawItem();
    void drawTexts();
    void changed() { callLuaField("onItemChange"); }

    std::string m_shaderName;
    ItemPtr m_item;
    uint16_t m_itemId{0};
    bool m_virtual{false};
    bool m_itemVisible{true};
    bool m_showCount{true};
    bool m_showDuration{false};
    bool m_showCharges{false};
    int32_t m_displayCount{0};
    uint8_t m_flipDirection{0};
};
