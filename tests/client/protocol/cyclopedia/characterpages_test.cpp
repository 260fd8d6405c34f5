/*
 * Each test here builds the bytes of a character message by hand, has them parsed and compares the
 * script event that results, written out as text. A case gives a name, the client version, the
 * features switched on, the message and the expected text, where an empty text stands for no event
 * and "error" for a message that cannot be read. The page number passed to characterInfo decides
 * which layout follows. Keys inside the expected tables stand in alphabetical order, whatever
 * order the fields were sent in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cyclopediasessiontest.h"

using namespace testworld;

namespace {

using messages::Writer;
using messages::characterInfo;

// Feature numbers a case switches on. Each adds a single byte in the middle of a page, the first
// to page 0 and the second to page 8, so the feature list of a case and the bool given to the page
// builder have to agree.
constexpr int FourthCoin = 92, StoreSummaryFlag = 134;
constexpr uint16_t UnknownItem = 999;

// The character message's header and its pages of lists, with the tables the scripts receive.
class CharacterPagesTest : public CyclopediaSessionTest
{
protected:
    // An outfit of no look type showing an apple, as a session without features reads it.
    static Writer& appleOutfit(Writer& w) { return w.u8(0).u16(Apple); }

    // The extra byte sits before the last string, so a reader that disagrees about the feature
    // starts that string one byte off.
    static std::string basePage(bool fourthCoin)
    {
        Writer w;
        w.str("Knight").str("Paladin").u16(80);
        appleOutfit(w).u8(1);
        if(fourthCoin)
            w.u8(2);
        return characterInfo(0, w.str("Guild").bytes);
    }

    // The 3 and the three 9s show up nowhere in the expected event, but they have to be consumed
    // for the house entry behind them to line up. The byte 2 after the 6 arrives as true.
    static std::string storeSummary(bool flag)
    {
        Writer w;
        w.u32(3000000000u).u32(7).u8(1).str("boosts").u8(3).u8(4).u8(5);
        if(flag)
            w.u8(1);
        w.u8(6).u8(2).u8(8).u8(2).u8(5).u8(0).u8(3).u8(9).u8(9).u8(9).u16(1).u16(42).str("house").u8(1);
        return characterInfo(8, w.bytes);
    }
};

// Only a zero type and the item id are sent for this outfit, so the colours in the table are zeros
// that no byte carried; 105 is the apple.
const std::string AppleOutfitTable = "{auxType=105, body=0, feet=0, head=0, legs=0, type=0}";

} // namespace

TEST_F(CharacterPagesTest, AnErrorByteOrAPageWithoutUseFiresNothing)
{
    expectCases({
        {"an error ends the message, whatever the page", 1100, {}, messages::characterInfoError(1, 3), ""},
        {"an error on the inspection page", 1100, {}, messages::characterInfoError(9, 1), ""},
        {"page 5 carries nothing more", 1100, {}, characterInfo(5, ""), ""},
        {"page 12 carries nothing more", 1100, {}, characterInfo(12, ""), ""},
        {"pages above 15 carry nothing more", 1100, {}, characterInfo(16, ""), ""},
        {"the base page is read and dropped", 1100, {}, basePage(false), ""},
        {"with one byte more with the fourth coin", 1100, {FourthCoin}, basePage(true), ""},
        {"page 11 is read and dropped", 1100, {},
         characterInfo(11, Writer{}.u8(1).u8(2).str("a").str("b").u8(1).u8(2).str("").str("").u8(0).u8(0).bytes), ""},
    });
}

// The first two numbers of pages 3 and 4 do not reach the scripts; the third is the length of the
// list, so 0, 0, 2 gives two deaths. The time 3000000000 lies above 2147483647 and would turn
// negative if it were handled as a signed 32-bit number.
TEST_F(CharacterPagesTest, RecentDeathsAndKillsArriveInOrderAndEmptyListsAsEmptyTables)
{
    expectCases({
        {"deaths", 1100, {},
         characterInfo(3, Writer{}.u16(0).u16(0).u16(2).u32(100).str("a dragon").u32(3000000000u).str("a rat").bytes),
         "onCyclopediaCharacterRecentDeaths {{cause=a dragon, timestamp=100}, {cause=a rat, timestamp=3000000000}}"},
        {"no deaths", 1100, {}, characterInfo(3, Writer{}.u16(0).u16(0).u16(0).bytes), "onCyclopediaCharacterRecentDeaths {}"},
        {"kills", 1100, {}, characterInfo(4, Writer{}.u16(1).u16(1).u16(1).u32(200).str("Bob").u8(2).bytes),
         "onCyclopediaCharacterRecentKills {{description=Bob, status=2, timestamp=200}}"},
        {"no kills", 1100, {}, characterInfo(4, Writer{}.u16(0).u16(0).u16(0).bytes), "onCyclopediaCharacterRecentKills {}"},
        {"a count past the message end reads nothing", 1100, {},
         characterInfo(3, Writer{}.u16(0).u16(0).u16(60000).u32(100).str("a dragon").bytes), "error"},
    });
    // The count is refused before any entry is read, so even the complete death behind it is not
    // delivered.
    EXPECT_EQ(log.count("count 60000 runs past the message end"), 1);
}

TEST_F(CharacterPagesTest, ItemSummariesReadATierOnlyForClassifiedItems)
{
    // The first list is the inventory, the third the stash and the fourth the depot; the two empty
    // ones are the store and the inbox. The sword has a tier byte between its id and its amount.
    // The apple and the unknown item have none and report tier 0; reading one for them would
    // swallow the first byte of the amount and shift all that follows.
    Writer lists;
    lists.u16(2).u16(Sword).u8(3).u32(1).u16(Apple).u32(20);
    lists.u16(0);
    lists.u16(1).u16(UnknownItem).u32(5);
    lists.u16(1).u16(Sword).u8(1).u32(3000000000u);
    lists.u16(0);
    expectCases({
        {"five lists", 1100, {}, characterInfo(6, lists.bytes),
         "onUpdateCyclopediaCharacterItemSummary {depot={{amount=3000000000, itemId=104, tier=1}}, inbox={}, "
         "inventory={{amount=1, itemId=104, tier=3}, {amount=20, itemId=105, tier=0}}, "
         "stash={{amount=5, itemId=999, tier=0}}, store={}}"},
        {"all places empty", 1100, {}, characterInfo(6, Writer{}.u16(0).u16(0).u16(0).u16(0).u16(0).bytes),
         "onUpdateCyclopediaCharacterItemSummary {depot={}, inbox={}, inventory={}, stash={}, store={}}"},
    });
    // An item the client does not know is only unclassified, not an error.
    EXPECT_EQ(log.count("Invalid thing type"), 0);
}

TEST_F(CharacterPagesTest, AppearancesCarryTheirColoursBehindEveryListEvenAnEmptyOne)
{
    // The bytes come as head, body, legs, feet: 1 to 4 behind the outfits and 5 to 8 behind the
    // mounts. The familiars have no colours behind them.
    const std::string colours = "{lookBody=2, lookFeet=4, lookHead=1, lookLegs=3, lookMountBody=6, lookMountFeet=8, "
                                "lookMountHead=5, lookMountLegs=7}";
    expectCases({
        {"outfits, mounts and familiars", 1100, {},
         characterInfo(7, Writer{}
                              .u16(1).u16(128).str("Citizen").u8(3).u8(1).u32(1).u8(1).u8(2).u8(3).u8(4)
                              .u16(1).u16(368).str("Horse").u8(0).u32(0).u8(5).u8(6).u8(7).u8(8)
                              .u16(1).u16(900).str("Wolf").u8(2).u32(4294967295u)
                              .bytes),
         "onParseCyclopediaCharacterAppearances {lookBody=2, lookFeet=4, lookHead=1, lookLegs=3, lookMountBody=6, "
         "lookMountFeet=8, lookMountHead=5, lookMountLegs=7} "
         "{{addons=3, isCurrent=1, lookType=128, name=Citizen, type=1}} {{isCurrent=0, mountId=368, name=Horse, type=0}} "
         "{{isCurrent=4294967295, lookType=900, name=Wolf, type=2}}"},
        {"empty lists still carry their colours", 1100, {},
         characterInfo(7, Writer{}.u16(0).u8(1).u8(2).u8(3).u8(4).u16(0).u8(5).u8(6).u8(7).u8(8).u16(0).bytes),
         "onParseCyclopediaCharacterAppearances " + colours + " {} {} {}"},
        // Without the outfits' colours the mount count would be read from them and the message fail.
        {"no outfits, one mount", 1100, {},
         characterInfo(7, Writer{}.u16(0).u8(1).u8(2).u8(3).u8(4).u16(1).u16(368).str("Horse").u8(0).u32(1)
                              .u8(5).u8(6).u8(7).u8(8).u16(0).bytes),
         "onParseCyclopediaCharacterAppearances " + colours + " {} {{isCurrent=1, mountId=368, name=Horse, type=0}} {}"},
    });
}

TEST_F(CharacterPagesTest, TheStoreSummaryGoesToItsEventWithItsIdsFromAThousand)
{
    // Both cases share this part because the flag comes after it. Without the feature no byte is
    // sent and the event still carries false in that place, so the later arguments keep their
    // positions. The id bytes 5 and 0 become 1005 and 1000.
    const std::string tail = "{{boosts, 3}} 4 5 ";
    expectCases({
        {"without the flag's feature", 1100, {}, storeSummary(false),
         "onParseCyclopediaStoreSummary 3000000000 7 " + tail + "false 6 true 8 {1005, 1000} {{42, house, 1}}"},
        {"with it", 1100, {StoreSummaryFlag}, storeSummary(true),
         "onParseCyclopediaStoreSummary 3000000000 7 " + tail + "true 6 true 8 {1005, 1000} {{42, house, 1}}"},
    });
}

// 4294967295 is the largest unsigned 32-bit value and would show as -1 if it were taken as signed.
// In the second case the empty string leaves two spaces in a row in the expected text, which must
// stay.
TEST_F(CharacterPagesTest, BadgesKeepTheirUnsignedIds)
{
    expectCases({
        {"badges", 1100, {},
         characterInfo(10, Writer{}.u8(1).u8(2).u8(3).str("Knight").u8(2).u32(4294967295u).str("Veteran").u32(7).str("Fan").bytes),
         "onParseCyclopediaCharacterBadges 1 2 3 Knight {{4294967295, Veteran}, {7, Fan}}"},
        {"none", 1100, {}, characterInfo(10, Writer{}.u8(0).u8(0).u8(0).str("").u8(0).bytes),
         "onParseCyclopediaCharacterBadges 0 0 0  {}"},
    });
}

TEST_F(CharacterPagesTest, TheInspectionPageNamesNoCreature)
{
    // One item in slot 2 with one imbuement, 17, and one description pair, then the player's name,
    // the outfit and a count of zero player descriptions. The creature id 0 and the inspection
    // type 3 in the event match no field written here.
    Writer page;
    page.u8(1).u8(2).str("helmet").u16(Helmet).u8(1).u16(17).u8(1).str("Armor").str("5").str("Knight");
    appleOutfit(page).u8(0);
    expectCases({
        {"one item", 1100, {}, characterInfo(9, page.bytes),
         "onParseCyclopediaCharacterInspection {creatureId=0, inspectionType=3, inventoryItems={{descriptions={{key=Armor, "
         "value=5}}, imbuements={17}, item=item101x0, name=helmet, slot=2}}, outfit=" + AppleOutfitTable +
             ", playerDescriptions={}, playerName=Knight}"},
    });
}
