// The client messages of items, containers and looking.
#include "client/game/game.h"
#include "client/protocol/clientmessage.h"
#include "client/protocol/protocolgame.h"

namespace {

namespace ClientOpcode {
constexpr uint8_t EquipItem = 0x77;
constexpr uint8_t Move = 0x78;
constexpr uint8_t UseItem = 0x82;
constexpr uint8_t UseItemWith = 0x83;
constexpr uint8_t UseOnCreature = 0x84;
constexpr uint8_t RotateItem = 0x85;
constexpr uint8_t CloseContainer = 0x87;
constexpr uint8_t UpContainer = 0x88;
constexpr uint8_t WrapItem = 0x8B;
constexpr uint8_t Look = 0x8C;
constexpr uint8_t LookCreature = 0x8D;
constexpr uint8_t RefreshContainer = 0xCA;
constexpr uint8_t BrowseField = 0xCB;
constexpr uint8_t SeekInContainer = 0xCC;
} // namespace ClientOpcode

using clientmessage::addPosition;
using clientmessage::addThingReference;
using clientmessage::withOpcode;

// Counts are two bytes wide with the feature, else one.
void addCount(OutputMessage& msg, uint16_t count)
{
    if(g_game.getFeature(Krv::GameCountU16))
        msg.addU16(count);
    else
        msg.addU8(static_cast<uint8_t>(count));
}

OutputMessagePtr thingMessage(uint8_t opcode, const Thing& thing)
{
    auto msg = withOpcode(opcode);
    addThingReference(*msg, thing);
    return msg;
}

OutputMessagePtr containerMessage(uint8_t opcode, uint8_t containerId)
{
    auto msg = withOpcode(opcode);
    msg->addU8(containerId);
    return msg;
}

} // namespace

void ProtocolGame::sendEquipItemWithCountOrSubType(uint16_t itemId, uint16_t countOrSubType)
{
    const auto msg = withOpcode(ClientOpcode::EquipItem);
    msg->addU16(itemId);
    addCount(*msg, countOrSubType);
    send(msg);
}

void ProtocolGame::sendEquipItemWithTier(uint16_t itemId, uint8_t tier)
{
    const auto msg = withOpcode(ClientOpcode::EquipItem);
    msg->addU16(itemId);
    msg->addU8(tier);
    send(msg);
}

void ProtocolGame::sendMove(const ThingPtr& thing, const Position& toPos, uint16_t count)
{
    if(!thing)
        return;
    const auto msg = thingMessage(ClientOpcode::Move, *thing);
    addPosition(*msg, toPos);
    addCount(*msg, count);
    send(msg);
}

void ProtocolGame::sendUseItem(const ThingPtr& thing, uint8_t containerIndex)
{
    if(!thing)
        return;
    const auto msg = thingMessage(ClientOpcode::UseItem, *thing);
    msg->addU8(containerIndex);
    send(msg);
}

void ProtocolGame::sendUseItemWith(const ThingPtr& item, const ThingPtr& target)
{
    if(!item || !target)
        return;
    const auto msg = thingMessage(ClientOpcode::UseItemWith, *item);
    addThingReference(*msg, *target);
    send(msg);
}

void ProtocolGame::sendUseOnCreature(const ThingPtr& item, uint32_t creatureId)
{
    if(!item)
        return;
    const auto msg = thingMessage(ClientOpcode::UseOnCreature, *item);
    msg->addU32(creatureId);
    send(msg);
}

void ProtocolGame::sendRotateItem(const ThingPtr& thing)
{
    if(thing)
        send(thingMessage(ClientOpcode::RotateItem, *thing));
}

void ProtocolGame::sendOnWrapItem(const ThingPtr& thing)
{
    if(thing)
        send(thingMessage(ClientOpcode::WrapItem, *thing));
}

void ProtocolGame::sendLook(const ThingPtr& thing)
{
    if(thing)
        send(thingMessage(ClientOpcode::Look, *thing));
}

void ProtocolGame::sendLookCreature(uint32_t creatureId)
{
    const auto msg = withOpcode(ClientOpcode::LookCreature);
    msg->addU32(creatureId);
    send(msg);
}

void ProtocolGame::sendCloseContainer(uint8_t containerId) { send(containerMessage(ClientOpcode::CloseContainer, containerId)); }

void ProtocolGame::sendUpContainer(uint8_t containerId) { send(containerMessage(ClientOpcode::UpContainer, containerId)); }

void ProtocolGame::sendRefreshContainer(uint8_t containerId)
{
    send(containerMessage(ClientOpcode::RefreshContainer, containerId));
}

void ProtocolGame::sendBrowseField(const Position& position)
{
    if(!g_game.getFeature(Krv::GameBrowseField))
        return;
    const auto msg = withOpcode(ClientOpcode::BrowseField);
    addPosition(*msg, position);
    send(msg);
}

void ProtocolGame::sendSeekInContainer(uint8_t containerId, uint16_t index)
{
    if(!g_game.getFeature(Krv::GameContainerPagination))
        return;
    const auto msg = containerMessage(ClientOpcode::SeekInContainer, containerId);
    msg->addU16(index);
    if(g_game.getFeature(Krv::GameContainerFilter))
        msg->addU8(0);
    send(msg);
}
