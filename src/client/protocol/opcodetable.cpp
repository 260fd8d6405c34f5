// Which handler reads each server opcode. Opcodes whose handlers this client does not have yet
// answer false, and the dispatcher logs and skips them.
#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "net/inputmessage.h"

namespace {

// From this version the forge result message has fields; before it, the opcode carries nothing.
constexpr uint16_t ForgeVersion = 1281;
// From this version 0x0B is no longer the game-master action list.
constexpr uint16_t GMActionsLastVersion = 1200;

} // namespace

bool ProtocolGame::dispatch(uint8_t opcode, const InputMessagePtr& msg)
{
    switch(opcode) {
        case 0x0A:
            // Without a pending state the server sends the login success under this opcode.
            g_game.getFeature(Krv::GameLoginPending) ? parsePendingGame(msg) : parseLogin(msg);
            return true;
        case 0x0F: parseEnterGame(msg); return true;
        case 0x11: parseUpdateNeeded(msg); return true;
        case 0x14: parseLoginError(msg); return true;
        case 0x15: parseLoginAdvice(msg); return true;
        case 0x16: parseLoginWait(msg); return true;
        case 0x18: parseSessionEnd(msg); return true;
        case 0x17: parseLogin(msg); return true;
        case 0x1A: parseBugReportFlag(msg); return true;
        case 0x1B: parseMultiOfflineTrainingDialog(msg); return true;
        case 0x1D:
            g_game.getFeature(Krv::GameClientPing) ? parsePing(msg) : parsePingBack(msg);
            return true;
        case 0x1E:
            g_game.getFeature(Krv::GameClientPing) ? parsePingBack(msg) : parsePing(msg);
            return true;
        case 0x1F: parseChallenge(msg); return true;
        case 0x28: parseDeath(msg); return true;
        case 0x32: parseExtendedOpcode(msg); return true;
        case 0x43: parseFeatures(msg); return true;
        case 0xDF: parseCoinBalance(msg); return true;
        case 0xFE: parseCompleteStorePurchase(msg); return true;
        case 0x83: parseMagicEffect(msg); return true;
        case 0x2A: parseSupplyStashAvailable(msg); return true;
        case 0x6F: parseCloseContainer(msg); return true;
        case 0x77: parseInspectionState(msg); return true;
        case 0x79: parseRemoveInventoryItem(msg); return true;
        case 0x7C: g_game.processCloseNpcTrade(); return true;
        case 0x7F: g_game.processCloseTrade(); return true;
        case 0x9C: parsePlayerBlessings(msg); return true;
        case 0x9F: parsePlayerBasicData(msg); return true;
        case 0xA0: parsePlayerStats(msg); return true;
        case 0xA1: parsePlayerSkills(msg); return true;
        case 0xA2: parsePlayerStates(msg); return true;
        case 0xA4: parseSpellCooldown(msg); return true;
        case 0xA5: parseSpellGroupCooldown(msg); return true;
        case 0xA6: parseMultiUseCooldown(msg); return true;
        case 0xA7: parsePlayerModes(msg); return true;
        case 0xB7: parseUnjustifiedStats(msg); return true;
        case 0xB8: parsePvpSituations(msg); return true;
        case 0xC1: parseHarmonyData(msg); return true;
        case 0xEE: parseResourceBalance(msg); return true;
        case 0xF5: parsePlayerInventory(msg); return true;
        case 0x0B:
            if(g_game.getClientVersion() >= GMActionsLastVersion)
                return false;
            parseGMActions(msg);
            return true;
        case 0xDC: parseTutorialHint(msg); return true;
        case 0xDD: parseAutomapFlag(msg); return true;
        case 0xED: parseServerError(msg); return true;
        case 0x85:
            if(!g_game.getFeature(Krv::GameDistanceEffectKinds))
                parseDistanceMissile(msg);
            else
                skipDroppedMessage(opcode, msg);
            return true;
        case 0x8A:
            return g_game.getClientVersion() < ForgeVersion; // nothing to read before the forge existed
        case 0x19:
        case 0x61:
        case 0x63:
        case 0x98:
        case 0x9A:
        case 0x9D:
        case 0x9E:
        case 0xA8:
        case 0xBB:
        case 0xC3:
        case 0xC6:
        case 0xCD:
        case 0xD9:
        case 0xE1: skipDroppedMessage(opcode, msg); return true;
        default: return false;
    }
}
