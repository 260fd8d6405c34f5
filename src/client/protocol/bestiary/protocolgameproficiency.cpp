// The proficiency of one weapon and the experience gained in it.
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirelists.h"
#include "client/things/thingtypemanager.h"
#include "net/inputmessage.h"

namespace {

// The category the proficiency window shows for a weapon the market does not know.
constexpr uint8_t UnlistedWeaponCategory = 32;

uint8_t weaponCategory(uint16_t itemId)
{
    // The id comes from the server and indexes the type list in the next statement, so it must be
    // checked first; id 0 is turned away too.
    if(itemId == 0 || !g_things.isValidDatId(itemId, Krv::ThingCategoryItem))
        return UnlistedWeaponCategory;
    const ThingTypePtr& type = g_things.getThingTypes(Krv::ThingCategoryItem)[itemId];
    if(!type || type->getMarketData().name.empty())
        return UnlistedWeaponCategory;
    return type->getMarketData().category;
}

} // namespace

void ProtocolGame::parseWeaponProficiency(const InputMessagePtr& msg)
{
    const uint16_t itemId = msg->getU16();
    // A double holds every 32-bit value exactly, so large totals reach the scripts unrounded.
    const double experience = msg->getU32();
    // The count byte is read as an argument, before the first entry; 2 is the size of an entry,
    // two single bytes.
    const auto perks = wire::readList<std::pair<uint8_t, uint8_t>>(*msg, msg->getU8(), 2, [&] {
        const uint8_t first = msg->getU8();
        return std::pair{first, msg->getU8()};
    });
    // The category is not in the message: it is looked up in the client's own item data.
    callGameEvent("onWeaponProficiency", itemId, experience, perks, weaponCategory(itemId));
}

void ProtocolGame::parseWeaponProficiencyExperience(const InputMessagePtr& msg)
{
    const uint16_t itemId = msg->getU16();
    const double experience = msg->getU32();
    const bool flag = msg->getU8() != 0;
    callGameEvent("onWeaponProficiencyExperience", itemId, experience, flag);
}
