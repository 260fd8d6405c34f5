// The creature record: a turn, a known creature's new state, or a creature the client meets
// (found again, the local player, or made). Every byte is read whatever the lookups found, so
// that the message stays aligned; values for a creature that does not exist are dropped.
#include <algorithm>
#include <vector>

#include "client/game/attachedeffectmanager.h"
#include "client/game/creature/creature.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirefeatures.h"
#include "foundation/log/logger.h"
#include "foundation/text/exception.h"
#include "net/inputmessage.h"

namespace {

constexpr int NewCreature = 0x61;
constexpr int KnownCreature = 0x62;
constexpr int CreatureTurn = 0x63;
constexpr uint16_t PassableByteVersion = 854;
constexpr uint16_t CreatureTypeVersion = 910;
constexpr uint16_t TurnPassableVersion = 953;
constexpr uint16_t ExtraFieldsVersion = 1281;
constexpr uint8_t HiddenMark = 255;

enum CreatureType : uint8_t
{
    PlayerType = 0,
    MonsterType = 1,
    NpcType = 2,
    OwnSummonType = 3,
    OtherSummonType = 4,
    LastCreatureType = 5
};

// Before creature types were sent, the id range told the kind.
uint8_t typeFromId(uint32_t id)
{
    if(id < 0x10000000)
        return NpcType;
    if(id < 0x40000000)
        return PlayerType;
    if(id < 0x80000000)
        return MonsterType;
    return NpcType;
}

CreaturePtr makeCreature(uint8_t type)
{
    switch(type) {
        case PlayerType: return std::make_shared<Player>();
        case NpcType: return std::make_shared<Npc>();
        default: return std::make_shared<Monster>();
    }
}

std::vector<CreatureIcon> readIcons(InputMessage& msg)
{
    std::vector<CreatureIcon> icons(msg.getU8());
    for(CreatureIcon& icon : icons) {
        icon.icon = msg.getU8();
        icon.category = msg.getU8();
        icon.count = msg.getU16();
    }
    return icons;
}

void applyIcons(const std::vector<CreatureIcon>& icons, const CreaturePtr& creature, uint32_t creatureId)
{
    if(creature)
        creature->setIcons(icons);
    else
        g_logger.debugFormatted("ProtocolGame::addCreatureIcon: could not get creature with id {}", creatureId);
}

// The server's effects replace the temporary ones; permanent ones stay and are not doubled.
void applyAttachedEffects(const CreaturePtr& creature, const std::vector<uint16_t>& ids)
{
    creature->clearTemporaryAttachedEffects();
    std::vector<uint16_t> attached;
    for(const AttachedEffectPtr& effect : creature->getAttachedEffects())
        attached.push_back(effect->getId());
    for(const uint16_t id : ids) {
        if(std::find(attached.begin(), attached.end(), id) != attached.end())
            continue;
        if(const AttachedEffectPtr effect = g_attachedEffects.getById(id)) {
            effect->setPermanent(false);
            creature->attachEffect(effect);
            attached.push_back(id);
        }
    }
}

} // namespace

uint32_t ProtocolGame::localPlayerId() const { return m_localPlayer ? m_localPlayer->getId() : 0; }

void ProtocolGame::addCreatureIcon(const InputMessagePtr& msg, uint32_t creatureId)
{
    applyIcons(readIcons(*msg), g_map.getCreatureById(creatureId), creatureId);
}

CreaturePtr ProtocolGame::getCreature(const InputMessagePtr& msg, int type)
{
    if(type == 0)
        type = msg->getU16();

    if(type == CreatureTurn) {
        const uint32_t id = msg->getU32();
        const auto direction = static_cast<Krv::Direction>(msg->getU8());
        const bool hasPassable = g_game.getClientVersion() >= TurnPassableVersion;
        const bool unpassable = hasPassable && msg->getU8() != 0;
        CreaturePtr creature = g_map.getCreatureById(id);
        if(!creature) {
            g_logger.error("ProtocolGame::getCreature: invalid creature");
            return nullptr;
        }
        creature->turnTo(direction);
        if(hasPassable)
            creature->setPassable(!unpassable);
        return creature;
    }
    if(type != NewCreature && type != KnownCreature)
        throw stdext::exception("ProtocolGame::getCreature: invalid creature opcode");

    CreaturePtr creature;
    uint32_t id = 0;
    if(type == KnownCreature) {
        id = msg->getU32();
        creature = g_map.getCreatureById(id);
        if(!creature)
            g_logger.error("ProtocolGame::getCreature: server said that a creature is known, but it's not");
    } else
        creature = readNewCreatureHead(msg, id);
    readCreatureBody(msg, creature, id, type == NewCreature);
    return creature;
}

CreaturePtr ProtocolGame::readNewCreatureHead(const InputMessagePtr& msg, uint32_t& id)
{
    const uint32_t removeId = msg->getU32();
    id = msg->getU32();
    const uint16_t version = g_game.getClientVersion();
    uint8_t type = version >= CreatureTypeVersion ? msg->getU8() : typeFromId(id);
    uint32_t masterId = 0;
    if(version >= ExtraFieldsVersion && type == OwnSummonType) {
        masterId = msg->getU32();
        if(masterId != localPlayerId())
            type = OtherSummonType;
    }
    const std::string name = g_game.formatCreatureName(msg->getString());
    // The creation and the name fire events whose handlers may end the session.
    const uint32_t session = g_game.getSessionSerial();

    CreaturePtr creature;
    if(removeId == id)
        creature = g_map.getCreatureById(id);
    else {
        g_map.removeCreatureById(removeId);
        stopIfSessionEnded(session);
    }

    if(!creature && m_localPlayer &&
       (id == m_localPlayer->getId() ||
        (m_localPlayer->getId() == 0 && type == PlayerType && name == m_localPlayer->getName())))
        creature = m_localPlayer;
    else if(!creature && type > LastCreatureType)
        g_logger.error("ProtocolGame::getCreature: creature type is invalid");
    else if(!creature) {
        creature = makeCreature(type);
        creature->onCreate();
        stopIfSessionEnded(session);
    }
    if(creature) {
        creature->setId(id);
        creature->setName(name);
        stopIfSessionEnded(session);
        creature->setMasterId(masterId);
        // A creature it forgets or replaces lets go of its widgets, whose handlers run.
        g_map.addCreature(creature);
        stopIfSessionEnded(session);
    }
    return creature;
}

void ProtocolGame::readCreatureBody(const InputMessagePtr& msg, const CreaturePtr& creature, uint32_t creatureId,
                                    bool isNew)
{
    const uint16_t version = g_game.getClientVersion();
    const uint8_t health = msg->getU8();
    const auto direction = static_cast<Krv::Direction>(msg->getU8());
    const Outfit outfit = getOutfit(msg, true);
    const Light light{msg->getU8(), msg->getU8()};
    const uint16_t speed = msg->getU16();
    // The icons belong to the record's creature: a record that names none (an invalid type) drops
    // them, even when another creature is known by its id.
    if(version >= ExtraFieldsVersion)
        applyIcons(readIcons(*msg), creature, creatureId);
    const uint8_t skull = msg->getU8();
    const uint8_t shield = msg->getU8();
    const uint8_t emblem = g_game.getFeature(wire::CreatureEmblems) && isNew ? msg->getU8() : 0;
    uint8_t type = g_game.getFeature(wire::CreatureTypeAndMark) ? msg->getU8() : 0;
    uint32_t masterId = 0;
    if(version >= ExtraFieldsVersion && type == OwnSummonType) {
        masterId = msg->getU32();
        if(masterId != localPlayerId())
            type = OtherSummonType;
    }
    if(version >= ExtraFieldsVersion && type == PlayerType) {
        const uint8_t vocation = msg->getU8();
        if(creature)
            creature->setVocation(vocation);
    }
    const uint8_t icon = g_game.getFeature(wire::CreatureIcons) ? msg->getU8() : 0;
    if(g_game.getFeature(wire::CreatureTypeAndMark)) {
        const uint8_t mark = msg->getU8();
        if(creature && mark == HiddenMark)
            creature->hideStaticSquare();
        else if(creature)
            creature->showStaticSquare(Color::from8bit(mark, 1.0f));
        if(version < ExtraFieldsVersion)
            msg->getU16();
    }
    if(version >= ExtraFieldsVersion)
        msg->getU8();
    const bool unpassable = version < PassableByteVersion || msg->getU8() != 0;
    if(g_game.getFeature(wire::CreaturePaperdolls)) {
        const uint8_t count = msg->getU8();
        for(uint8_t i = 0; i < count; ++i) {
            const PaperdollPtr paperdoll = getPaperdoll(msg);
            // A creature described again carries its paperdolls already: one of each id, as the
            // attach message keeps it, so layers never pile up while it comes and goes.
            if(creature && paperdoll && !creature->hasPaperdoll(paperdoll->getId()))
                creature->attachPaperdoll(paperdoll);
        }
    }
    const std::string shader = g_game.getFeature(wire::CreatureShader) ? msg->getString() : std::string();
    std::vector<uint16_t> effects;
    if(g_game.getFeature(wire::CreatureAttachedEffects)) {
        effects.resize(msg->getU8());
        for(uint16_t& effect : effects)
            effect = msg->getU16();
    }
    if(!creature)
        return;

    // Each change event's handler may end the session, which stops the record there.
    const uint32_t session = g_game.getSessionSerial();
    creature->setHealthPercent(health);
    stopIfSessionEnded(session);
    creature->turnTo(direction);
    creature->setOutfit(outfit);
    stopIfSessionEnded(session);
    creature->setSpeed(speed);
    stopIfSessionEnded(session);
    creature->setSkull(skull);
    stopIfSessionEnded(session);
    creature->setShield(shield);
    stopIfSessionEnded(session);
    creature->setPassable(!unpassable);
    creature->setLight(light);
    creature->setMasterId(masterId);
    creature->setShader(shader);
    applyAttachedEffects(creature, effects);
    if(emblem != 0) {
        creature->setEmblem(emblem);
        stopIfSessionEnded(session);
    }
    if(type != 0) {
        creature->setType(type);
        stopIfSessionEnded(session);
    }
    if(icon != 0)
        creature->setIcon(icon);
    // The player's own record has reached the client: from now on it is on the map.
    if(creature == m_localPlayer)
        m_localPlayer->setKnown(true);
}
