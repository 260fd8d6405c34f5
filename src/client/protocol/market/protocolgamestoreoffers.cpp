// A page of the store: the home page with its offers and banners, or the product offers of one
// category, in the old form and in that of newer servers.
#include <string>

#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/lua/records/storerecords.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirelists.h"
#include "net/inputmessage.h"

namespace {

constexpr auto OfferStates = Krv::GameFeature(74);
constexpr uint16_t NewStoreVersion = 1291;
constexpr uint16_t OldTimedOfferVersion = 1097;
constexpr uint16_t ReasonIndexVersion = 1300;
constexpr uint16_t DisableReasonsVersion = 1310;
constexpr uint16_t CollectionIdVersion = 1311;
constexpr uint8_t IconOffer = 0, MountOffer = 1, OutfitOffer = 2, ItemOffer = 3, OutfitPairOffer = 4;
constexpr uint8_t TimedState = 2;
// The shortest offers: old ones (id, name, description, price, state, disabled, icons, sub-offers),
// home offers and products.
constexpr uint32_t ShortestOldOffer = 4 + 2 + 2 + 4 + 1 + 1 + 1 + 2, ShortestOldSubOffer = 2 + 2 + 1 + 2;
constexpr uint32_t ShortestHomeOffer = 2 + 1 + 4 + 2 + 4 + 1 + 1 + 1 + 1 + 1 + 2 + 2 + 4 + 1 + 2;
constexpr uint32_t ShortestProduct = 2 + 1 + 1 + 1 + 2 + 2 + 4 + 1 + 2, ShortestSubOffer = 4 + 2 + 4 + 1 + 1 + 1;
constexpr uint32_t ShortestBanner = 2 + 1 + 4 + 1 + 1, ShortestCapacityEntry = 2 + 1 + 2;

StoreOfferRecord readOldOffer(InputMessage& msg, uint16_t version)
{
    StoreOfferRecord offer;
    offer.id = msg.getU32();
    offer.name = msg.getString();
    offer.description = msg.getString();
    offer.price = msg.getU32();
    offer.state = msg.getU8();
    const bool states = g_game.getFeature(OfferStates);
    if(offer.state == TimedState && states && version >= OldTimedOfferVersion) {
        offer.stateNewUntil = msg.getU32();
        offer.basePrice = msg.getU32();
    }
    offer.disabled = msg.getU8() == 1;
    if(states && offer.disabled)
        offer.reasonIdDisable = msg.getString();
    // The offer shows the last of its icons.
    for(const std::string& icon : wire::readStrings(msg, msg.getU8()))
        offer.icon = icon;
    const uint16_t subOffers = msg.getU16();
    offer.subOffers.reserve(wire::checkedCount(msg, subOffers, ShortestOldSubOffer));
    for(uint16_t i = 0; i < subOffers; ++i) {
        StoreSubOfferRecord subOffer;
        subOffer.name = msg.getString();
        subOffer.description = msg.getString();
        subOffer.icons = wire::readStrings(msg, msg.getU8());
        subOffer.parent = msg.getString();
        offer.subOffers.push_back(std::move(subOffer));
    }
    return offer;
}

HomeOfferRecord readHomeOffer(InputMessage& msg, uint16_t version)
{
    HomeOfferRecord offer;
    offer.name = msg.getString();
    offer.unknownByte = msg.getU8();
    offer.id = msg.getU32();
    offer.unknownU16 = msg.getU16();
    offer.price = msg.getU32();
    offer.coinType = msg.getU8();
    if(msg.getU8() == 1) {
        msg.getU8();
        if(version >= ReasonIndexVersion)
            offer.disabledReasonIndex = msg.getU16();
        else
            msg.getString();
    }
    offer.unknownByte2 = msg.getU8();
    offer.type = msg.getU8();
    switch(offer.type) {
        case IconOffer: offer.icon = msg.getString(); break;
        case MountOffer: offer.mountClientId = msg.getU16(); break;
        case ItemOffer: offer.itemType = msg.getU16(); break;
        case OutfitOffer:
            offer.sexId = msg.getU16();
            offer.lookHead = msg.getU8();
            offer.lookBody = msg.getU8();
            offer.lookLegs = msg.getU8();
            offer.lookFeet = msg.getU8();
            break;
        default: break;
    }
    offer.tryOnType = msg.getU8();
    offer.collection = msg.getU16();
    offer.popularityScore = msg.getU16();
    offer.stateNewUntil = msg.getU32();
    offer.userConfiguration = msg.getU8();
    offer.productsCapacity = msg.getU16();
    return offer;
}

StoreSubOfferRecord readSubOffer(InputMessage& msg, uint16_t version)
{
    StoreSubOfferRecord subOffer;
    subOffer.id = msg.getU32();
    subOffer.count = msg.getU16();
    subOffer.price = msg.getU32();
    subOffer.coinType = msg.getU8();
    subOffer.disabled = msg.getU8() == 1;
    if(subOffer.disabled) {
        const uint8_t reasons = msg.getU8();
        for(uint8_t i = 0; i < reasons; ++i) {
            // The last reason is the one shown.
            if(version >= ReasonIndexVersion)
                subOffer.reasonIdDisable = msg.getU16();
            else
                msg.getString();
        }
    }
    subOffer.state = msg.getU8();
    if(subOffer.state == TimedState) {
        subOffer.validUntil = msg.getU32();
        subOffer.basePrice = msg.getU32();
    }
    return subOffer;
}

void readOutfitColours(InputMessage& msg, StoreOfferRecord& offer)
{
    offer.outfitHead = msg.getU8();
    offer.outfitBody = msg.getU8();
    offer.outfitLegs = msg.getU8();
    offer.outfitFeet = msg.getU8();
}

StoreOfferRecord readProduct(InputMessage& msg, uint16_t version)
{
    StoreOfferRecord offer;
    offer.name = msg.getString();
    offer.subOffers = wire::readEntries(msg, msg.getU8(), ShortestSubOffer, [&] { return readSubOffer(msg, version); });
    offer.type = msg.getU8();
    switch(offer.type) {
        case IconOffer: offer.icon = msg.getString(); break;
        case MountOffer: offer.mountId = msg.getU16(); break;
        case OutfitOffer:
            offer.outfitId = msg.getU16();
            readOutfitColours(msg, offer);
            break;
        case ItemOffer: offer.itemId = msg.getU16(); break;
        case OutfitPairOffer:
            offer.sex = msg.getU8();
            offer.maleOutfitId = msg.getU16();
            offer.femaleOutfitId = msg.getU16();
            readOutfitColours(msg, offer);
            break;
        default: break;
    }
    offer.tryOnType = msg.getU8();
    if(version >= CollectionIdVersion)
        offer.collection = msg.getU16();
    else
        msg.getString();
    offer.popularityScore = msg.getU16();
    offer.stateNewUntil = msg.getU32();
    offer.configurable = msg.getU8() == 1;
    offer.productsCapacity = msg.getU16();
    wire::checkedCount(msg, offer.productsCapacity, ShortestCapacityEntry);
    for(uint16_t i = 0; i < offer.productsCapacity; ++i) {
        msg.getString();
        msg.getU8();
        msg.getU16();
    }
    return offer;
}

void readHomePage(InputMessage& msg, uint16_t version, uint16_t offers, StoreOffersPageRecord& page)
{
    page.homeOffers = wire::readEntries(msg, offers, ShortestHomeOffer, [&] { return readHomeOffer(msg, version); });
    const uint8_t banners = msg.getU8();
    page.banners.reserve(wire::checkedCount(msg, banners, ShortestBanner));
    for(uint8_t i = 0; i < banners; ++i) {
        StoreBannerRecord banner;
        banner.image = msg.getString();
        banner.bannerType = msg.getU8();
        banner.offerId = msg.getU32();
        banner.unknownByte1 = msg.getU8();
        banner.unknownByte2 = msg.getU8();
        page.banners.push_back(std::move(banner));
    }
    page.bannerDelay = msg.getU8();
}

} // namespace

void ProtocolGame::parseStoreOffers(const InputMessagePtr& msg)
{
    const uint16_t version = g_game.getClientVersion();
    StoreOffersPageRecord page;
    page.categoryName = msg->getString();
    if(version < NewStoreVersion) {
        page.offers = wire::readEntries(*msg, msg->getU16(), ShortestOldOffer, [&] { return readOldOffer(*msg, version); });
        callGameEvent("onParseStoreCreateProducts", page);
        return;
    }
    page.redirectId = msg->getU32();
    msg->getU8();
    page.menuFilter = wire::readStrings(*msg, msg->getU8());
    wire::skip(*msg, msg->getU16());
    if(version >= DisableReasonsVersion)
        page.disableReasons = wire::readStrings(*msg, msg->getU16());
    const uint16_t offers = msg->getU16();
    if(page.categoryName == store::HomeCategory) {
        readHomePage(*msg, version, offers, page);
        callGameEvent("onParseStoreCreateHome", page);
        return;
    }
    page.offers = wire::readEntries(*msg, offers, ShortestProduct, [&] { return readProduct(*msg, version); });
    if(page.categoryName == store::SearchCategory)
        page.tooManyResults = msg->getU8() == 1;
    callGameEvent("onParseStoreCreateProducts", page);
}
