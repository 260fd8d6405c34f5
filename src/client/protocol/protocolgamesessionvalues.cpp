// The server messages that settle session values: the login success, the store's coin balances
// and the result of a store purchase.
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/protocol/protocolgame.h"
#include "net/inputmessage.h"

namespace {

// Three server messages are read here field by field, in wire order, and their values go to
// `g_game`, the local player and the event handlers. Client version and feature switches decide
// which fields are present, so each condition must match what the server sends; a field without a
// use is still read, to keep the next ones aligned. Where work follows an event or a balance
// change, the session serial is taken first and checked afterwards, since a handler may end the
// session.
constexpr auto SpeedLawFeature = static_cast<Krv::GameFeature>(36);
constexpr auto StoreFeature = static_cast<Krv::GameFeature>(73);
constexpr auto FourthCoinFeature = static_cast<Krv::GameFeature>(92);
constexpr auto NoBugReportByteFeature = static_cast<Krv::GameFeature>(111);
constexpr uint16_t LoginDroppedByteVersion = 1054;
constexpr uint16_t SessionFlagVersion = 1058;
constexpr uint16_t ExivaOptionsVersion = 1281;
constexpr uint16_t ThirdCoinVersion = 1281;
constexpr uint16_t StoreCoinsDroppedVersion = 1291;
constexpr uint8_t FirstCoinResource = 90;

} // namespace

// Player id, beat and bug-report flag wait in locals until the whole message is read, then are set
// before `processLogin`, which runs last. The speed coefficients, session flag and exiva
// permission are set while reading.
void ProtocolGame::parseLogin(const InputMessagePtr& msg)
{
    const uint16_t version = g_game.getClientVersion();
    const uint32_t playerId = msg->getU32();
    const uint16_t serverBeat = msg->getU16();
    if(g_game.getFeature(SpeedLawFeature)) {
        const double k1 = msg->getDouble();
        const double k2 = msg->getDouble();
        const double k3 = msg->getDouble();
        g_game.setSpeedLawCoefficients(k1, k2, k3);
    }
    bool canReportBugs = false;
    if(!g_game.getFeature(NoBugReportByteFeature))
        canReportBugs = msg->getU8() != 0;
    if(version >= LoginDroppedByteVersion)
        msg->getU8();
    if(version >= SessionFlagVersion)
        g_game.setSessionFlag(msg->getU8() != 0);
    if(g_game.getFeature(StoreFeature)) {
        const std::string storeImages = msg->getString();
        const uint16_t coinPacketSize = msg->getU16();
        const uint32_t session = g_game.getSessionSerial();
        callGameEvent("onStoreInit", storeImages, coinPacketSize);
        stopIfSessionEnded(session);
    }
    if(version >= ExivaOptionsVersion) {
        g_game.setCanUseExivaOptions(msg->getU8() != 0);
        if(g_game.getFeature(FourthCoinFeature))
            msg->getU8();
    }
    if(m_localPlayer)
        m_localPlayer->setId(playerId);
    g_game.setServerBeat(serverBeat);
    g_game.setCanReportBugs(canReportBugs);
    g_game.processLogin();
}

// A leading zero byte means that no balances follow. Version 1280 reads two, for resources 90 and
// 91; version 1281 reads three, or four with the feature on, up to resource 93.
void ProtocolGame::parseCoinBalance(const InputMessagePtr& msg)
{
    if(msg->getU8() == 0)
        return;
    int balances = 2;
    if(g_game.getClientVersion() >= ThirdCoinVersion) {
        ++balances;
        if(g_game.getFeature(FourthCoinFeature))
            ++balances;
    }
    const uint32_t session = g_game.getSessionSerial();
    for(int i = 0; i < balances; ++i) {
        const uint32_t balance = msg->getU32();
        // Without a player the balance is still read, but not stored.
        if(m_localPlayer)
            m_localPlayer->setResourceBalance(static_cast<uint8_t>(FirstCoinResource + i), balance);
        stopIfSessionEnded(session);
    }
}

// The purchase text is read first but announced last: below version 1291 the two coin amounts come
// after it and fire their own event before it.
void ProtocolGame::parseCompleteStorePurchase(const InputMessagePtr& msg)
{
    msg->getU8();
    const std::string message = msg->getString();
    if(g_game.getClientVersion() < StoreCoinsDroppedVersion) {
        const uint32_t coins = msg->getU32();
        const uint32_t transferableCoins = msg->getU32();
        const uint32_t session = g_game.getSessionSerial();
        callGameEvent("onParseStoreGetCoin", coins, transferableCoins);
        stopIfSessionEnded(session);
    }
    callGameEvent("onParseStoreGetPurchaseStatus", message);
}
