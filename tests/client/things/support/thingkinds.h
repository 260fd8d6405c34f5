/*
 * Supplies things for tests in two forms: records for the thing-type file, each with one attribute
 * and the default 1 x 1 group, and live items and creatures built directly. Items that share a log
 * write their notifications to it as text, so a test can compare the order of events across
 * several things.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/game/creature/creature.h"
#include "client/game/effect.h"
#include "client/game/item.h"
#include "datwriter.h"

namespace assetgen {

// Attribute bytes of the thing-type file of client version 1100 (attributes above 16 are written
// one higher).
namespace attr1100 {
inline DatThing ground() { return DatThing{}.attr(0, u16Data(150)); }
inline DatThing border() { return DatThing{}.attr(1); }
inline DatThing bottom() { return DatThing{}.attr(2); }
inline DatThing top() { return DatThing{}.attr(3); }
inline DatThing splash() { return DatThing{}.attr(11); }
// Attribute 25, stored as byte 26; a height of 8 gives the data bytes 08 00.
inline DatThing elevated(uint16_t height) { return DatThing{}.attr(26, u16Data(height)); }
inline DatThing lit() { return DatThing{}.attr(22, u16Data(7, 200)); }
inline DatThing topEffect() { return DatThing{}.attr(38); }
} // namespace attr1100

// Records the notifications a thing receives, in one list shared with the test.
template<typename Base>
class Recorded : public Base
{
public:
    // Shared ownership keeps the list alive as long as a thing may still write to it; log must not
    // be null.
    explicit Recorded(std::shared_ptr<std::vector<std::string>> log) : m_log(std::move(log)) {}

    void onAppear() override { m_log->push_back("appear " + std::to_string(this->getId())); }
    void onDisappear() override { m_log->push_back("disappear " + std::to_string(this->getId())); }
    void onPositionChange(const Position& newPos, const Position&) override
    {
        m_log->push_back("position " + std::to_string(this->getId()) + " " + std::to_string(newPos.x));
    }

private:
    std::shared_ptr<std::vector<std::string>> m_log;
};

// Without a log the item is a plain Item and records nothing.
inline ItemPtr makeItem(uint16_t id, const std::shared_ptr<std::vector<std::string>>& log = nullptr)
{
    ItemPtr item = log ? std::make_shared<Recorded<Item>>(log) : std::make_shared<Item>();
    item->setId(id);
    return item;
}

// creatureId identifies this creature, while lookType picks the thing type it is drawn with.
inline CreaturePtr makeCreature(uint32_t creatureId, uint16_t lookType)
{
    auto creature = std::make_shared<Creature>();
    creature->setId(creatureId);
    Outfit outfit;
    outfit.setCategory(Krv::ThingCategoryCreature);
    outfit.setId(lookType);
    creature->setOutfit(outfit);
    return creature;
}

} // namespace assetgen
