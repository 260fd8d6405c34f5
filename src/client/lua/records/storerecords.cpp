/*
 * Turns the store's categories, pages, offers and sub-offers into Lua tables whose keys depend on
 * the data. A page chooses between home offers and product offers, and each product offer pushes
 * its own sub-offers. Offers and sub-offers each ask g_game for the client version when pushed,
 * and between them decide which of the two carries prices, names and descriptions. Keys that do
 * not apply are left out, so scripts read nil for them.
 */
#include "client/lua/records/storerecords.h"

#include "client/game/game.h"
#include "client/lua/records/recordfields.h"

namespace {

// Offers of this version and later carry their prices in their sub-offers only.
constexpr uint16_t SubOfferPricesVersion = 1310;
// Values of an offer's type byte, which selects the one group of type-specific keys.
// OutfitPairOffer is handled for product offers only; on the home page it falls to the default and
// adds no key.
constexpr uint8_t IconOffer = 0, MountOffer = 1, OutfitOffer = 2, ItemOffer = 3, OutfitPairOffer = 4;
// The sub-offer state that brings the validUntil and basePrice keys with it.
constexpr uint8_t TimedState = 2;

bool isHome(const StoreOffersPageRecord& page) { return page.categoryName == store::HomeCategory; }

void setOutfitColours(const StoreOfferRecord& offer)
{
    // Writes into the table on top of the stack, so the offer's table must already be there. Both
    // outfit kinds of a product offer use it.
    setRecordField("outfitHead", offer.outfitHead);
    setRecordField("outfitBody", offer.outfitBody);
    setRecordField("outfitLegs", offer.outfitLegs);
    setRecordField("outfitFeet", offer.outfitFeet);
}

int pushBanner(const StoreBannerRecord& banner)
{
    // Serves as the push callback of setRecordList, which stores exactly one value per entry, so
    // it must leave one table and nothing else.
    return pushRecord("image", banner.image,
                      "bannerType", banner.bannerType,
                      "offerId", banner.offerId,
                      "unknownByte1", banner.unknownByte1,
                      "unknownByte2", banner.unknownByte2);
}

// The keys every offer table ends with but the capacity.
template<typename Offer>
void setOfferTail(const Offer& offer)
{
    // A template because home and product offers are unrelated types that merely share these
    // member names. The offer's table must be on top of the stack.
    setRecordField("tryOnType", offer.tryOnType);
    setRecordField("collection", offer.collection);
    setRecordField("popularityScore", offer.popularityScore);
    setRecordField("stateNewUntil", offer.stateNewUntil);
}

} // namespace

int push_luavalue(const StoreCategoryRecord& category)
{
    // An empty parent is the only mark of a top-level category; it decides both the "parent" key
    // and whether children are pushed.
    const bool topLevel = category.parent.empty();
    g_lua.createTable(0, topLevel ? 4 : 5);
    setRecordField("name", category.name);
    if(!topLevel)
        setRecordField("parent", category.parent);
    setRecordField("state", category.state);
    setRecordField("icons", category.icons);
    // Only a top-level category pushes its children. A child with a parent gets an empty list
    // whatever it holds, which ends the recursion after one level and still gives scripts a table
    // to loop over.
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
    // Five keys are common to all pages: the home page reserves 5 + 2 = 7, the search page 5 + 1 =
    // 6.
    g_lua.createTable(0, 5 + (home ? 2 : 0) + (search ? 1 : 0));
    setRecordField("categoryName", page.categoryName);
    setRecordField("redirectId", page.redirectId);
    setRecordField("menuFilter", page.menuFilter);
    setRecordField("disableReasons", page.disableReasons);
    // One key holds two table shapes: home offers have "mountClientId" or "itemType" where product
    // offers have "mountId" or "itemId". Scripts tell them apart by categoryName.
    if(home)
        setRecordField("offers", page.homeOffers);
    else
        setRecordField("offers", page.offers);
    if(home) {
        setRecordList("banners", page.banners, pushBanner);
        setRecordField("bannerDelay", page.bannerDelay);
    }
    if(search)
        setRecordField("tooManyResults", page.tooManyResults);
    return 1;
}

int push_luavalue(const HomeOfferRecord& offer)
{
    // An outfit offer fills all 17: nine keys up to type, sexId and outfit, four from the tail and
    // the last two. The other known types use 16.
    g_lua.createTable(0, 17);
    setRecordField("name", offer.name);
    setRecordField("unknownByte", offer.unknownByte);
    setRecordField("id", offer.id);
    setRecordField("unknownU16", offer.unknownU16);
    setRecordField("price", offer.price);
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
            // The colours form a nested table, left above the offer's table until setField pops it
            // and stores it as "outfit". Nothing may be pushed in between.
            pushRecord("lookHead", offer.lookHead,
                       "lookBody", offer.lookBody,
                       "lookLegs", offer.lookLegs,
                       "lookFeet", offer.lookFeet);
            g_lua.setField("outfit");
            break;
        default: break;
    }
    setOfferTail(offer);
    setRecordField("userConfiguration", offer.userConfiguration);
    setRecordField("productsCapacity", offer.productsCapacity);
    return 1;
}

int push_luavalue(const StoreOfferRecord& offer)
{
    const bool newer = g_game.getClientVersion() >= SubOfferPricesVersion;
    // Sizes only reserve room and Lua grows a table as needed: a newer icon offer has exactly 10
    // keys, a newer outfit offer 14.
    g_lua.createTable(0, newer ? 10 : 17);
    setRecordField("name", offer.name);
    setRecordField("subOffers", offer.subOffers);
    if(newer) {
        setRecordField("configurable", offer.configurable);
    } else {
        setRecordField("description", offer.description);
        setRecordField("id", offer.id);
        setRecordField("price", offer.price);
        setRecordField("state", offer.state);
        setRecordField("basePrice", offer.basePrice);
        setRecordField("disabled", offer.disabled);
        // The reason is a text here but a number in a sub-offer, and the key is absent while the
        // offer is enabled.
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
    setOfferTail(offer);
    setRecordField("productsCapacity", offer.productsCapacity);
    return 1;
}

int push_luavalue(const StoreSubOfferRecord& subOffer)
{
    // The reverse of the offer's test, against the same constant: 1309 is older, 1310 is not. The
    // two must stay complementary.
    const bool older = g_game.getClientVersion() < SubOfferPricesVersion;
    // Six keys are fixed; a disabled, timed sub-offer on an older client reaches 6 + 2 + 2 + 4 =
    // 14.
    g_lua.createTable(0, 6 + (subOffer.disabled ? 2 : 0) + (subOffer.state == TimedState ? 2 : 0) + (older ? 4 : 0));
    setRecordField("id", subOffer.id);
    setRecordField("count", subOffer.count);
    setRecordField("price", subOffer.price);
    setRecordField("coinType", subOffer.coinType);
    setRecordField("disabled", subOffer.disabled);
    if(subOffer.disabled) {
        setRecordField("disabledReason", subOffer.disabledReason);
        setRecordField("reasonIdDisable", subOffer.reasonIdDisable);
    }
    setRecordField("state", subOffer.state);
    if(subOffer.state == TimedState) {
        setRecordField("validUntil", subOffer.validUntil);
        setRecordField("basePrice", subOffer.basePrice);
    }
    if(older) {
        setRecordField("name", subOffer.name);
        setRecordField("description", subOffer.description);
        setRecordField("icons", subOffer.icons);
        setRecordField("parent", subOffer.parent);
    }
    return 1;
}
