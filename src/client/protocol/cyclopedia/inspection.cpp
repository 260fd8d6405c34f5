// Inspections of a character or of one item, and the short item information texts.
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/lua/records/characterinforecords.h"
#include "client/protocol/cyclopedia/cyclopediawire.h"
#include "client/protocol/protocolgame.h"

using namespace cyclopedia::wire;

namespace {

constexpr uint8_t CharacterKind = 1;

std::vector<uint16_t> readImbuements(InputMessage& msg)
{
    return readEntries(msg, msg.getU8(), 2, [&] { return msg.getU16(); });
}

} // namespace

// Both kinds begin with the same six bytes, so these are read before the branch; a character
// inspection then leaves the inspection type unused, while an item keeps it in its record.
void ProtocolGame::parseInspectionList(const InputMessagePtr& msg)
{
    const uint8_t kind = msg->getU8();
    const uint8_t inspectionType = msg->getU8();
    const uint32_t creatureId = msg->getU32();
    if(kind == CharacterKind) {
        const uint8_t itemCount = msg->getU8();
        callGameEvent("onParseCharacterInspection", parseInspectionData(msg, itemCount, creatureId));
        return;
    }
    ItemDetailRecord detail;
    detail.inspectionType = inspectionType;
    detail.creatureId = creatureId;
    // A byte that has no place in the record stands before the item's name.
    msg->getU8();
    detail.name = msg->getString();
    detail.item = getItem(msg);
    detail.imbuements = readImbuements(*msg);
    detail.descriptions = parseDescriptionPairs(msg);
    g_game.processItemDetail(detail);
}

// Shared by the inspection message and the cyclopedia's inspection page, which passes 0 as the
// creature id. Each caller reads the item count itself, so reading starts here at the first item.
CharacterInspectionRecord ProtocolGame::parseInspectionData(const InputMessagePtr& msg, uint8_t itemCount,
                                                            uint32_t creatureId)
{
    CharacterInspectionRecord inspection;
    inspection.creatureId = creatureId;
    // Seven bytes at least: slot 1, empty name 2, item 2, and one count byte each for the
    // imbuements and the descriptions.
    inspection.inventoryItems = readEntries(*msg, itemCount, 1 + StringBytes + 2 + 1 + 1, [&] {
        InspectionItemRecord entry;
        entry.slot = msg->getU8();
        entry.name = msg->getString();
        entry.item = getItem(msg);
        entry.imbuements = readImbuements(*msg);
        entry.descriptions = parseDescriptionPairs(msg);
        return entry;
    });
    inspection.playerName = msg->getString();
    inspection.outfit = getOutfit(msg, false);
    // The decorations follow the outfit as three numbers and a string; reading them without the
    // feature would eat into the descriptions.
    if(g_game.getFeature(OutfitDecorations)) {
        inspection.outfit.setWings(msg->getU16());
        inspection.outfit.setAura(msg->getU16());
        inspection.outfit.setEffects(msg->getU16());
        inspection.outfit.setShader(msg->getString());
    }
    inspection.playerDescriptions = parseDescriptionPairs(msg);
    return inspection;
}

std::vector<DescriptionPairRecord> ProtocolGame::parseDescriptionPairs(const InputMessagePtr& msg)
{
    return readEntries(*msg, msg->getU8(), 2 * StringBytes, [&] {
        DescriptionPairRecord pair;
        pair.key = msg->getString();
        pair.value = msg->getString();
        return pair;
    });
}
