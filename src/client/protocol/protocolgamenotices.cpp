// Server notices that only reach the scripts: the game-master action list, server errors,
// tutorial hints, the marks on the player's map, resting areas and passive data.
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/protocol/protocolgame.h"
#include "foundation/text/exception.h"
#include "net/inputmessage.h"

namespace {

// From this version the game-master message is a text the client has no use for.
constexpr uint16_t GMActionsTextVersion = 1200;
// From this version map marks come as one subtype of a larger message; only the marks are read.
constexpr uint16_t MapDataSubtypeVersion = 1200;
constexpr uint8_t MapMarkSubtype = 0;
// The passive data's kinds: values for the scripts, and two bytes the client has no use for.
constexpr uint8_t PassiveValues = 0, PassiveDropped = 1;

// The game-master action list shrank twice; its length is fixed by the version.
int gmActionCount(uint16_t version)
{
    if(version < 840)
        return 32;
    if(version < 850)
        return 23;
    return 20;
}

} // namespace

void ProtocolGame::parseGMActions(const InputMessagePtr& msg)
{
    if(g_game.getClientVersion() >= GMActionsTextVersion) {
        msg->getString();
        return;
    }
    const int count = gmActionCount(g_game.getClientVersion());
    std::vector<uint8_t> actions;
    actions.reserve(count);
    for(int i = 0; i < count; ++i)
        actions.push_back(msg->getU8());
    g_game.processGMActions(actions);
}

void ProtocolGame::parseServerError(const InputMessagePtr& msg)
{
    const uint8_t code = msg->getU8();
    const std::string error = msg->getString();
    callGameEvent("onServerError", code, error);
}

void ProtocolGame::parseTutorialHint(const InputMessagePtr& msg) { g_game.processTutorialHint(msg->getU8()); }

void ProtocolGame::parseAutomapFlag(const InputMessagePtr& msg)
{
    if(g_game.getClientVersion() >= MapDataSubtypeVersion) {
        const uint8_t subtype = msg->getU8();
        if(subtype != MapMarkSubtype)
            throw stdext::exception("ProtocolGame::parseAutomapFlag: unhandled cyclopedia map data subtype {}", subtype);
    }
    const Position pos = getPosition(msg);
    const uint8_t icon = msg->getU8();
    const std::string description = msg->getString();
    const bool remove = g_game.getFeature(Krv::GameMinimapRemove) && msg->getU8() != 0;
    if(remove)
        g_game.processRemoveAutomapFlag(pos, icon, description);
    else
        g_game.processAddAutomapFlag(pos, icon, description);
}

void ProtocolGame::parseRestingAreaState(const InputMessagePtr& msg)
{
    const uint8_t first = msg->getU8();
    const uint8_t second = msg->getU8();
    callGameEvent("onRestingAreaState", first, second, msg->getString());
}

void ProtocolGame::parsePassiveData(const InputMessagePtr& msg)
{
    msg->getU8();
    const uint8_t kind = msg->getU8();
    if(kind == PassiveValues) {
        const uint32_t first = msg->getU32();
        const uint32_t second = msg->getU32();
        callGameEvent("onPassiveData", first, second, msg->getU8() != 0);
    } else if(kind == PassiveDropped) {
        msg->getU8();
        msg->getU8();
    }
}
