// The records of things that many server messages carry: positions, things, items, outfits,
// references to things on the map and paperdolls.
#include "client/game/attachedeffect.h"
#include "client/game/creature/creature.h"
#include "client/game/game.h"
#include "client/game/creature/paperdollmanager.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirefeatures.h"
#include "client/things/thingtypemanager.h"
#include "foundation/log/logger.h"
#include "foundation/text/exception.h"
#include "net/inputmessage.h"

namespace {

constexpr uint16_t NewCreature = 0x61;
constexpr uint16_t KnownCreature = 0x62;
constexpr uint16_t CreatureTurn = 0x63;
constexpr uint16_t MappedCreature = 0xFFFF;
constexpr uint16_t ExtraFieldsVersion = 1281;
constexpr uint16_t LongerContainerKindsVersion = 1332;
constexpr uint8_t KeepPriority = 255;

// The marker a container of that kind shows: thing 252 of the effects, on top of it.
constexpr uint16_t ContainerMarkerEffect = 252;
constexpr uint8_t ContainerMarkerDrawOrder = 5;

void attachContainerMarker(const ItemPtr& item)
{
    const AttachedEffectPtr marker = AttachedEffect::create(ContainerMarkerEffect, Krv::ThingCategoryEffect);
    if(!marker)
        return;
    marker->setOnTop(true);
    marker->setPermanent(true);
    marker->setDrawOrder(ContainerMarkerDrawOrder);
    item->attachEffect(marker);
}

// What a container says of itself; the client keeps only the marker of kind 4.
void readContainerData(InputMessage& msg, const ItemPtr& item)
{
    if(g_game.getFeature(wire::ContainerKinds)) {
        const bool longer = g_game.getClientVersion() >= LongerContainerKindsVersion;
        switch(msg.getU8()) {
            case 1:
            case 2:
            case 8: msg.getU32(); break;
            case 3:
                msg.getU32();
                msg.getU32();
                break;
            case 4: attachContainerMarker(item); break;
            case 9:
                msg.getU32();
                if(longer)
                    msg.getU32();
                break;
            case 11:
                msg.getU32();
                msg.getU32();
                if(longer)
                    msg.getU32();
                break;
            default: break;
        }
        return;
    }
    for(const auto feature : {wire::ContainerQuickLoot, wire::ContainerObtain}) {
        if(g_game.getFeature(feature) && msg.getU8() != 0)
            msg.getU32();
    }
}

// The outfit a podium shows, read past.
void skipPodiumData(InputMessage& msg)
{
    if(msg.getU16() != 0) {
        for(int i = 0; i < 5; ++i)
            msg.getU8();
    } else if(g_game.getFeature(wire::PodiumLookTypeEx))
        msg.getU16();
    if(msg.getU16() != 0) {
        for(int i = 0; i < 4; ++i)
            msg.getU8();
    }
    msg.getU8(); // direction
    msg.getU8(); // visibility
}

} // namespace

Position ProtocolGame::getPosition(const InputMessagePtr& msg)
{
    const uint16_t x = msg->getU16();
    const uint16_t y = msg->getU16();
    return {x, y, msg->getU8()};
}

ThingPtr ProtocolGame::getThing(const InputMessagePtr& msg)
{
    const uint16_t id = msg->getU16();
    if(id == 0)
        throw stdext::exception("ProtocolGame::getThing: invalid thing id");
    if(id == NewCreature || id == KnownCreature || id == CreatureTurn)
        return getCreature(msg, id);
    return getItem(msg, id);
}

ItemPtr ProtocolGame::getItem(const InputMessagePtr& msg, int id)
{
    if(id == 0)
        id = msg->getU16();
    const ItemPtr item = Item::create(id);
    if(!item || item->getId() == 0)
        throw stdext::exception("ProtocolGame::getItem: unable to create item with invalid id {}", id);
    const ThingType& type = *item->getThingType();
    const uint16_t version = g_game.getClientVersion();

    if(version < ExtraFieldsVersion && g_game.getFeature(wire::CreatureTypeAndMark))
        msg->getU8(); // mark
    if(type.isStackable() || type.isFluidContainer() || type.isSplash() || type.isChargeable()) {
        item->setCountOrSubType(g_game.getFeature(Krv::GameCountU16) ? msg->getU16() : msg->getU8());
        item->updatePatterns();
    }
    if(g_game.getFeature(wire::ItemAnimationPhase) && type.getAnimationPhases() > 1)
        msg->getU8();
    if(type.isContainer())
        readContainerData(*msg, item);
    if(g_game.getFeature(wire::ItemPodium) && type.isPodium())
        skipPodiumData(*msg);
    if(g_game.getFeature(wire::ItemTier) && type.getClassification() != 0)
        item->setTier(msg->getU8());
    if(g_game.getFeature(wire::ItemDuration) && (type.hasClockExpire() || type.hasExpire() || type.hasExpireStop())) {
        item->setDurationTime(msg->getU32());
        msg->getU8();
    }
    if(g_game.getFeature(wire::ItemCharges) && type.hasWearOut()) {
        item->setCharges(msg->getU32());
        msg->getU8();
    }
    if(g_game.getFeature(wire::ItemDecoKit) && type.hasAttribute(Krv::ThingAttrDecoKit))
        msg->getU16();
    if(g_game.getFeature(wire::ItemShader))
        item->setShader(msg->getString());
    if(g_game.getFeature(wire::ItemTooltip))
        item->setTooltip(msg->getString());
    return item;
}

Outfit ProtocolGame::getOutfit(const InputMessagePtr& msg, bool withMount)
{
    Outfit outfit;
    uint16_t lookType = g_game.getFeature(wire::LooktypeU16) ? msg->getU16() : msg->getU8();
    if(lookType != 0) {
        outfit.setCategory(Krv::ThingCategoryCreature);
        const uint8_t head = msg->getU8(), body = msg->getU8(), legs = msg->getU8(), feet = msg->getU8();
        const uint8_t addons = g_game.getFeature(Krv::GamePlayerAddons) ? msg->getU8() : 0;
        if(!g_things.isValidDatId(lookType, Krv::ThingCategoryCreature)) {
            g_logger.errorFormatted("invalid outfit looktype {}", lookType);
            lookType = 0;
        }
        outfit.setId(lookType);
        outfit.setHead(head);
        outfit.setBody(body);
        outfit.setLegs(legs);
        outfit.setFeet(feet);
        outfit.setAddons(addons);
    } else {
        uint16_t auxType = msg->getU16();
        if(auxType == 0) {
            outfit.setCategory(Krv::ThingCategoryEffect);
            outfit.setAuxId(Outfit::InvisibleEffect);
        } else {
            if(auxType >= g_things.getThingTypes(Krv::ThingCategoryItem).size()) {
                g_logger.errorFormatted("invalid outfit looktypeex {}", auxType);
                auxType = 0;
            }
            outfit.setCategory(Krv::ThingCategoryItem);
            outfit.setAuxId(auxType);
        }
    }
    if(!withMount)
        return outfit;
    if(g_game.getFeature(Krv::GamePlayerMounts)) {
        const uint16_t mount = msg->getU16();
        outfit.setMount(mount);
        if(g_game.getClientVersion() >= ExtraFieldsVersion && mount != 0) {
            for(int i = 0; i < 4; ++i)
                msg->getU8(); // the mount's colours
        }
    }
    if(g_game.getFeature(Krv::GameWingsAurasEffectsShader)) {
        outfit.setWings(msg->getU16());
        outfit.setAura(msg->getU16());
        outfit.setEffects(msg->getU16());
        outfit.setShader(msg->getString());
    }
    return outfit;
}

ThingPtr ProtocolGame::getMappedThing(const InputMessagePtr& msg)
{
    const uint16_t x = msg->getU16();
    if(x == MappedCreature) {
        const uint32_t id = msg->getU32();
        CreaturePtr creature = g_map.getCreatureById(id);
        if(!creature)
            g_logger.errorFormatted("ProtocolGame::getMappedThing: no creature with id {}", id);
        return creature;
    }
    const uint16_t y = msg->getU16();
    const Position pos(x, y, msg->getU8());
    const uint8_t stackPos = msg->getU8();
    ThingPtr thing = g_map.getThing(pos, stackPos);
    if(!thing)
        g_logger.errorFormatted("no thing at pos:({}, {}, {}), stackpos:{}", pos.x, pos.y, pos.z, stackPos);
    return thing;
}

PaperdollPtr ProtocolGame::getPaperdoll(const InputMessagePtr& msg)
{
    const uint16_t id = msg->getU16();
    const uint8_t priority = msg->getU8();
    const uint8_t color = msg->getU8();
    uint8_t parts[4];
    for(uint8_t& part : parts)
        part = msg->getU8();
    const std::string shader = msg->getString();

    const PaperdollPtr registered = g_paperdolls.getById(id);
    if(!registered)
        return nullptr;
    PaperdollPtr paperdoll = registered->clone();
    if(priority != KeepPriority)
        paperdoll->setPriority(priority);
    if(color != 0)
        paperdoll->setColor(color);
    if(parts[0] != 0)
        paperdoll->setHeadColor(parts[0]);
    if(parts[1] != 0)
        paperdoll->setBodyColor(parts[1]);
    if(parts[2] != 0)
        paperdoll->setLegsColor(parts[2]);
    if(parts[3] != 0)
        paperdoll->setFeetColor(parts[3]);
    if(!shader.empty())
        paperdoll->setShader(shader);
    return paperdoll;
}
