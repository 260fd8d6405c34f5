// The client messages of the store, coin transfers, the transaction history and the daily reward.
#include <algorithm>

#include "client/game/game.h"
#include "client/protocol/clientmessage.h"
#include "client/protocol/protocolgame.h"

namespace {

namespace ClientOpcode {
constexpr uint8_t OpenRewardWall = 0xD8;
constexpr uint8_t OpenRewardHistory = 0xD9;
constexpr uint8_t GetRewardDaily = 0xDA;
constexpr uint8_t TransferCoins = 0xEF;
constexpr uint8_t OpenStore = 0xFA;
constexpr uint8_t RequestStore = 0xFB;
constexpr uint8_t BuyStoreOffer = 0xFC;
constexpr uint8_t OpenTransactionHistory = 0xFD;
constexpr uint8_t RequestTransactionHistory = 0xFE;
} // namespace ClientOpcode

// The store requests share one opcode and are told apart by their first byte.
enum StoreRequest : uint8_t
{
    // These values are the byte that storeRequest writes after the opcode, so they are part of the
    // message and must not be renumbered.
    Home = 0,
    PremiumBoost = 1,
    Offers = 2,
    UsefulThings = 3,
    OfferById = 4,
    Search = 5
};

// The open-store message names the service and the category.
constexpr auto StoreServiceType = Krv::GameFeature(75);
// From this version the history pages are counted in 32 bits and their size in 8.
constexpr uint16_t WidePageVersion = 1097;
// Product kinds: 1 to 5 name something, 3 and 5 add a byte, 5 a second name.
constexpr uint8_t FirstNamedProduct = 1, LastNamedProduct = 5, ProductWithByte = 3, ProductWithSecondName = 5;
// The number of entries goes out in a single byte, so 255 is the most it can state.
constexpr std::size_t MaxDailyRewardEntries = 255;

using clientmessage::withOpcode;

// Starts a store request with the shared opcode and the byte for its kind. The callers then append
// their own fields in order and send the result, so nothing may be written ahead of the kind.
OutputMessagePtr storeRequest(StoreRequest kind)
{
    auto msg = withOpcode(ClientOpcode::RequestStore);
    msg->addU8(kind);
    return msg;
}

} // namespace

void ProtocolGame::sendOpenStore(uint8_t serviceType, const std::string& category)
{
    const auto msg = withOpcode(ClientOpcode::OpenStore);
    // Without the feature the message is the bare opcode and both arguments are ignored.
    if(g_game.getFeature(StoreServiceType)) {
        msg->addU8(serviceType);
        msg->addString(category);
    }
    send(msg);
}

void ProtocolGame::sendRequestStoreHome() { send(storeRequest(Home)); }

void ProtocolGame::sendRequestStorePremiumBoost()
{
    const auto msg = storeRequest(PremiumBoost);
    msg->addU8(1);
    send(msg);
}

void ProtocolGame::sendRequestStoreOffers(const std::string& first, const std::string& second, uint8_t a, uint8_t b)
{
    const auto msg = storeRequest(Offers);
    msg->addString(first);
    msg->addString(second);
    msg->addU8(a);
    msg->addU8(b);
    send(msg);
}

void ProtocolGame::sendRequestUsefulThings(uint8_t value)
{
    const auto msg = storeRequest(UsefulThings);
    msg->addU8(value);
    send(msg);
}

void ProtocolGame::sendRequestStoreOfferById(uint32_t offerId, uint8_t a, uint8_t b)
{
    const auto msg = storeRequest(OfferById);
    msg->addU32(offerId);
    msg->addU8(a);
    msg->addU8(b);
    send(msg);
}

void ProtocolGame::sendRequestStoreSearch(const std::string& text, uint8_t a, uint8_t b)
{
    const auto msg = storeRequest(Search);
    msg->addString(text);
    msg->addU8(a);
    msg->addU8(b);
    send(msg);
}

void ProtocolGame::sendBuyStoreOffer(uint32_t offerId, uint8_t productKind, const std::string& name, uint8_t value,
                                     const std::string& secondName)
{
    const auto msg = withOpcode(ClientOpcode::BuyStoreOffer);
    msg->addU32(offerId);
    msg->addU8(productKind);
    // The product kind decides how far the message runs past the offer id and the kind itself.
    // Kind 1 adds the name; kind 3 the name and the byte; kind 5 the name, the byte and the second
    // name. Kind 0 and kinds above 5 add nothing, so the remaining arguments are ignored for them.
    if(productKind >= FirstNamedProduct && productKind <= LastNamedProduct) {
        msg->addString(name);
        if(productKind == ProductWithByte || productKind == ProductWithSecondName)
            msg->addU8(value);
        if(productKind == ProductWithSecondName)
            msg->addString(secondName);
    }
    send(msg);
}

void ProtocolGame::sendOpenTransactionHistory(uint8_t entriesPerPage)
{
    const auto msg = withOpcode(ClientOpcode::OpenTransactionHistory);
    msg->addU8(entriesPerPage);
    send(msg);
}

void ProtocolGame::sendRequestTransactionHistory(uint32_t page, uint32_t entriesPerPage)
{
    // The two layouts narrow different fields: from version 1097 the page takes 32 bits and the
    // page size 8, before it the page takes 16 and the size 32.
    const bool widePage = g_game.getClientVersion() >= WidePageVersion;
    // Only the field that is about to be narrowed needs the check. At version 1097 a page size of
    // 300 exceeds 255, and at 1096 a page of 70000 exceeds 65535; in both cases nothing is sent,
    // where the casts below would have cut the number short.
    if(!clientmessage::fitsField("requestTransactionHistory", widePage ? entriesPerPage : page,
                                 widePage ? UINT8_MAX : UINT16_MAX))
        return;
    const auto msg = withOpcode(ClientOpcode::RequestTransactionHistory);
    if(widePage) {
        msg->addU32(page);
        msg->addU8(static_cast<uint8_t>(entriesPerPage));
    } else {
        msg->addU16(static_cast<uint16_t>(page));
        msg->addU32(entriesPerPage);
    }
    send(msg);
}

void ProtocolGame::sendTransferCoins(const std::string& recipient, uint32_t amount)
{
    const auto msg = withOpcode(ClientOpcode::TransferCoins);
    msg->addString(recipient);
    msg->addU32(amount);
    send(msg);
}

void ProtocolGame::sendOpenRewardWall() { send(withOpcode(ClientOpcode::OpenRewardWall)); }

void ProtocolGame::sendOpenRewardHistory() { send(withOpcode(ClientOpcode::OpenRewardHistory)); }

// A map holds its keys once and in ascending order, so the entries go out sorted by key. With 300
// items the count is 255 and the 45 highest keys are left out.
void ProtocolGame::sendGetRewardDaily(uint8_t value, const std::map<uint16_t, uint8_t>& items)
{
    const auto msg = withOpcode(ClientOpcode::GetRewardDaily);
    msg->addU8(value);
    // The count byte must match the entries that follow it.
    const std::size_t count = std::min(items.size(), MaxDailyRewardEntries);
    msg->addU8(static_cast<uint8_t>(count));
    // The iterator moves in step with the index, and count is at most items.size(), so it is not
    // read past the last entry.
    auto entry = items.begin();
    for(std::size_t i = 0; i < count; ++i, ++entry) {
        msg->addU16(entry->first);
        msg->addU8(entry->second);
    }
    send(msg);
}
