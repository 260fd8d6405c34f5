/*
 * Sends store messages for several client versions to a player session and compares the Lua events
 * they raise with records written out in full. Most cases fix both the bytes and the exact fields
 * expected, so a value that is read but not passed on is checked through the fields around it.
 * Coin balances sent ahead of the category list are read back through the local player, because
 * they are not part of the event. Two tests send messages that must be refused, and look for the
 * log entry and for the absence of an event.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/testworld/marketmessages.h"
#include "support/testworld/playersessiontest.h"

using namespace testworld;

namespace {

using messages::Writer;

// Feature numbers for a case's feature list. The first adds a state to categories and old-form
// offers, the second a fourth value to the coin update.
constexpr int StoreStates = 74, FourthCoin = 92;

// The store's category tree, pages, history, errors, descriptions and coin updates, their
// records written out whole.
class StoreMessagesTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        recordEvents("'onParseStoreGetCategories', 'onParseStoreCreateHome', 'onParseStoreCreateProducts', "
                     "'onParseStoreGetHistory', 'onParseStoreError', 'onParseStoreOfferDescriptions', "
                     "'onParseStoreGetCoin'");
    }

    // A new-form page head up to its offer count: name, redirect id, a skipped byte, the menu
    // filters, a skipped block (two bytes, or none), and from 1310 the disable reasons.
    static std::string pageHead(const std::string& name, uint32_t redirectId, const std::string& disableReasons = "",
                                bool emptyBlock = false)
    {
        Writer head;
        head.str(name).u32(redirectId).u8(0).u8(1).str("all");
        // The block starts with its own length in bytes. The two filler bytes must be stepped
        // over; if they were not, 0xBEEF would be taken for the start of the next field. From 1310
        // the caller has to pass disableReasons with its own count in front, even when that count
        // is 0.
        emptyBlock ? head.u16(0) : head.u16(2).u16(0xBEEF);
        return head.bytes + disableReasons;
    }

    // The local player's balance of a resource, as scripts read it.
    std::string balance(int type)
    {
        // The value travels through the Lua global "shown", overwritten by each call. It is turned
        // into a string there, so callers compare with "10" rather than 10.
        runLua("shown = tostring(g_game.getLocalPlayer():getResourceBalance(" + std::to_string(type) + "))");
        g_lua.getGlobal("shown");
        return g_lua.popString();
    }
};

} // namespace

TEST_F(StoreMessagesTest, CategoriesFormATreeOfTheirTopLevelOnes)
{
    using messages::storeCategory;
    // Each child is expected twice: inside its parent's subCategories and again as an entry of the
    // outer list, right after the parent. That is why these two texts are reused below. Delta
    // names a parent that is not in the list and appears in neither place.
    const std::string leaf = "{icons={}, name=Beta, parent=Alpha, state=0, subCategories={}}";
    const std::string gamma = "{icons={g.png}, name=Gamma, parent=Alpha, state=1, subCategories={}}";
    expectAll({
        {"orphans left out", 1291, {StoreStates},
         messages::storeCategories("", {storeCategory("Alpha", 0, {}, ""), storeCategory("Beta", 0, {}, "Alpha"),
                                        storeCategory("Gamma", 1, {"g.png"}, "Alpha"),
                                        storeCategory("Delta", 0, {}, "Omega")}),
         "onParseStoreGetCategories {{icons={}, name=Alpha, state=0, subCategories={" + leaf + ", " + gamma + "}}, " +
             leaf + ", " + gamma + "}"},
        {"coin balances in front up to 1100, a second name, no state", 1100, {},
         messages::storeCategories(Writer{}.u8(1).u32(10).u32(20).bytes,
                                   {Writer{}.str("Alpha").str("old").u8(0).str("").bytes}),
         "onParseStoreGetCategories {{icons={}, name=Alpha, state=0, subCategories={}}}"},
    });
    // The balances in front of the old list are the player's coins.
    EXPECT_EQ(balance(90), "10");
    EXPECT_EQ(balance(91), "20");
    // The state of 2 comes from the category itself; the two trailing bytes, 1 and 2, leave no
    // trace in the event.
    expectAll({
        {"two trailing bytes from 1332", 1332, {StoreStates},
         messages::storeCategories("", {storeCategory("Alpha", 2, {}, "")}, Writer{}.u8(1).u8(2).bytes),
         "onParseStoreGetCategories {{icons={}, name=Alpha, state=2, subCategories={}}}"},
    });
}

TEST_F(StoreMessagesTest, TopLevelCategoriesSharingANameAreRefusedOnceTheTreeWouldOutgrowTheList)
{
    using messages::storeCategory;
    const std::string child = "{icons={}, name=Beta, parent=Alpha, state=0, subCategories={}}";
    // The whole entry is expected once per top-level category of that name, as each of them
    // collects every category whose parent is "Alpha".
    const std::string alpha = "{icons={}, name=Alpha, state=0, subCategories={" + child + "}}";
    // Two top-level categories of one name each take the child: five entries of three listed.
    expectAll({
        {"two of one name", 1291, {StoreStates},
         messages::storeCategories("", {storeCategory("Alpha", 0, {}, ""), storeCategory("Alpha", 0, {}, ""),
                                        storeCategory("Beta", 0, {}, "Alpha")}),
         "onParseStoreGetCategories {" + alpha + ", " + child + ", " + alpha + ", " + child + "}"},
    });
    // Forty of one name and forty children would make 40 + 2 * 40 * 40 entries of 80: refused
    // with the rest of its message, and the next message is read as usual.
    std::vector<std::string> categories(40, storeCategory("Alpha", 0, {}, ""));
    // Each of the 40 top-level entries would take all 40 children, once nested and once in the
    // outer list, which is where the factor 2 comes from: 40 + 3200 = 3240.
    categories.insert(categories.end(), 40, storeCategory("Beta", 0, {}, "Alpha"));
    startSession(1291, {StoreStates});
    world.send(messages::storeCategories("", categories));
    // Stays in the same session on purpose: one ordinary category must still arrive as the only
    // event, with nothing left over from the refused list.
    EXPECT_EQ(send(messages::storeCategories("", {storeCategory("Alpha", 0, {}, "")})),
              "onParseStoreGetCategories {{icons={}, name=Alpha, state=0, subCategories={}}}");
    EXPECT_EQ(log.count("ProtocolGame::parseStoreCategories: 80 categories would make a tree of 3240 entries; "
                        "top-level categories share their names"),
              1);
}

TEST_F(StoreMessagesTest, TheHomePageHasItsOffersAndBanners)
{
    // An outfit offer, disabled with a reason text (before 1300), worth 3000000000 until then.
    const std::string cape = Writer{}.str("Cape").u8(9).u32(33).u16(4).u32(250).u8(1).u8(1).u8(0).str("no").u8(2).u8(2)
                                 .u16(1).u8(10).u8(11).u8(12).u8(13).u8(1).u16(5).u16(6).u32(3000000000u).u8(0).u16(0).bytes;
    // One banner: image, type 1, offer 33 and two bytes passed on as unknown. The final 5 stands
    // after the list and is the delay for the page, not part of the banner.
    const std::string banners = Writer{}.u8(1).str("b.png").u8(1).u32(33).u8(0).u8(0).u8(5).bytes;
    // From 1291 the page name "Home" selects the home event. The outfit's four colours come in the
    // order head, body, legs, feet, so 10 to 13 map to lookHead, lookBody, lookLegs and lookFeet,
    // although the expected text sorts its keys by name. The reason text "no" is not in the record
    // but must be consumed for the later fields to line up. The time of 3000000000 is above the
    // signed 32-bit range and has to stay positive.
    expectAll({
        {"from 1291", 1291, {}, messages::storeOffers(pageHead("Home", 7), {cape}, banners),
         "onParseStoreCreateHome {bannerDelay=5, banners={{bannerType=1, image=b.png, offerId=33, unknownByte1=0, "
         "unknownByte2=0}}, categoryName=Home, disableReasons={}, menuFilter={all}, offers={{coinType=1, collection=5, "
         "disabledReasonIndex=0, id=33, name=Cape, outfit={lookBody=11, lookFeet=13, lookHead=10, lookLegs=12}, "
         "popularityScore=6, price=250, productsCapacity=0, sexId=1, stateNewUntil=3000000000, tryOnType=1, type=2, "
         "unknownByte=9, unknownByte2=2, unknownU16=4, userConfiguration=0}}, redirectId=7}"},
    });
}

TEST_F(StoreMessagesTest, ProductPagesInTheOldAndTheNewForm)
{
    // Old form: timed (state 2) with the store's states, disabled with a reason, the last icon kept.
    const std::string rune = Writer{}.u32(5).str("Rune").str("desc").u32(30).u8(2).u32(100).u32(40).u8(1).str("why")
                                 .u8(2).str("a.png").str("b.png").u16(1).str("S").str("sd").u8(1).str("i").str("p").bytes;
    // New form: an item offer whose one variant is disabled with three reasons and timed.
    const std::string potion = Writer{}.str("Potion").u8(1).u32(71).u16(5).u32(100).u8(0).u8(1).u8(3).u16(1).u16(2)
                                   .u16(3).u8(2).u32(9).u32(120).u8(3).u16(105).u8(0).str("c").u16(1).u32(0).u8(1).u16(1)
                                   .str("x").u8(1).u16(2).bytes;
    // Where an offer carries several values for one field, the last wins: of the icons a.png and
    // b.png only b.png is reported, and the reasons 1, 2, 3 give reasonIdDisable=3. State 2 brings
    // a time and a base price with it, 100 and 40 in the old form, 9 and 120 in the new. The page
    // name is compared with its case, so "home" makes a product page. On the 1310 search page one
    // more byte follows the offers, and 2 there counts as false.
    expectAll({
        {"the old form", 1100, {StoreStates}, messages::storeOffers(Writer{}.str("Runes").bytes, {rune}),
         "onParseStoreCreateProducts {categoryName=Runes, disableReasons={}, menuFilter={}, offers={{basePrice=40, "
         "collection=0, description=desc, disabled=true, icon=b.png, id=5, name=Rune, popularityScore=0, price=30, "
         "productsCapacity=0, reasonIdDisable=why, state=2, stateNewUntil=100, subOffers={{coinType=0, count=0, "
         "description=sd, disabled=false, icons={i}, id=0, name=S, parent=p, price=0, state=0}}, tryOnType=0, type=0}}, "
         "redirectId=0}"},
        {"a page named Home is products before 1291", 1290, {}, messages::storeOffers(Writer{}.str("Home").bytes, {}),
         "onParseStoreCreateProducts {bannerDelay=0, banners={}, categoryName=Home, disableReasons={}, menuFilter={}, "
         "offers={}, redirectId=0}"},
        {"home in lower case is products", 1291, {}, messages::storeOffers(pageHead("home", 0), {}),
         "onParseStoreCreateProducts {categoryName=home, disableReasons={}, menuFilter={all}, offers={}, redirectId=0}"},
        {"the search page with too many results only for 1", 1310, {},
         messages::storeOffers(pageHead("Search", 0, Writer{}.u16(1).str("level").bytes), {potion}, Writer{}.u8(2).bytes),
         "onParseStoreCreateProducts {categoryName=Search, disableReasons={level}, menuFilter={all}, offers={{"
         "collection=0, configurable=true, itemId=105, name=Potion, popularityScore=1, productsCapacity=1, "
         "stateNewUntil=0, subOffers={{basePrice=120, coinType=0, count=5, disabled=true, disabledReason=0, id=71, "
         "price=100, reasonIdDisable=3, state=2, validUntil=9}}, tryOnType=0, type=3}}, redirectId=0, "
         "tooManyResults=false}"},
        {"a search with too many results, an empty skipped block", 1310, {},
         messages::storeOffers(pageHead("Search", 0, Writer{}.u16(0).bytes, true), {}, Writer{}.u8(1).bytes),
         "onParseStoreCreateProducts {categoryName=Search, disableReasons={}, menuFilter={all}, offers={}, "
         "redirectId=0, tooManyResults=true}"},
    });
}

TEST_F(StoreMessagesTest, TheHistoryPageAndItsEntries)
{
    // Time, kind, amount and text, with no coin type on the wire: the 1 that the event shows
    // before the text is filled in by the reader.
    const std::string oldEntry = Writer{}.u32(1000).u8(1).u32(50).str("Bought").bytes;
    // The page values 3 and 4 sent at 1096 are read but reported as 0 0. In the newer entry the
    // leading 77 and the closing 9 are dropped, and the coin type 0 is now sent. The amount
    // 0xFFFFFF9C lies 100 below 2^32 and so means -100, while the time of 3000000000 is taken as
    // unsigned.
    expectAll({
        {"no page numbers before 1097", 1096, {}, messages::storeHistory(Writer{}.u16(3).u8(4).bytes, {oldEntry}),
         "onParseStoreGetHistory 0 0 {{1000, 1, 50, 1, Bought}}"},
        {"page numbers from 1097", 1097, {}, messages::storeHistory(Writer{}.u32(2).u32(5).bytes, {oldEntry}),
         "onParseStoreGetHistory 2 5 {{1000, 1, 50, 1, Bought}}"},
        {"newer entries, amounts signed", 1291, {},
         messages::storeHistory(Writer{}.u32(1).u32(1).bytes,
                                {Writer{}.u32(77).u32(3000000000u).u8(2).u32(0xFFFFFF9C).u8(0).str("Gift").u8(9).bytes}),
         "onParseStoreGetHistory 1 1 {{3000000000, 2, -100, 0, Gift}}"},
    });
}

TEST_F(StoreMessagesTest, ErrorsDescriptionsAndCoinUpdates)
{
    // Of the coin values only the first two, 10 and 20, reach the event, with or without the
    // fourth one. A flag of 0 raises no event, and neither does the short form before 1291, even
    // with its byte set to 1.
    expectAll({
        {"an error, text first", 1291, {}, messages::storeError(3, "No money"), "onParseStoreError No money 3"},
        {"an offer's description", 1291, {}, messages::storeOfferDescription(3000000000u, "Shiny"),
         "onParseStoreOfferDescriptions 3000000000 Shiny"},
        {"coins from 1291", 1291, {}, messages::storeCoinUpdate(1, Writer{}.u8(0).u8(0).u32(10).u32(20).u32(0).bytes),
         "onParseStoreGetCoin 10 20"},
        {"a fourth value with its feature", 1291, {FourthCoin},
         messages::storeCoinUpdate(1, Writer{}.u8(0).u8(0).u32(10).u32(20).u32(0).u32(0).bytes),
         "onParseStoreGetCoin 10 20"},
        {"an update flag of 0", 1291, {}, messages::storeCoinUpdate(0), ""},
        {"one byte before 1291", 1290, {}, messages::storeCoinUpdate(1), ""},
    });
}

TEST_F(StoreMessagesTest, ASkipPastTheMessageEndIsRefused)
{
    startSession(1291, {});
    // The head ends with a block length of 500 and no bytes after it, so the skip cannot be
    // carried out.
    const std::string head = Writer{}.str("Shop").u32(0).u8(0).u8(0).u16(500).bytes;
    // The refused message ends its server message; the next one is read as usual.
    world.send(Writer{}.u8(0xFC).bytes + head);
    // The product page must not be announced half-read, so no event is expected at all.
    EXPECT_EQ(send(""), "");
    EXPECT_EQ(log.count("count 500 runs past the message end"), 1);
}
