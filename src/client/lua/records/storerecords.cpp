#include "client/lua/records/storerecords.h"

#include "client/game/game.h"
#include "client/lua/records/recordfields.h"

namespace {

// Offers of this version and later carry their prices in their sub-offers only.
constexpr uint16_t SubOfferPricesVersion = 1310;
constexpr uint8_t IconOffer = 0, MountOffer = 1, OutfitOffer = 2, ItemOffer = 3, OutfitPairOffer = 4;
constexpr uint8_t TimedState = 2;

// 32-bit fields reach scripts as signed integers.
int32_t integer(uint32_t value) { return static_cast<int32_t>(value); }

bool isHome(const StoreOffersPageRecord& page) { return page.categoryName == store::HomeCategory; }

void setOutfitColours(const StoreOfferRecord& offer)
{
    setRecordField("outfitHead", offer.outfitHead);
    setRecordField("outfitBody", offer.outfitBody);
    setRecordField("outfitLegs", offer.outfitLegs);
    setRecordField("outfitFeet", offer.outfitFeet);
}

void pushBanner(const StoreBannerRecord& banner)
{
    g_lua.createTable(0, 5);
    setRecordField("image", banner.image);
    setRecordField("bannerType", banner.bannerType);
    setRecordField("offerId", integer(banner.offerId));
    setRecordField("unknownByte1", banner.unknownByte1);
    setRecordField("unknownByte2", banner.unknownByte2);
}

} // namespace

int push_luavalue(const StoreCategoryRecord& category)
{
    const bool topLevel = category.parent.empty();
    g_lua.createTable(0, topLevel ? 4 : 5);
    setRecordField("name", category.name);
    if(!topLevel)
        setRecordField("parent", category.parent);
    setRecordField("state", category.state);
    setRecordField("icons", category.icons);
    if(topLevel)
        setRecordField("subCategories", category.subCategories);
    else
        setRecordField("subCategories", std::vector<StoreCategoryRecord>{});
    return 1;
}

int push_luavalue(const StoreOffersPageRecord& page)
{
    const bool home = isHome(page);
    const bool search = page.categoryName == store::SearchCategory;
    g_lua.createTable(0, 5 + (home ? 2 : 0) + (search ? 1 : 0));
    setRecordField("categoryName", page.categoryName);
    setRecordField("redirectId", integer(page.redirectId));
    setRecordField("menuFilter", page.menuFilter);
    setRecordField("disableReasons", page.disableReasons);
    if(home)
        setRecordField("offers", page.homeOffers);
    else
        setRecordField("offers", page.offers);
    if(home) {
        g_lua.createTable(static_cast<int>(page.banners.size()), 0);
        int index = 0;
        for(const StoreBannerRecord& banner : page.banners) {
            pushBanner(banner);
            g_lua.rawSeti(++index);
        }
        g_lua.setField("banners");
        setRecordField("bannerDelay", page.bannerDelay);
    }
    if(search)
        setRecordField("tooManyResults", page.tooManyResults);
    return 1;
}

int push_luavalue(const HomeOfferRecord& offer)
{
    g_lua.createTable(0, 17);
    setRecordField("name", offer.name);
    setRecordField("unknownByte", offer.unknownByte);
    setRecordField("id", integer(offer.id));
    setRecordField("unknownU16", offer.unknownU16);
    setRecordField("price", integer(offer.price));
    setRecordField("coinType", offer.coinType);
    setRecordField("disabledReasonIndex", offer.disabledReasonIndex);
    setRecordField("unknownByte2", offer.unknownByte2);
    setRecordField("type", offer.type);
    switch(offer.type) {
        case IconOffer: setRecordField("icon", offer.icon); break;
        case MountOffer: setRecordField("mountClientId", offer.mountClientId); break;
        case ItemOffer: setRecordField("itemType", offer.itemType); break;
        case OutfitOffer:
            setRecordField("sexId", offer.sexId);
            g_lua.createTable(0, 4);
            setRecordField("lookHead", offer.lookHead);
            setRecordField("lookBody", offer.lookBody);
            setRecordField("lookLegs", offer.lookLegs);
            setRecordField("lookFeet", offer.lookFeet);
            g_lua.setField("outfit");
            break;
        default: break;
    }
    setRecordField("tryOnType", offer.tryOnType);
    setRecordField("collection", offer.collection);
    setRecordField("popularityScore", offer.popularityScore);
    setRecordField("stateNewUntil", integer(offer.stateNewUntil));
    setRecordField("userConfiguration", offer.userConfiguration);
    setRecordField("productsCapacity", offer.productsCapacity);
    return 1;
}

int push_luavalue(const StoreOfferRecord& offer)
{
    const bool newer = g_game.getClientVersion() >= SubOfferPricesVersion;
    g_lua.createTable(0, newer ? 10 : 17);
    setRecordField("name", offer.name);
    setRecordField("subOffers", offer.subOffers);
    if(newer) {
        setRecordField("configurable", offer.configurable);
    } else {
        setRecordField("description", offer.description);
        setRecordField("id", integer(offer.id));
        setRecordField("price", integer(offer.price));
        setRecordField("state", offer.state);
        setRecordField("basePrice", integer(offer.basePrice));
        setRecordField("disabled", offer.disabled);
        if(offer.disabled)
            setRecordField("reasonIdDisable", offer.reasonIdDisable);
    }
    setRecordField("type", offer.type);
    switch(offer.type) {
        case IconOffer: setRecordField("icon", offer.icon); break;
        case MountOffer: setRecordField("mountId", offer.mountId); break;
        case ItemOffer: setRecordField("itemId", offer.itemId); break;
        case OutfitOffer:
            setRecordField("outfitId", offer.outfitId);
            setOutfitColours(offer);
            break;
        case OutfitPairOffer:
            setRecordField("sex", offer.sex);
            setRecordField("maleOutfitId", offer.maleOutfitId);
            setRecordField("femaleOutfitId", offer.femaleOutfitId);
            setOutfitColours(offer);
            break;
        default: break;
    }
    setRecordField("tryOnType", offer.tryOnType);
    setRecordField("collection", offer.collection);
    setRecordField("popularityScore", offer.popularityScore);
    setRecordField("stateNewUntil", integer(offer.stateNewUntil));
    setRecordField("productsCapacity", offer.productsCapacity);
    return 1;
}

int push_luavalue(const StoreSubOfferRecord& subOffer)
{
    const bool older = g_game.getClientVersion() < SubOfferPricesVersion;
    g_lua.createTable(0, 6 + (subOffer.disabled ? 2 : 0) + (subOffer.state == TimedState ? 2 : 0) + (older ? 4 : 0));
    setRecordField("id", integer(subOffer.id));
    setRecordField("count", subOffer.count);
    setRecordField("price", integer(subOffer.price));
    setRecordField("coinType", subOffer.coinType);
    setRecordField("disabled", subOffer.disabled);
    if(subOffer.disabled) {
        setRecordField("disabledReason", subOffer.disabledReason);
        setRecordField("reasonIdDisable", subOffer.reasonIdDisable);
    }
    setRecordField("state", subOffer.state);
    if(subOffer.state == TimedState) {
        setRecordField("validUntil", integer(subOffer.validUntil));
        setRecordField("basePrice", integer(subOffer.basePrice));
    }
    if(older) {
        setRecordField("name", subOffer.name);
        setRecordField("description", subOffer.description);
        setRecordField("icons", subOffer.icons);
        setRecordField("parent", subOffer.parent);
    }
    return 1;
}
