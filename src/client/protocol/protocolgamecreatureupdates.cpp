// Messages that change one property of a creature the map knows. Each reads its fields first;
// for a creature the map does not know it logs (at debug level) and changes nothing.
#include "client/game/attachedeffectmanager.h"
#include "client/game/creature/creature.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"
#include "net/inputmessage.h"

namespace {

// From this client version the speed message carries the base speed ahead of the current speed; a
// 1058 client reads the current speed alone.
constexpr uint16_t BaseSpeedVersion = 1059;
// From this client version a type byte stands before the colour in the mark message that
// parseCreaturesMark reads.
constexpr uint16_t MarkTypeVersion = 1076;

// Only the types handled apart have a name here: a type of 1, or of 3 and up, ends as a timed
// square.
enum MarkType : uint8_t
{
    NoMarks = 0,
    StaticSquare = 2
};

// The handler's name serves the log text alone. The result may be null, so a caller tests it
// before use, and it must still take its remaining fields off the message when it is.
CreaturePtr findCreature(uint32_t id, const char* handler)
{
    CreaturePtr creature = g_map.getCreatureById(id);
    if(!creature)
        g_logger.debugFormatted("ProtocolGame::{}: could not get creature with id {}", handler, id);
    return creature;
}

} // namespace

void ProtocolGame::parseAttachedEffect(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    const uint16_t effectId = msg->getU16();
    if(const CreaturePtr creature = findCreature(id, "parseAttachedEffect")) {
        // An effect id the manager does not know is passed over without a log line; the creature
        // stays as it was.
        if(const AttachedEffectPtr effect = g_attachedEffects.getById(effectId))
            creature->attachEffect(effect);
    }
}

void ProtocolGame::parseDetachEffect(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    const uint16_t effectId = msg->getU16();
    if(const CreaturePtr creature = findCreature(id, "parseDetachEffect"))
        creature->detachEffectById(effectId);
}

void ProtocolGame::parseCreatureShader(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    const std::string shader = msg->getString();
    if(const CreaturePtr creature = findCreature(id, "parseCreatureShader"))
        creature->setShader(shader);
}

void ProtocolGame::parseCreatureTyping(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    const bool typing = msg->getU8() != 0;
    if(const CreaturePtr creature = findCreature(id, "parseCreatureTyping"))
        creature->setTyping(typing);
}

void ProtocolGame::parseCreatureMark(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    const uint8_t color = msg->getU8();
    if(const CreaturePtr creature = findCreature(id, "parseCreatureMark"))
        creature->addTimedSquare(color);
}

void ProtocolGame::parseCreatureHealth(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    const uint8_t health = msg->getU8();
    if(const CreaturePtr creature = findCreature(id, "parseCreatureHealth"))
        creature->setHealthPercent(health);
}

void ProtocolGame::parseCreatureLight(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    // The braces matter: they fix the order of the two reads from left to right, so the first byte
    // fills the first member. As arguments in parentheses the reads could run in either order.
    const Light light{msg->getU8(), msg->getU8()};
    if(const CreaturePtr creature = findCreature(id, "parseCreatureLight"))
        creature->setLight(light);
}

void ProtocolGame::parseCreatureOutfit(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    // Read whether or not the creature turns out to be known, since the message behind this one
    // starts where the outfit ends.
    const Outfit outfit = getOutfit(msg, true);
    if(const CreaturePtr creature = findCreature(id, "parseCreatureOutfit"))
        creature->setOutfit(outfit);
}

void ProtocolGame::parseCreatureSpeed(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    // Zero doubles as "not sent": a client below 1059 gets it without touching the message.
    const uint16_t baseSpeed = g_game.getClientVersion() >= BaseSpeedVersion ? msg->getU16() : 0;
    const uint16_t speed = msg->getU16();
    if(const CreaturePtr creature = findCreature(id, "parseCreatureSpeed")) {
        // Taken before the speed is set, because setting it may end the session; the check after
        // it then stops the message before the base speed is applied.
        const uint32_t session = g_game.getSessionSerial();
        creature->setSpeed(speed);
        stopIfSessionEnded(session);
        // A base speed of 0, sent or assumed, leaves the creature's present one in place.
        if(baseSpeed != 0)
            creature->setBaseSpeed(baseSpeed);
    }
}

void ProtocolGame::parseCreatureSkulls(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    const uint8_t skull = msg->getU8();
    if(const CreaturePtr creature = findCreature(id, "parseCreatureSkulls"))
        creature->setSkull(skull);
}

void ProtocolGame::parseCreatureShields(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    const uint8_t shield = msg->getU8();
    if(const CreaturePtr creature = findCreature(id, "parseCreatureShields"))
        creature->setShield(shield);
}

void ProtocolGame::parseCreatureUnpass(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    // The wire flag is the inverse of the creature's: a byte of 1 blocks the way and becomes
    // setPassable(false).
    const bool unpassable = msg->getU8() != 0;
    if(const CreaturePtr creature = findCreature(id, "parseCreatureUnpass"))
        creature->setPassable(!unpassable);
}

void ProtocolGame::parseCreaturesMark(const InputMessagePtr& msg)
{
    // Looked up with fields still unread, unlike in the other handlers, so both layouts below read
    // on before they test the creature.
    const CreaturePtr creature = findCreature(msg->getU32(), "parseCreaturesMark");
    // The older layout is id and colour: for a 1075 client the byte after the id is the colour of
    // a timed square, for a 1076 client it is the type.
    if(g_game.getClientVersion() < MarkTypeVersion) {
        const uint8_t color = msg->getU8();
        if(creature)
            creature->addTimedSquare(color);
        return;
    }
    const uint8_t type = msg->getU8();
    const uint8_t color = msg->getU8();
    if(!creature)
        return;
    // The colour is read but not used for this type. A static square turns colour 0 into 1, and
    // its square stays apart from the timed one: clearing the marks takes both calls.
    if(type == NoMarks) {
        creature->hideStaticSquare();
        creature->hideTimedSquare();
    } else if(type == StaticSquare)
        creature->showStaticSquare(Color::from8bit(color != 0 ? color : 1, 1.0f));
    else
        creature->addTimedSquare(color);
}

void ProtocolGame::parsePlayerHelpers(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    const uint16_t helpers = msg->getU16();
    // The creature only decides whether the count is passed on; the game is given the number
    // without the id.
    if(findCreature(id, "parsePlayerHelpers"))
        g_game.processPlayerHelpers(helpers);
}

void ProtocolGame::parseCreatureType(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    const uint8_t type = msg->getU8();
    if(const CreaturePtr creature = findCreature(id, "parseCreatureType"))
        creature->setType(type);
}
