/*
 * Checks which keys and values a script finds in the tables pushed from store records. Each case
 * builds a record in C++, sets just the fields it cares about and hands it to of(), which makes
 * the pushed table the Lua global "pushed" and returns the text of an expression over it. Key
 * lists are compared as one sorted text, so a missing, extra or renamed key fails the case. Offers
 * and sub-offers also depend on the client version held by g_game, so their tests set it before
 * each push.
 */
#include <string>

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/lua/records/storerecords.h"
#include "client/lua/records/recordstest.h"

namespace {

// The store's records as scripts see them: the exact set of keys of each table, and the values
// whose kind or width the conversion decides.
class StoreRecordsTest : public RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // The client versions used below, 1309 and 1310, both lie under this figure, which is in
        // place before a test sets either.
        g_gameConfig.setLastSupportedVersion(1600);
    }

    static HomeOfferRecord homeOffer(uint8_t type)
    {
        // All fields but the type keep their defaults, so two such offers can differ in keys
        // through the type alone.
        HomeOfferRecord offer;
        offer.type = type;
        return offer;
    }
    static StoreOfferRecord offer(uint8_t type)
    {
        // Inside this body the name means the record, not the function that returns it.
        StoreOfferRecord offer;
        offer.type = type;
        return offer;
    }
};

// The keys every home offer has, in the sorted order that keys() gives. Types 4 and 5 show just
// these; type 0 adds icon, 1 adds mountClientId, 2 adds outfit and sexId, and 3 adds itemType.
const std::string HomeOfferCommon = "coinType collection disabledReasonIndex id name popularityScore price "
                                    "productsCapacity stateNewUntil tryOnType type unknownByte unknownByte2 unknownU16 "
                                    "userConfiguration";

} // namespace

// A category shows "parent" only when it names one, while "subCategories" is always a table, so a
// script can take its length without a nil check.
TEST_F(StoreRecordsTest, CategoriesNameTheirParentOrHoldTheirChildren)
{
    StoreCategoryRecord child;
    child.name = "Beta";
    child.parent = "Alpha";
    child.icons = {"b.png"};
    // A child's own list is never shown.
    child.subCategories.push_back(StoreCategoryRecord{});
    StoreCategoryRecord root;
    root.name = "Alpha";
    root.state = 3;
    // The list takes a copy of child together with its extra sub-category, so the nested table
    // below also proves that the inner list is dropped when the child is pushed through its
    // parent.
    root.subCategories = {child};

    EXPECT_EQ(of(root, "keys(pushed)"), "icons name state subCategories");
    EXPECT_EQ(of(root, "show(pushed)"),
              "{icons={}, name=Alpha, state=3, subCategories={1={icons={1=b.png}, name=Beta, parent=Alpha, state=0, "
              "subCategories={}}}}");
    EXPECT_EQ(of(child, "keys(pushed)"), "icons name parent state subCategories");
    EXPECT_EQ(of(child, "#pushed.subCategories"), "0");
}

// The page fills both offer lists with different lengths, one home offer and two plain ones, so
// the length of "offers" tells which list was pushed.
TEST_F(StoreRecordsTest, PagesShowTheOffersTheirCategoryNameChooses)
{
    StoreOffersPageRecord page;
    page.homeOffers = {homeOffer(0)};
    page.offers = {offer(0), offer(0)};
    // Above 2147483647, so a push through a signed 32-bit integer would come out negative.
    page.redirectId = 3000000000u;
    // The name must match exactly: "home" differs from "Home" by case and "Searches" merely begins
    // with "Search", and both get the plain set of keys.
    const struct
    {
        const char* name;
        std::string keys;
        const char* offers;
    } cases[] = {
        {"Home", "bannerDelay banners categoryName disableReasons menuFilter offers redirectId", "1"},
        {"home", "categoryName disableReasons menuFilter offers redirectId", "2"},
        {"Search", "categoryName disableReasons menuFilter offers redirectId tooManyResults", "2"},
        {"Searches", "categoryName disableReasons menuFilter offers redirectId", "2"},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page.categoryName = c.name;
        EXPECT_EQ(of(page, "keys(pushed)"), c.keys);
        EXPECT_EQ(of(page, "#pushed.offers"), c.offers);
    }
    EXPECT_EQ(of(page, "pushed.redirectId"), "3000000000");

    // The loop ended on "Searches", for which the page has no "banners" key at all, so the name
    // goes back first.
    page.categoryName = "Home";
    // The five values differ from each other, so two swapped fields would show in the text.
    page.banners = {StoreBannerRecord{"b.png", 1, 7, 8, 9}};
    EXPECT_EQ(of(page, "show(pushed.banners)"),
              "{1={bannerType=1, image=b.png, offerId=7, unknownByte1=8, unknownByte2=9}}");
}

TEST_F(StoreRecordsTest, HomeOffersAddWhatTheirTypeShows)
{
    const struct
    {
        uint8_t type;
        const char* keys;
    } cases[] = {
        {0, "coinType collection disabledReasonIndex icon id name popularityScore price productsCapacity stateNewUntil "
            "tryOnType type unknownByte unknownByte2 unknownU16 userConfiguration"},
        {1, "coinType collection disabledReasonIndex id mountClientId name popularityScore price productsCapacity "
            "stateNewUntil tryOnType type unknownByte unknownByte2 unknownU16 userConfiguration"},
        {2, "coinType collection disabledReasonIndex id name outfit popularityScore price productsCapacity sexId "
            "stateNewUntil tryOnType type unknownByte unknownByte2 unknownU16 userConfiguration"},
        {3, "coinType collection disabledReasonIndex id itemType name popularityScore price productsCapacity "
            "stateNewUntil tryOnType type unknownByte unknownByte2 unknownU16 userConfiguration"},
        {4, HomeOfferCommon.c_str()},
        {5, HomeOfferCommon.c_str()},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(of(homeOffer(c.type), "keys(pushed)"), c.keys);
    }
    // The nested outfit uses its own "look" names, not the head, body, legs and feet of an
    // ordinary outfit table, and its sex stands beside it as sexId.
    EXPECT_EQ(of(homeOffer(2), "keys(pushed.outfit)"), "lookBody lookFeet lookHead lookLegs");
}

// At 1309 an offer carries its own id, price and state, and adds reasonIdDisable only when
// disabled. From 1310 those keys are gone, even for a disabled offer as in the third row, and
// "configurable" and the keys of the offer's type remain.
TEST_F(StoreRecordsTest, OffersBeforeAndFrom1310)
{
    const struct
    {
        uint16_t version;
        uint8_t type;
        bool disabled;
        std::string keys;
    } cases[] = {
        {1309, 0, false,
         "basePrice collection description disabled icon id name popularityScore price productsCapacity state "
         "stateNewUntil subOffers tryOnType type"},
        {1309, 0, true,
         "basePrice collection description disabled icon id name popularityScore price productsCapacity "
         "reasonIdDisable state stateNewUntil subOffers tryOnType type"},
        {1310, 0, true, "collection configurable icon name popularityScore productsCapacity stateNewUntil subOffers "
                        "tryOnType type"},
        {1310, 1, false, "collection configurable mountId name popularityScore productsCapacity stateNewUntil subOffers "
                         "tryOnType type"},
        {1310, 2, false, "collection configurable name outfitBody outfitFeet outfitHead outfitId outfitLegs "
                         "popularityScore productsCapacity stateNewUntil subOffers tryOnType type"},
        {1310, 3, false, "collection configurable itemId name popularityScore productsCapacity stateNewUntil subOffers "
                         "tryOnType type"},
        {1310, 4, false, "collection configurable femaleOutfitId maleOutfitId name outfitBody outfitFeet outfitHead "
                         "outfitLegs popularityScore productsCapacity sex stateNewUntil subOffers tryOnType type"},
        {1310, 5, false, "collection configurable name popularityScore productsCapacity stateNewUntil subOffers "
                         "tryOnType type"},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " type " + std::to_string(c.type));
        // The version is state of the game and not of the record, so it has to be set before the
        // push.
        g_game.setClientVersion(c.version);
        StoreOfferRecord record = offer(c.type);
        record.disabled = c.disabled;
        EXPECT_EQ(of(record, "keys(pushed)"), c.keys);
    }
    // The last row left 1310, under which neither the price nor the reason is shown.
    g_game.setClientVersion(1309);
    StoreOfferRecord record = offer(0);
    record.disabled = true;
    record.reasonIdDisable = "level";
    record.price = 3000000000u;
    EXPECT_EQ(of(record, "type(pushed.reasonIdDisable) .. ' ' .. pushed.price"), "string 3000000000");
}

// The first row is the smallest set. The second changes only the version and gains description,
// icons, name and parent; the third sets both disabled and state 2 and gains basePrice,
// disabledReason, reasonIdDisable and validUntil.
TEST_F(StoreRecordsTest, SubOffersAddTheirReasonsTimesAndOlderTexts)
{
    const struct
    {
        uint16_t version;
        bool disabled;
        uint8_t state;
        const char* keys;
    } cases[] = {
        {1310, false, 1, "coinType count disabled id price state"},
        {1309, false, 1, "coinType count description disabled icons id name parent price state"},
        {1310, true, 2, "basePrice coinType count disabled disabledReason id price reasonIdDisable state validUntil"},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        g_game.setClientVersion(c.version);
        StoreSubOfferRecord subOffer;
        subOffer.disabled = c.disabled;
        subOffer.state = c.state;
        EXPECT_EQ(of(subOffer, "keys(pushed)"), c.keys);
    }
    // The version is still 1310 from the last row. Here the disable reason reaches a script as a
    // number, whereas a whole offer at 1309 gives it as a string, so scripts can't treat the two
    // alike.
    StoreSubOfferRecord subOffer;
    subOffer.disabled = true;
    subOffer.reasonIdDisable = 7;
    EXPECT_EQ(of(subOffer, "type(pushed.reasonIdDisable) .. ' ' .. pushed.reasonIdDisable"), "number 7");
}
