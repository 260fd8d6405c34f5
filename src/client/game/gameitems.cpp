// Player actions on things and containers: looking, moving, using, equipping, opening and
// closing containers, browsing fields, inspecting and quick loot.
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/lua/thingsluacasts.h"
#include "client/protocol/clientmessage.h"
#include "client/protocol/protocolgame.h"
#include "client/things/thingtypemanager.h"

namespace {

// Classified items carry a tier, which equipping names.
constexpr auto ItemTiers = Krv::GameFeature(86);
// Creatures in the battle list are looked at by id from this protocol version.
constexpr uint16_t LookCreatureByIdAbove = 960;
// Below this version the server wants the real item when an inventory item is used on something.
constexpr uint16_t UseInventoryItemByIdVersion = 780;
// A move onto this floor of the thing's own x and y moves it into its parent container.
constexpr uint8_t ParentContainerZ = 254;
// A used item without a position is named by an inventory position without a slot.
const Position NoSlotPosition{65535, 0, 0};

Position usedItemPosition(const Thing& thing)
{
    const Position position = thing.getPosition();
    return position.isValid() ? position : NoSlotPosition;
}

// The messages take the stack position as one byte, so a -1 would go out as 255.
uint8_t stackPosOf(const Thing& thing) { return static_cast<uint8_t>(thing.getStackPos()); }

bool isClassified(const ThingType& type) { return type.getClassification() != 0; }

} // namespace

// Counts up from 0 alongside the open ids and stops at the first gap: with 0, 1 and 3 open, id has
// reached 2 when the loop meets 3, and 2 is returned. With nothing open the result is 0. This
// works only while m_containers yields its ids in ascending order.
uint8_t Game::findEmptyContainerId() const
{
    int id = 0;
    for(const auto& [usedId, container] : m_containers) {
        if(usedId != id)
            break;
        ++id;
    }
    return static_cast<uint8_t>(id);
}

void Game::look(const ThingPtr& thing, bool isBattleList)
{
    if(!canAct() || !thing)
        return;
    // The version test is strict: at 960 itself a creature of the battle list is still looked at
    // as a thing, like one looked at outside the list.
    if(thing->isCreature() && isBattleList && m_protocolVersion > LookCreatureByIdAbove)
        m_protocolGame->sendLookCreature(thing->getId());
    else
        m_protocolGame->sendLook(thing);
}

void Game::move(const ThingPtr& thing, const Position& toPos, int count)
{
    if(!canAct() || !thing || thing->getPosition() == toPos)
        return;
    // A count of zero or less means one piece here, so callers that have no count can pass 0.
    m_protocolGame->sendMove(thing, toPos, static_cast<uint16_t>(count <= 0 ? 1 : count));
}

// Unlike move(), this refuses a count of zero or less instead of raising it to 1. Only z is
// replaced: a thing at 65535, 64, 2 is moved to 65535, 64, 254.
void Game::moveToParentContainer(const ThingPtr& thing, int count)
{
    if(!canAct() || !thing || count <= 0)
        return;
    const Position position = thing->getPosition();
    move(thing, Position(position.x, position.y, ParentContainerZ), count);
}

void Game::rotate(const ThingPtr& thing)
{
    if(canAct() && thing)
        m_protocolGame->sendRotateItem(thing);
}

void Game::wrap(const ThingPtr& thing)
{
    if(canAct() && thing)
        m_protocolGame->sendOnWrapItem(thing);
}

void Game::use(const ThingPtr& thing)
{
    if(!canAct() || !thing)
        return;
    // Position, id and stack position are read once, before sending, so that the event reports
    // exactly what went to the server.
    const Position position = usedItemPosition(*thing);
    const auto id = static_cast<uint16_t>(thing->getId());
    const uint8_t stackPos = stackPosOf(*thing);
    // The last argument offers the lowest free container id, the same one open() would pick for a
    // container without a predecessor.
    m_protocolGame->sendUseItem(position, id, stackPos, findEmptyContainerId());
    callGameEvent("onUse", position, id, stackPos, 0);
}

void Game::useWith(const ItemPtr& item, const ThingPtr& toThing)
{
    if(!canAct() || !item || !toThing)
        return;
    const Position position = usedItemPosition(*item);
    const auto id = static_cast<uint16_t>(item->getId());
    const uint8_t stackPos = stackPosOf(*item);
    // A creature is named by its id alone, so its position is not sent. Any other target needs
    // position, wire id and stack position together to be told apart from the things around it.
    if(toThing->isCreature())
        m_protocolGame->sendUseOnCreature(position, id, stackPos, toThing->getId());
    else
        m_protocolGame->sendUseItemWith(position, id, stackPos, toThing->getPosition(), clientmessage::wireThingId(*toThing),
                                        stackPosOf(*toThing));
    callGameEvent("onUseWith", position, id, toThing, stackPos);
}

void Game::useInventoryItem(int itemId)
{
    // The range is tested before the cast, which would otherwise turn 65537 into item 1. The id
    // must also belong to a known item type, a test that useInventoryItemWith() does not make.
    if(!canAct() || itemId <= 0 || itemId > UINT16_MAX ||
       !g_things.isValidDatId(static_cast<uint16_t>(itemId), Krv::ThingCategoryItem))
        return;
    const auto id = static_cast<uint16_t>(itemId);
    m_protocolGame->sendUseItem(NoSlotPosition, id, 0, 0);
    callGameEvent("onUse", NoSlotPosition, id, 0, 0);
}

void Game::useInventoryItemWith(int itemId, const ThingPtr& toThing)
{
    if(!canAct() || !toThing || itemId < 0 || itemId > UINT16_MAX)
        return;
    const auto id = static_cast<uint16_t>(itemId);
    // Older servers get the real item: the inventory slots are searched first, from slot 1, then
    // the open containers. If neither holds the item, the call falls through and sends the bare id
    // as for newer versions.
    if(m_clientVersion < UseInventoryItemByIdVersion) {
        ItemPtr item;
        // The !item test ends the loop at the first match, so the lowest slot wins.
        for(uint8_t slot = 1; slot < LocalPlayer::InventorySlotCount && !item; ++slot) {
            const ItemPtr candidate = m_localPlayer->getInventoryItem(slot);
            if(candidate && candidate->getId() == id)
                item = candidate;
        }
        // Matches items of whatever subtype, but only those of tier 0.
        if(!item)
            item = findItemInContainers(id, -1, 0);
        if(item) {
            // useWith() sends the message and raises onUseWith itself; going on from here would
            // use the item twice.
            useWith(item, toThing);
            return;
        }
    }
    if(toThing->isCreature())
        m_protocolGame->sendUseOnCreature(NoSlotPosition, id, 0, toThing->getId());
    else
        m_protocolGame->sendUseItemWith(NoSlotPosition, id, 0, toThing->getPosition(), clientmessage::wireThingId(*toThing),
                                        stackPosOf(*toThing));
    callGameEvent("onUseWith", NoSlotPosition, id, toThing, 0);
}

// Returns the first match in container and slot order, or null if there is none. A subType of -1
// accepts all subtypes, while the tier has no such wildcard and must be equal. Only containers
// that are open now are searched, not closed ones lying inside them.
ItemPtr Game::findItemInContainers(uint32_t itemId, int subType, uint8_t tier) const
{
    for(const auto& [id, container] : m_containers) {
        for(int slot = 0; slot < container->getItemsCount(); ++slot) {
            const ItemPtr item = container->getItem(slot);
            if(item && item->getId() == itemId && (subType == -1 || item->getSubType() == subType) &&
               item->getTier() == tier)
                return item;
        }
    }
    return nullptr;
}

// Returns the container id asked for, or -1 when nothing was sent; the int return type keeps -1
// apart from the ids 0 to 255. Passing previousContainer reuses its id, so the new container takes
// its place instead of a free id. The call itself registers no container: the id is a request, not
// proof that it opened.
int Game::open(const ItemPtr& item, const ContainerPtr& previousContainer)
{
    if(!canAct() || !item)
        return -1;
    const uint8_t id = previousContainer ? previousContainer->getId() : findEmptyContainerId();
    m_protocolGame->sendUseItem(item->getPosition(), static_cast<uint16_t>(item->getId()), stackPosOf(*item), id);
    return id;
}

void Game::openParent(const ContainerPtr& container)
{
    if(canAct() && container)
        m_protocolGame->sendUpContainer(container->getId());
}

void Game::close(const ContainerPtr& container)
{
    if(canAct() && container)
        m_protocolGame->sendCloseContainer(container->getId());
}

void Game::refreshContainer(const ContainerPtr& container)
{
    if(canAct() && container)
        m_protocolGame->sendRefreshContainer(container->getId());
}

void Game::seekInContainer(uint8_t containerId, uint16_t index)
{
    if(canAct())
        m_protocolGame->sendSeekInContainer(containerId, index);
}

void Game::browseField(const Position& position)
{
    if(canAct())
        m_protocolGame->sendBrowseField(position);
}

void Game::requestItemInfo(const ItemPtr& item, uint8_t value)
{
    if(canAct() && item)
        m_protocolGame->sendRequestItemInfo(static_cast<uint16_t>(item->getId()), static_cast<uint8_t>(item->getSubType()),
                                            value);
}

void Game::mount(bool mounted)
{
    if(canAct())
        m_protocolGame->sendMountStatus(mounted);
}

void Game::equipItem(const ItemPtr& item)
{
    if(!canAct() || !item)
        return;
    const auto id = static_cast<uint16_t>(item->getId());
    // A tier is sent only if the server has the feature and the item is classified. All other
    // items are named by count or subtype, so the two messages never mix their meanings.
    if(getFeature(ItemTiers) && item->getClassification() != 0)
        m_protocolGame->sendEquipItemWithTier(id, item->getTier());
    else
        m_protocolGame->sendEquipItemWithCountOrSubType(id, item->getCountOrSubType());
}

void Game::equipItemId(uint16_t itemId, uint8_t tierOrCount)
{
    if(!canAct())
        return;
    // The type decides how tierOrCount is read: a 3 is tier 3 for a classified item and a count or
    // subtype of 3 for any other. The id is checked before the type is looked up and dereferenced,
    // so an unknown id takes the count branch.
    if(getFeature(ItemTiers) && g_things.isValidDatId(itemId, Krv::ThingCategoryItem) &&
       isClassified(*g_things.getThingType(itemId, Krv::ThingCategoryItem)))
        m_protocolGame->sendEquipItemWithTier(itemId, tierOrCount);
    else
        m_protocolGame->sendEquipItemWithCountOrSubType(itemId, tierOrCount);
}

void Game::sendQuickLoot(uint8_t variant, const ItemPtr& item)
{
    if(!canAct())
        return;
    const Position nowhere{0, 0, 0};
    // Without an item the variant goes out alone, with position 0, 0, 0 and zeros for id and stack
    // position.
    if(!item) {
        m_protocolGame->sendQuickLoot(variant, nowhere, 0, 0);
        return;
    }
    const Position position = item->getPosition();
    // An item without a valid position falls back to 0, 0, 0 here, not to the 65535 position that
    // use() sends, but keeps its id and stack position.
    m_protocolGame->sendQuickLoot(variant, position.isValid() ? position : nowhere, static_cast<uint16_t>(item->getId()),
                                  stackPosOf(*item));
}

// The scripts also pass a count; the list's own length is sent instead, since a count that
// differs from the ids behind it would make the server misread the message.
void Game::requestQuickLootBlackWhiteList(uint8_t filter, uint16_t /*size*/, const std::vector<uint16_t>& itemIds)
{
    if(canAct())
        m_protocolGame->requestQuickLootBlackWhiteList(filter, itemIds);
}

void Game::openContainerQuickLoot(uint8_t action, uint8_t category, const Position& position, uint16_t itemId,
                                  uint8_t stackPos, FlagByte useMainAsFallback)
{
    if(canAct())
        m_protocolGame->openContainerQuickLoot(action, category, position, itemId, stackPos, useMainAsFallback);
}

void Game::inspectionNormalObject(const Position& position)
{
    if(canAct())
        m_protocolGame->sendInspectionNormalObject(position);
}

void Game::inspectionObject(uint8_t kind, uint16_t id, uint8_t value)
{
    if(canAct())
        m_protocolGame->sendInspectionObject(kind, id, value);
}

void Game::sendGmTeleport(const Position& position)
{
    if(canAct())
        m_protocolGame->sendGmTeleport(position);
}
