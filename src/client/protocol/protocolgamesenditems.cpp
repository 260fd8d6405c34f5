// The client messages of items, containers, looking and inspecting.
#include "client/game/game.h"
#include "client/protocol/clientmessage.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"

namespace {

namespace ClientOpcode {
constexpr uint8_t GmTeleport = 0x73;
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
constexpr uint8_t Inspection = 0xCD;
constexpr uint8_t MountStatus = 0xD4;
constexpr uint8_t RequestItemInfo = 0xF3;
} // namespace ClientOpcode

using clientmessage::addPosition;
using clientmessage::addThingReference;
using clientmessage::withNumber;
using clientmessage::withOpcode;

// Counts are two bytes wide with the feature, else one.
void addCount(OutputMessage& msg, uint16_t count)
{
    // The feature is looked up on each call, so a change made by parseFeatures applies from the
    // next message on.
    clientmessage::addCountField(msg, count, g_game.getFeature(Krv::GameCountU16));
}

// Common start of the messages about one thing: the opcode, then the reference to the thing. It
// takes a reference, so callers holding a ThingPtr must test it for null before they dereference
// it.
OutputMessagePtr thingMessage(uint8_t opcode, const Thing& thing)
{
    auto msg = withOpcode(opcode);
    addThingReference(*msg, thing);
    return msg;
}

} // namespace

// Shares its opcode with sendEquipItemWithTier. The two differ in what follows the item id: here a
// count or subtype whose width depends on GameCountU16. Nothing in the message marks which form
// was used, so the caller has to pick the one the server expects.
void ProtocolGame::sendEquipItemWithCountOrSubType(uint16_t itemId, uint16_t countOrSubType)
{
    const auto msg = withOpcode(ClientOpcode::EquipItem);
    msg->addU16(itemId);
    addCount(*msg, countOrSubType);
    send(msg);
}

// The tier is one byte whatever GameCountU16 says, so it must not go through addCount.
void ProtocolGame::sendEquipItemWithTier(uint16_t itemId, uint8_t tier)
{
    const auto msg = withOpcode(ClientOpcode::EquipItem);
    msg->addU16(itemId);
    msg->addU8(tier);
    send(msg);
}

// The thing's reference says where it is now and toPos where it should go; the count follows both.
// A null thing sends nothing and logs nothing.
void ProtocolGame::sendMove(const ThingPtr& thing, const Position& toPos, uint16_t count)
{
    if(!thing)
        return;
    const auto msg = thingMessage(ClientOpcode::Move, *thing);
    addPosition(*msg, toPos);
    addCount(*msg, count);
    send(msg);
}

// The thing is given by its parts (position, item id, stack position) instead of a ThingPtr, so
// there is no null case. The container index follows the reference.
void ProtocolGame::sendUseItem(const Position& position, uint16_t itemId, uint8_t stackPos, uint8_t containerIndex)
{
    const auto msg = withOpcode(ClientOpcode::UseItem);
    addThingReference(*msg, position, itemId, stackPos);
    msg->addU8(containerIndex);
    send(msg);
}

// Two references of the same form follow each other, first the item used, then its target. Only
// their order tells them apart, so swapping them would exchange the two roles.
void ProtocolGame::sendUseItemWith(const Position& fromPos, uint16_t itemId, uint8_t fromStackPos, const Position& toPos,
                                   uint16_t toThingId, uint8_t toStackPos)
{
    const auto msg = withOpcode(ClientOpcode::UseItemWith);
    addThingReference(*msg, fromPos, itemId, fromStackPos);
    addThingReference(*msg, toPos, toThingId, toStackPos);
    send(msg);
}

// The target is named by its 32-bit creature id, where sendUseItemWith writes a second position,
// id and stack position.
void ProtocolGame::sendUseOnCreature(const Position& position, uint16_t itemId, uint8_t stackPos, uint32_t creatureId)
{
    const auto msg = withOpcode(ClientOpcode::UseOnCreature);
    addThingReference(*msg, position, itemId, stackPos);
    msg->addU32(creatureId);
    send(msg);
}

// A null thing is skipped silently, as in the wrap and look requests below.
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

// A creature is looked at by id alone, with an opcode of its own, so no position or stack position
// is needed.
void ProtocolGame::sendLookCreature(uint32_t creatureId)
{
    const auto msg = withOpcode(ClientOpcode::LookCreature);
    msg->addU32(creatureId);
    send(msg);
}

void ProtocolGame::sendCloseContainer(uint8_t containerId) { send(withNumber(ClientOpcode::CloseContainer, containerId)); }

void ProtocolGame::sendUpContainer(uint8_t containerId) { send(withNumber(ClientOpcode::UpContainer, containerId)); }

void ProtocolGame::sendRefreshContainer(uint8_t containerId)
{
    send(withNumber(ClientOpcode::RefreshContainer, containerId));
}

// Without the feature the request is dropped without a log line, so the caller gets no sign that
// nothing was sent.
void ProtocolGame::sendBrowseField(const Position& position)
{
    if(!g_game.getFeature(Krv::GameBrowseField))
        return;
    const auto msg = withOpcode(ClientOpcode::BrowseField);
    addPosition(*msg, position);
    send(msg);
}

// The index is two bytes wide. Container 2 at index 40 gives the opcode, 2 and 40, plus a closing
// zero byte if GameContainerFilter is on.
void ProtocolGame::sendSeekInContainer(uint8_t containerId, uint16_t index)
{
    if(!g_game.getFeature(Krv::GameContainerPagination))
        return;
    const auto msg = withNumber(ClientOpcode::SeekInContainer, containerId);
    msg->addU16(index);
    // The filter byte is tied to its own feature, separate from pagination. It must be left out
    // when that feature is off, or the message would be one byte longer than the other side
    // expects.
    if(g_game.getFeature(Krv::GameContainerFilter))
        msg->addU8(0);
    send(msg);
}

// The subtype is written before the item id, the reverse of the parameter order. Keep the writes
// as they are when touching the signature.
void ProtocolGame::sendRequestItemInfo(uint16_t itemId, uint8_t subType, uint8_t value)
{
    const auto msg = withOpcode(ClientOpcode::RequestItemInfo);
    msg->addU8(subType);
    msg->addU16(itemId);
    msg->addU8(value);
    send(msg);
}

// Unlike the browse and seek requests, a missing feature is logged as an error here before the
// call returns.
void ProtocolGame::sendMountStatus(bool mounted)
{
    if(!g_game.getFeature(Krv::GamePlayerMounts)) {
        g_logger.error("ProtocolGame::sendMountStatus does not support the current protocol.");
        return;
    }
    const auto msg = withOpcode(ClientOpcode::MountStatus);
    msg->addU8(mounted ? 1 : 0);
    send(msg);
}

// Kind 0 of the inspection message, the form that carries a position. The other kinds share the
// opcode and go through sendInspectionObject.
void ProtocolGame::sendInspectionNormalObject(const Position& position)
{
    const auto msg = withOpcode(ClientOpcode::Inspection);
    msg->addU8(0);
    addPosition(*msg, position);
    send(msg);
}

// Accepts kinds 1, 3 and 4, whose message is the kind, a two-byte id and one more byte. Kind 0 is
// turned away because its message has a position instead of an id; any other kind, such as 2, is
// dropped as well.
void ProtocolGame::sendInspectionObject(uint8_t kind, uint16_t id, uint8_t value)
{
    // Only the kinds that name an object by id.
    if(kind != 1 && kind != 3 && kind != 4)
        return;
    const auto msg = withOpcode(ClientOpcode::Inspection);
    msg->addU8(kind);
    msg->addU16(id);
    msg->addU8(value);
    send(msg);
}

void ProtocolGame::sendGmTeleport(const Position& position)
{
    const auto msg = withOpcode(ClientOpcode::GmTeleport);
    addPosition(*msg, position);
    send(msg);
}
