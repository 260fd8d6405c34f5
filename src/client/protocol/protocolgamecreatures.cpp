// Messages that move creatures the map holds, update their records and dress them in paperdolls.
#include "client/game/creature/creature.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"
#include "net/inputmessage.h"

namespace {

enum CreatureDataKind : uint8_t
{
    FullRecord = 0,
    FirstVocationKind = 11,
    LastVocationKind = 13,
    Icons = 14
};

} // namespace

// Taken off its tile and put on the new one: a step to a neighbouring tile then shows as a walk.
void ProtocolGame::parseCreatureMove(const InputMessagePtr& msg)
{
    const ThingPtr thing = getMappedThing(msg);
    const Position newPos = getPosition(msg);
    if(!thing || !thing->isCreature()) {
        g_logger.error("ProtocolGame::parseCreatureMove: no creature found to move");
        return;
    }
    // The removal runs the tile's handlers: one that ends the session gets nothing put back.
    const uint32_t session = g_game.getSessionSerial();
    if(!g_map.removeThing(thing)) {
        g_logger.error("ProtocolGame::parseCreatureMove: unable to remove creature");
        return;
    }
    stopIfSessionEnded(session);
    const auto creature = std::static_pointer_cast<Creature>(thing);
    creature->allowAppearWalk();
    g_map.addThing(creature, newPos, -1);
}

void ProtocolGame::parseCreatureData(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    const uint8_t kind = msg->getU8();
    const CreaturePtr creature = g_map.getCreatureById(id);
    if(!creature)
        g_logger.debugFormatted("ProtocolGame::parseCreatureData: could not get creature with id {}", id);
    if(kind == FullRecord)
        getCreature(msg);
    else if(kind >= FirstVocationKind && kind <= LastVocationKind) {
        const uint8_t vocation = msg->getU8();
        if(creature)
            creature->setVocation(vocation);
    } else if(kind == Icons)
        addCreatureIcon(msg, id);
}

void ProtocolGame::parseAttachPaperdoll(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    const PaperdollPtr paperdoll = getPaperdoll(msg);
    const CreaturePtr creature = g_map.getCreatureById(id);
    if(!creature) {
        g_logger.errorFormatted("could not get creature with id {}", id);
        return;
    }
    if(paperdoll && !creature->hasPaperdoll(paperdoll->getId()))
        creature->attachPaperdoll(paperdoll);
}

void ProtocolGame::parseDetachPaperdoll(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    const bool byPriority = msg->getU8() != 0;
    const uint16_t value = msg->getU16();
    const CreaturePtr creature = g_map.getCreatureById(id);
    if(!creature) {
        g_logger.errorFormatted("could not get creature with id {}", id);
        return;
    }
    if(byPriority)
        creature->detachPaperdoll(uint8_t(value & 0xFF));
    else
        creature->detachPaperdollById(value);
}
