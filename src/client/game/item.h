#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/things/categorything.h"
#include "foundation/text/color.h"

class Item;
using ItemPtr = std::shared_ptr<Item>;

// A thing of the item category: its count or fluid subtype, tier, charges, duration clock and
// the patterns and animation phase it is drawn with.
class Item : public CategoryThing<Krv::ThingCategoryItem>
{
public:
    // An id outside the item types, however wide, gives id 0.
    static ItemPtr create(int64_t id);
    // A copy with attachment lists of its own and the same script fields.
    ItemPtr clone();

    // drawThings false only adds the item's light.
    void draw(const Point& dest, bool drawThings, LightView* lightView) override;
    void drawLight(const Point& dest, LightView* lightView) override;
    // 0 and ids outside the item types store 0.
    void setId(uint32_t id) override;
    int getExactSize(int layer = 0, int xPattern = 0, int yPattern = 0, int zPattern = 0, int animationPhase = 0) override;
    void onPositionChange(const Position&, const Position&) override { updatePatterns(); }

    void setCount(int count);
    // The count of a stackable type, else 1.
    int getCount() const;
    // The subtype of a fluid or splash; other items answer 1 before version 863, else 0.
    int getSubType() const;
    uint16_t getCountOrSubType() const { return m_countOrSubType; }
    void setCountOrSubType(uint16_t value) { m_countOrSubType = value; }
    void setTier(uint8_t tier) { m_tier = tier; }
    uint8_t getTier() const { return m_tier; }
    void setCharges(uint32_t charges) { m_charges = charges; }
    uint32_t getCharges() const { return m_charges; }
    void setTooltip(const std::string& tooltip) { m_tooltip = tooltip; }
    const std::string& getTooltip() const { return m_tooltip; }
    void setColor(const Color& color) { m_color = color; }
    const Color& getColor() const { return m_color; }
    int getClothSlot() const { return fromType(&ThingType::getClothSlot); }

    // Seconds left; the clock is started and stopped by the inventory.
    void setDurationTime(uint32_t seconds);
    uint32_t getDurationTime() const;
    void startDurationClock();
    void stopDurationClock();
    bool isDurationRunning() const { return m_durationRunning; }

    // Whether every item animates in step with the game clock, or on its own timer.
    void setClockAnimation(bool clock) { m_clockAnimation = clock; }
    void updatePatterns();
    int calculateAnimationPhase();

private:
    // The phase of calculateAnimationPhase for the item's type.
    int animationPhaseOf(const ThingType& type);
    void drawWith(ThingType& type, int phase, const Point& dest, const Color& color, bool drawThings, bool replaceColor,
                  LightView* lightView);
    static uint16_t translatedFluid(uint16_t subType);

    uint16_t m_countOrSubType{0};
    uint32_t m_duration{0};
    int64_t m_durationEnd{0};
    bool m_durationRunning{false};
    uint32_t m_charges{0};
    uint8_t m_tier{0};
    uint8_t m_phase{0};
    Color m_color{Color::white};
    int64_t m_lastPhaseChange{0};
    bool m_clockAnimation{true};
    std::string m_tooltip;
};
