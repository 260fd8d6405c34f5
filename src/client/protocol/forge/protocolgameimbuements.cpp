// The imbuing window and the imbuement tracker.
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/lua/records/forgerecords.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirelists.h"
#include "client/things/thingtypemanager.h"
#include "foundation/log/logger.h"
#include "foundation/text/exception.h"
#include "net/inputmessage.h"

namespace {

// From this version the window names its kind, imbuements name their group by a byte and
// lose their premium flag, success rate and protection charm.
constexpr uint16_t WindowKindVersion = 1510;
// Versions before WindowKindVersion send no kind and are treated as ItemWindow.
constexpr uint8_t OpeningWindow = 0, ItemWindow = 1, ScrollWindow = 2;
constexpr uint8_t FilledImbuementSlot = 1;
constexpr uint8_t FullSuccessRate = 100;
// The least bytes of a list's entries: a source and a needed item (id, count), a window slot
// (its flag), an imbuement (id, three empty strings, image, duration, sources count, cost), a
// tracker entry (slot, an item id, slot count).
constexpr std::size_t SourceSize = 2 + 2 + 2, NeededItemSize = 2 + 2, WindowSlotSize = 1;
// The lone 1 in ImbuementSize is the newer group byte. Older versions send the group as a string
// of at least 2 bytes and add 6 bytes of other fields, 27 in all, so the newer 20 is the least for
// both.
constexpr std::size_t ImbuementSize = 4 + 2 + 2 + 1 + 2 + 4 + 1 + 4, TrackerEntrySize = 1 + 2 + 1;

// Gives newer versions a group text like the one older servers send themselves; a byte above 2
// becomes "Unknown" and does not stop the reading.
std::string groupName(uint8_t group)
{
    switch(group) {
        case 0: return "Basic";
        case 1: return "Intricate";
        case 2: return "Powerful";
        default: return "Unknown";
    }
}

ItemPtr countedItem(uint16_t itemId, uint16_t count)
{
    ItemPtr item = Item::create(itemId);
    item->setCountOrSubType(count);
    // Runs after the count is set, so that the patterns are updated with the final count in place.
    item->updatePatterns();
    return item;
}

// Reads one imbuement for both the filled slots and the offer lists. Fields that only older
// versions send must not be read for newer ones, or every later field would shift.
Imbuement readImbuement(InputMessage& msg)
{
    const bool newer = g_game.getClientVersion() >= WindowKindVersion;
    Imbuement imbuement;
    imbuement.id = msg.getU32();
    imbuement.name = msg.getString();
    imbuement.description = msg.getString();
    imbuement.group = newer ? groupName(msg.getU8()) : msg.getString();
    imbuement.imageId = msg.getU16();
    imbuement.duration = msg.getU32();
    // The && stops before getU8 for newer versions, so no byte is taken there.
    imbuement.premiumOnly = !newer && msg.getU8() != 0;
    imbuement.sources = wire::readList<ImbuementSource>(msg, msg.getU8(), SourceSize, [&msg] {
        const uint16_t itemId = msg.getU16();
        // The text lies between the id and the count on the wire, so it is read into a local
        // before the count.
        std::string description = msg.getString();
        return ImbuementSource{countedItem(itemId, msg.getU16()), std::move(description)};
    });
    imbuement.cost = msg.getU32();
    // Newer versions send neither value: the rate is set to 100 and the protection cost to 0
    // without reading.
    imbuement.successRate = newer ? FullSuccessRate : msg.getU8();
    imbuement.protectionCost = newer ? 0 : msg.getU32();
    return imbuement;
}

std::vector<Imbuement> readImbuements(InputMessage& msg)
{
    return wire::readList<Imbuement>(msg, msg.getU16(), ImbuementSize, [&msg] { return readImbuement(msg); });
}

std::vector<ItemPtr> readNeededItems(InputMessage& msg)
{
    // This count is 32 bits wide, while the offer's is 16 and an imbuement's sources have 8.
    return wire::readList<ItemPtr>(msg, msg.getU32(), NeededItemSize, [&msg] {
        const uint16_t itemId = msg.getU16();
        return countedItem(itemId, msg.getU16());
    });
}

// The tier byte only follows classified items; from the window kinds on, an item id without a
// type cannot be read on.
uint8_t readItemTier(InputMessage& msg, uint16_t itemId, bool newer)
{
    const ThingType* type = g_things.isValidDatId(itemId, Krv::ThingCategoryItem)
                                ? g_things.getRawThingType(itemId, Krv::ThingCategoryItem)
                                : nullptr;
    // Without the type it is unknown whether a tier byte follows, and a wrong guess would misread
    // the rest of the window. Older versions go on with tier 0 and read no byte.
    if(!type && newer)
        throw stdext::exception("ProtocolGame::parseImbuementWindow: unable to resolve thing type for item id {}", itemId);
    return type && type->getClassification() != 0 ? msg.getU8() : 0;
}

void readItemWindow(InputMessage& msg, bool newer)
{
    if(newer)
        msg.getU8();
    const uint16_t itemId = msg.getU16();
    const uint8_t tier = readItemTier(msg, itemId, newer);
    const uint8_t slotCount = msg.getU8();
    wire::checkedCount(msg, slotCount, WindowSlotSize);
    std::map<int, ImbuementSlot> slots;
    for(int index = 0; index < slotCount; ++index) {
        // An empty slot is its flag byte alone and gets no map entry. With flags 0, 1, 0 the map
        // holds only key 1, and slotCount tells the scripts that there are three slots.
        if(msg.getU8() != FilledImbuementSlot)
            continue;
        ImbuementSlot slot{readImbuement(msg)};
        // Two 32-bit values follow the imbuement of a filled slot, so they can only be read once
        // readImbuement has consumed all its fields.
        slot.first = msg.getU32();
        slot.second = msg.getU32();
        slots.emplace(index, std::move(slot));
    }
    const std::vector<Imbuement> offer = readImbuements(msg);
    const std::vector<ItemPtr> needed = readNeededItems(msg);
    callGameEvent("onImbuementItem", itemId, tier, slotCount, slots, offer, needed);
}

} // namespace

void ProtocolGame::parseImbuementWindow(const InputMessagePtr& msg)
{
    const bool newer = g_game.getClientVersion() >= WindowKindVersion;
    // Older versions must not have a byte read here, since their message starts directly with the
    // item window's fields.
    const uint8_t kind = newer ? msg->getU8() : ItemWindow;
    switch(kind) {
        case OpeningWindow: {
            msg->getU8();
            const uint16_t itemId = msg->getU16();
            const uint32_t value = msg->getU32();
            callGameEvent("onOpenImbuementWindow", itemId, value);
            break;
        }
        case ItemWindow: readItemWindow(*msg, newer); break;
        case ScrollWindow: {
            msg->getU8();
            msg->getU8();
            if(newer)
                msg->getU8();
            // Same two lists in the same order as at the end of the item window, but with no item
            // or slots before them.
            const std::vector<Imbuement> offer = readImbuements(*msg);
            const std::vector<ItemPtr> needed = readNeededItems(*msg);
            callGameEvent("onImbuementScroll", offer, needed);
            break;
        }
        default: g_logger.warningFormatted("ProtocolGame::parseImbuementWindow: unexpected windowType {}", kind); break;
    }
}

void ProtocolGame::parseImbuementDurations(const InputMessagePtr& msg)
{
    const std::vector<ImbuementTrackerItem> entries =
        wire::readList<ImbuementTrackerItem>(*msg, msg->getU8(), TrackerEntrySize, [&] {
            ImbuementTrackerItem entry;
            entry.slot = msg->getU8();
            // An item's length varies, so TrackerEntrySize counts only its id as the least.
            entry.item = getItem(msg);
            entry.totalSlots = msg->getU8();
            for(int index = 0; index < entry.totalSlots; ++index) {
                // An empty slot is a single zero byte. Skipping it keeps the index, so the map's
                // keys remain the slot positions.
                if(msg->getU8() == 0)
                    continue;
                ImbuementTrackerSlot slot;
                slot.name = msg->getString();
                slot.iconId = msg->getU16();
                slot.duration = msg->getU32();
                slot.state = msg->getU8() != 0;
                entry.slots.emplace(static_cast<uint8_t>(index), std::move(slot));
            }
            return entry;
        });
    callGameEvent("onUpdateImbuementTracker", entries);
}
