// The magic-effect message: effects on a tile, and from protocol version 1203 a list that also
// carries missiles and the sounds the server plays at the message's position.
#include "client/game/effect.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/sound/gamesounds.h"
#include "client/things/thingtypemanager.h"
#include "foundation/log/logger.h"
#include "net/inputmessage.h"

namespace {

constexpr uint16_t EffectListVersion = 1203;
constexpr auto MagicEffectU16 = Krv::GameFeature(16);
constexpr auto EffectListU16 = Krv::GameFeature(105);
constexpr auto EffectSourceKinds = Krv::GameFeature(132);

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

bool isValidId(uint16_t id, Krv::ThingCategory category)
{
    return id >= 1 && id < g_things.getThingTypes(category).size();
}

Position readPosition(InputMessage& msg)
{
    const uint16_t x = msg.getU16();
    const uint16_t y = msg.getU16();
    return {x, y, msg.getU8()};
}

void addEffect(uint16_t id, const Position& pos)
{
    if(!isValidId(id, Krv::ThingCategoryEffect)) {
        g_logger.errorFormatted("invalid effect id {}", id);
        return;
    }
    g_map.addThing(Effect::create(id), pos, -1);
}

} // namespace

void ProtocolGame::parseMagicEffect(const InputMessagePtr& msg)
{
    const Position pos = readPosition(*msg);
    if(g_game.getProtocolVersion() < EffectListVersion) {
        uint16_t id = g_game.getFeature(MagicEffectU16) ? msg->getU16() : msg->getU8();
        if(g_game.getClientVersion() <= 750)
            ++id;
        addEffect(id, pos);
        return;
    }

    const auto readId = [&] { return g_game.getFeature(EffectListU16) ? msg->getU16() : uint16_t(msg->getU8()); };
    const auto readSourceKind = [&] { return g_game.getFeature(EffectSourceKinds) ? msg->getU8() : uint8_t(0); };
    for(uint8_t entry = msg->getU8(); entry != EndOfList; entry = msg->getU8()) {
        switch(entry) {
            case EffectDelay:
            case EffectDelta: msg->getU8(); break;
            case MagicEffect: {
                const uint16_t id = readId();
                readSourceKind();
                addEffect(id, pos);
                break;
            }
            case MissileFromHere:
            case MissileToHere: {
                const uint16_t id = readId();
                msg->getU8(); // dx
                msg->getU8(); // dy
                readSourceKind();
                // Missiles in flight are not drawn yet; an invalid one still ends the list.
                if(!isValidId(id, Krv::ThingCategoryMissile)) {
                    g_logger.errorFormatted("invalid missile id {}", id);
                    return;
                }
                break;
            }
            case PositionalSound: {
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
