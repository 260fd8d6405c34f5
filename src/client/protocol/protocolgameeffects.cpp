// The magic-effect and missile messages: effects on a tile (and their early removal), missiles
// between two tiles, and from protocol version 1203 a list that carries both and the sounds the
// server plays at the message's position.
#include "client/game/effect.h"
#include "client/game/game.h"
#include "client/game/missile.h"
#include "client/map/map.h"
#include "client/protocol/mapstep.h"
#include "client/protocol/protocolgame.h"
#include "client/sound/gamesounds.h"
#include "client/things/thingtypemanager.h"
#include "client/things/tile/tile.h"
#include "foundation/log/logger.h"
#include "net/inputmessage.h"

namespace {

// Compared with the protocol version, while the id shift below goes by the client version.
constexpr uint16_t EffectListVersion = 1203;
// Up to and including this client version, effect ids on the wire count from 0.
constexpr uint16_t EffectIdsFromZeroVersion = 750;
constexpr auto MagicEffectU16 = Krv::GameFeature(16);
constexpr auto DistanceMissileU16 = Krv::GameFeature(77);
// Sets the width of ids in the list and also in parseRemoveMagicEffect; the single-effect layout
// goes by MagicEffectU16.
constexpr auto EffectListU16 = Krv::GameFeature(105);
constexpr auto EffectSourceKinds = Krv::GameFeature(132);

// Entries carry no length of their own, so each case has to read exactly the fields of its kind
// for the next kind byte to be found.
enum EffectEntry : uint8_t
{
    EndOfList = 0,
    EffectDelay = 1,
    EffectDelta = 2,
    MagicEffect = 3,
    MissileFromHere = 4,
    MissileToHere = 5,
    PositionalSound = 6,
    SecondarySound = 7
};

// Slot 0 is refused, and so is an id past the end: with 100 types, 1 to 99 pass. An empty list
// lets nothing through.
bool isValidId(uint16_t id, Krv::ThingCategory category)
{
    return id >= 1 && id < g_things.getThingTypes(category).size();
}

// The id is checked before anything is created, and the source kind is set before the map gets the
// effect.
void addEffect(uint16_t id, uint8_t sourceKind, const Position& pos)
{
    if(!isValidId(id, Krv::ThingCategoryEffect)) {
        g_logger.errorFormatted("invalid effect id {}", id);
        return;
    }
    const EffectPtr effect = Effect::create(id);
    effect->setSourceKind(sourceKind);
    g_map.addThing(effect, pos, -1);
}

// The path and the tile that holds the missile are separate: one flying from another tile to the
// message's position is still added at that position.
void addMissile(uint16_t id, uint8_t sourceKind, const Position& from, const Position& to, const Position& mapPos)
{
    if(!isValidId(id, Krv::ThingCategoryMissile)) {
        g_logger.errorFormatted("invalid missile id {}", id);
        return;
    }
    const MissilePtr missile = std::make_shared<Missile>();
    missile->setId(id);
    missile->setSourceKind(sourceKind);
    missile->setPath(from, to);
    g_map.addThing(missile, mapPos, -1);
}

} // namespace

void ProtocolGame::parseMagicEffect(const InputMessagePtr& msg)
{
    const Position pos = getPosition(msg);
    if(g_game.getProtocolVersion() < EffectListVersion) {
        uint16_t id = g_game.getFeature(MagicEffectU16) ? msg->getU16() : msg->getU8();
        // Wire id 0 becomes 1, the first valid one. A 16-bit 65535 would wrap to 0, which
        // addEffect refuses.
        if(g_game.getClientVersion() <= EffectIdsFromZeroVersion)
            ++id;
        addEffect(id, 0, pos);
        return;
    }

    // Each call takes bytes off the message, so the calls must follow the wire order. The source
    // kind takes none without its feature and is then 0.
    const auto readId = [&] { return g_game.getFeature(EffectListU16) ? msg->getU16() : uint16_t(msg->getU8()); };
    const auto readSourceKind = [&] { return g_game.getFeature(EffectSourceKinds) ? msg->getU8() : uint8_t(0); };
    for(uint8_t entry = msg->getU8(); entry != EndOfList; entry = msg->getU8()) {
        switch(entry) {
            // The byte is read only to reach the next entry: effects and missiles of the list are
            // added at once, without a delay.
            case EffectDelay:
            case EffectDelta: msg->getU8(); break;
            case MagicEffect: {
                // Read in a statement of its own, because C++ leaves the order of argument
                // evaluation open and the source kind could otherwise be read first.
                const uint16_t id = readId();
                addEffect(id, readSourceKind(), pos);
                break;
            }
            case MissileFromHere:
            case MissileToHere: {
                const uint16_t id = readId();
                // The byte is taken as signed: 255 becomes -1, so from x 100 the other end lies at
                // x 99.
                const auto dx = int8_t(msg->getU8());
                const auto dy = int8_t(msg->getU8());
                // For a missile the source kind comes after the offsets, not straight after the
                // id.
                const uint8_t sourceKind = readSourceKind();
                // The signed tile offset of the missile's other end.
                const Position other = stepWithinMap(pos, dx, dy, "ProtocolGame::parseMagicEffect");
                // An unknown missile is skipped like an unknown effect: its fields are read
                // whatever the id, so the rest of the list and the messages behind it stay aligned.
                if(entry == MissileFromHere)
                    addMissile(id, sourceKind, pos, other, pos);
                else
                    addMissile(id, sourceKind, other, pos, pos);
                break;
            }
            case PositionalSound: {
                // Kept out of the call below for the same reason as the ids: the source must leave
                // the message before the 16-bit value.
                const uint8_t source = msg->getU8();
                g_gameSounds.playProtocolSound(source, msg->getU16(), pos);
                break;
            }
            case SecondarySound: {
                const uint8_t unused = msg->getU8();
                const uint8_t source = msg->getU8();
                g_gameSounds.playProtocolSecondarySound(unused, source, msg->getU16(), pos);
                break;
            }
            default: break;
        }
    }
}

void ProtocolGame::parseDistanceMissile(const InputMessagePtr& msg)
{
    const Position from = getPosition(msg);
    const Position to = getPosition(msg);
    const uint16_t id = g_game.getFeature(DistanceMissileU16) ? msg->getU16() : msg->getU8();
    // Here both ends are full positions, and the missile is held by the tile it starts from.
    addMissile(id, 0, from, to, from);
}

void ProtocolGame::parseRemoveMagicEffect(const InputMessagePtr& msg)
{
    const Position pos = getPosition(msg);
    const uint16_t id = g_game.getFeature(EffectListU16) ? msg->getU16() : msg->getU8();
    // All fields are read by now, so returning early costs the next message nothing.
    if(!isValidId(id, Krv::ThingCategoryEffect)) {
        g_logger.warningFormatted("[ProtocolGame::parseRemoveMagicEffect] - Invalid effectId type {}", id);
        return;
    }
    // An effect that already ended, or a tile out of sight, leaves nothing to remove.
    if(const TilePtr& tile = g_map.getTile(pos)) {
        // One message removes one effect at most, even if the tile holds several with this id.
        if(const EffectPtr effect = tile->getEffect(id))
            g_map.removeThing(effect);
    }
}
