/*
 * Builds the bytes of forge and imbuing messages, sends them through a player session and compares
 * the Lua events they raise, written out as text. Cases name a version and features, because those
 * decide which fields are on the wire. Versions that frame in blocks run their cases in a single
 * session, and messages that break off go through sendFailing(), with a look at the log for the
 * reason. The expected texts list table fields in alphabetical order, not in the order they are
 * sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/testworld/forgemessages.h"
#include "support/testworld/playersessiontest.h"

using namespace testworld;
using messages::Writer;

namespace {

// The forge's and the imbuing window's messages, with items shown as "item<id>x<count>".
class ForgeMessagesTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        // recordEvents() must run first, since the loop wraps the recorders it puts into g_game.
        // Each wrapper turns items into text, also inside nested tables, before the event is
        // recorded. The argument count comes from select, so a nil argument keeps its place
        // instead of cutting the list short.
        ASSERT_EQ(runLua(R"(
            local names = {"forgeData", "forgeResultData", "onOpenForge", "onBrowseForgeHistory",
                "onCloseForgeCloseWindows", "onImbuementItem", "onImbuementScroll", "onOpenImbuementWindow",
                "onUpdateImbuementTracker", "onCloseImbuementWindow"}
            recordEvents(names)
            local function plain(value)
                if type(value) == "userdata" then return "item" .. value:getId() .. "x" .. value:getCountOrSubType() end
                if type(value) ~= "table" then return value end
                local copy = {}
                for key, field in pairs(value) do copy[key] = plain(field) end
                return copy
            end
            for _, name in ipairs(names) do
                local recorded = g_game[name]
                g_game[name] = function(...)
                    local args, count = {...}, select("#", ...)
                    for i = 1, count do args[i] = plain(args[i]) end
                    recorded(unpack(args, 1, count))
                end
            end
        )"),
                  "");
    }

    // Cases of a version that frames in blocks, all in one session of that version: the world
    // keeps its frames for the rest of the test.
    void expectAllInBlockFrames(uint16_t version, const std::vector<MessageCase>& cases)
    {
        // The session starts once, and the version and features of a case are not looked at: a
        // case that names another version still runs with this one.
        startBlockFrameSession(version);
        for(const MessageCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(send(c.bytes), c.events);
            EXPECT_EQ(log.count("parse message exception"), 0);
        }
    }
    // A message that fails ends its server message: the ping that shows it was read comes alone.
    std::string sendFailing(const std::string& bytes)
    {
        world.send(bytes);
        return send("");
    }
};

// The rule bytes of a session with full rules: with convergence and wide dust limits, or neither.
std::string fullRules(bool convergence, bool wideDust)
{
    // The rules start with a list of one grade, tier 1 for 2 cores. With convergence two price
    // lists follow: one fusion price, tier 1 at 5 in eight bytes, and an empty transfer list.
    Writer rules;
    rules.u8(1).u8(1).u8(2);
    if(convergence)
        rules.u8(1).u8(1).u64(5).u8(0);
    rules.u8(10).u8(3).u8(50).u8(4);
    // The level comes before the cap. 300 does not fit in one byte, so reading the narrow form
    // here would shift everything after it.
    wideDust ? rules.u16(300).u16(225) : rules.u8(30).u8(25);
    // The convergence costs sit between the normal ones: 100 then 130 for fusion, 101 then 160 for
    // transfer. Distinct values make a swapped field show.
    rules.u8(100);
    if(convergence)
        rules.u8(130);
    rules.u8(101);
    if(convergence)
        rules.u8(160);
    rules.u8(50).u8(15).u8(51);
    return rules.bytes;
}

// The second price is above 2147483647, the signed 32-bit limit, so a reader that narrows it to
// that type is caught.
const std::string Classes = "classPrices={{classId=3, tiers={{price=1000, tier=1}, {price=3000000000, tier=2}}}}";

} // namespace

TEST_F(ForgeMessagesTest, ForgeDataReadsTheRulesItsFeaturesAndVersionCarry)
{
    // When the rules are skipped, their fields still reach Lua as zeros and empty tables. The two
    // convergence dust costs are different: they appear only with convergence.
    const std::string empty = "convergenceFusionPrices={}, convergenceTransferPrices={}, ";
    const std::string zeroRules = "dustPercent=0, dustPercentUpgrade=0, dustToSliver=0, fusionChanceBase=0, "
                                  "fusionChanceImproved=0, fusionGrades={}, fusionReduceTierLoss=0, ";
    const std::string zeroTail = "maxDustCap=0, maxDustLevel=0, normalDustFusion=0, normalDustTransfer=0, sliverToCore=0}";
    // Feature 93 has the rules read, 119 adds convergence, and version 1316 widens the dust
    // limits. Without 93 the rules are skipped by length: 11 bytes, 2 more with convergence and 2
    // more with wide limits, so 15 with both. Where the filler is 7, a byte read by mistake would
    // show in place of a zero.
    expectAll({
        {"full rules with convergence", 1316, {93, 119}, messages::forgeClasses(fullRules(true, true)),
         "forgeData {" + Classes +
             ", convergenceDustFusion=130, convergenceDustTransfer=160, convergenceFusionPrices={{price=5, tier=1}}, "
             "convergenceTransferPrices={}, dustPercent=10, dustPercentUpgrade=4, dustToSliver=3, fusionChanceBase=50, "
             "fusionChanceImproved=15, fusionGrades={{exaltedCores=2, tier=1}}, fusionReduceTierLoss=51, "
             "hasConvergence=true, maxDustCap=225, maxDustLevel=300, normalDustFusion=100, normalDustTransfer=101, "
             "sliverToCore=50}"},
        {"full rules, narrow dust, no convergence", 1315, {93}, messages::forgeClasses(fullRules(false, false)),
         "forgeData {" + Classes + ", " + empty +
             "dustPercent=10, dustPercentUpgrade=4, dustToSliver=3, fusionChanceBase=50, fusionChanceImproved=15, "
             "fusionGrades={{exaltedCores=2, tier=1}}, fusionReduceTierLoss=51, hasConvergence=false, maxDustCap=25, "
             "maxDustLevel=30, normalDustFusion=100, normalDustTransfer=101, sliverToCore=50}"},
        {"rules skipped: convergence, wide dust", 1316, {119}, messages::forgeClasses(std::string(15, '\x07')),
         "forgeData {" + Classes + ", convergenceDustFusion=0, convergenceDustTransfer=0, " + empty + zeroRules +
             "hasConvergence=true, " + zeroTail},
        {"rules skipped: convergence, narrow dust", 1300, {119}, messages::forgeClasses(std::string(13, '\x07')),
         "forgeData {" + Classes + ", convergenceDustFusion=0, convergenceDustTransfer=0, " + empty + zeroRules +
             "hasConvergence=true, " + zeroTail},
        {"rules skipped: wide dust", 1316, {}, messages::forgeClasses(std::string(13, '\x07')),
         "forgeData {" + Classes + ", " + empty + zeroRules + "hasConvergence=false, " + zeroTail},
        {"rules skipped: neither", 1300, {}, messages::forgeClasses(std::string(11, '\x07')),
         "forgeData {" + Classes + ", " + empty + zeroRules + "hasConvergence=false, " + zeroTail},
        {"a class without tiers", 1300, {}, Writer{}.u8(0x86).u8(1).u8(4).u8(0).bytes + std::string(11, '\0'),
         "forgeData {classPrices={{classId=4, tiers={}}}, " + empty + zeroRules + "hasConvergence=false, " + zeroTail},
    });
}

TEST_F(ForgeMessagesTest, ForgeResultsNameTheirBonus)
{
    const auto result = [](int action, int bonus, int cores, int leftItem, int leftTier) {
        return fmt::format("forgeResultData {{actionType={}, bonus={}, convergence=true, coreCount={}, leftItemId={}, "
                           "leftTier={}, rightItemId=105, rightTier=2, success=false}}",
                           action, bonus, cores, leftItem, leftTier);
    };
    // What follows the bonus byte depends on its value. 2 brings a core count; 5 brings an item id
    // and tier that replace the left item's, here 102 and 4 for 104 and 1; 9 brings nothing. A
    // transfer, action 1, reports bonus 0 though a 2 is sent.
    expectAll({
        {"a transfer names no bonus", 1281, {}, messages::forgeResult(1, Writer{}.u8(2).bytes),
         result(1, 0, 0, 104, 1)},
        {"cores back", 1281, {}, messages::forgeResult(0, Writer{}.u8(2).u8(3).bytes),
         result(0, 2, 3, 104, 1)},
        {"another item", 1281, {}, messages::forgeResult(0, Writer{}.u8(5).u16(102).u8(4).bytes),
         result(0, 5, 0, 102, 4)},
        {"a bonus without more", 1281, {}, messages::forgeResult(0, Writer{}.u8(9).bytes),
         result(0, 9, 0, 104, 1)},
        {"before the forge", 1280, {}, Writer{}.u8(0x8A).bytes, ""},
    });
}

TEST_F(ForgeMessagesTest, ForgeWindowHistoryAndClosing)
{
    // Opcode 0x87 opens the forge at 1281, but at 1280 it carries a count and that many four-byte
    // ids and raises no event. The empty window still sends its four counts, two of two bytes and
    // two of one, before the dust level of 9.
    expectAll({
        {"window", 1281, {}, messages::openForge(),
         "onOpenForge {convergenceFusion={{{count=1, id=104, tier=2}, {count=4, id=105, tier=0}}}, "
         "convergenceTransfers={}, dustLevel=70, fusionItems={{count=2, id=104, tier=1}}, "
         "transfers={{donors={{count=1, id=104, tier=3}}, receivers={{count=1, id=105, tier=0}}}}}"},
        {"empty window", 1281, {}, Writer{}.u8(0x87).u16(0).u16(0).u8(0).u8(0).u16(9).bytes,
         "onOpenForge {convergenceFusion={}, convergenceTransfers={}, dustLevel=9, fusionItems={}, transfers={}}"},
        {"history", 1100, {}, messages::forgeHistory(),
         "onBrowseForgeHistory 2 5 1 {{actionType=1, bonus=4, createdAt=1700000000, description=fused}}"},
        {"empty history", 1100, {}, Writer{}.u8(0x88).u16(1).u16(1).u8(0).bytes, "onBrowseForgeHistory 1 1 0 {}"},
        {"closing", 1100, {}, Writer{}.u8(0x89).bytes, "onCloseForgeCloseWindows"},
        {"trappers before the forge", 1280, {}, Writer{}.u8(0x87).u8(2).u32(7).u32(8).bytes, ""},
    });
}

TEST_F(ForgeMessagesTest, TrappersAndSkippedRulesAreCheckedAgainstTheMessage)
{
    Writer trappers;
    // Nine trappers are over the limit. That is logged, yet the message does not fail, so what
    // comes after it can still be read.
    trappers.u8(0x87).u8(9);
    for(uint32_t id = 1; id <= 9; ++id)
        trappers.u32(id);
    EXPECT_EQ(exchange(1280, {}, trappers.bytes), "");
    EXPECT_EQ(log.count("ProtocolGame::parseTrappers: too many trappers"), 1);
    EXPECT_EQ(log.count("parse message exception"), 0);
    // More trappers than the message holds end it before any is read.
    EXPECT_EQ(sendFailing(Writer{}.u8(0x87).u8(3).u32(1).bytes), "");
    EXPECT_EQ(log.count("count 3 runs past the message end"), 1);
    // Rules the server skips but does not send end the forge data the same way.
    startSession(1300, {});
    // Version 1300 without features skips 11 bytes, and only 10 are sent.
    EXPECT_EQ(sendFailing(messages::forgeClasses(std::string(10, '\x07'))), "");
    EXPECT_EQ(log.count("count 11 runs past the message end"), 1);
}

namespace {

const std::string OldImbuement = "{cost=500, description=drain, duration=3600, group=Basic, id=11, imageId=7, "
                                 "name=Vampirism, premiumOnly=true, protectionCost=1000, sources={{description=apple, "
                                 "item=item105x2}}, successRate=90}";
// From version 1510 an entry ends with its cost on the wire. The event still has premiumOnly,
// protectionCost and successRate, filled with false, 0 and 100.
const std::string NewImbuement = "{cost=500, description=drain, duration=3600, group=Basic, id=11, imageId=7, "
                                 "name=Vampirism, premiumOnly=false, protectionCost=0, sources={{description=apple, "
                                 "item=item105x2}}, successRate=100}";

} // namespace

TEST_F(ForgeMessagesTest, ImbuementWindowsBeforeTheKindsAreItemWindows)
{
    // Item 104 is classified: its tier follows its id. Three slots, the second filled.
    Writer window;
    window.u8(0xEB).u16(104).u8(3).u8(3).u8(0).u8(1);
    // The filled slot carries its imbuement and two numbers, 5 and 6. The 2 after them is the
    // third slot's flag; it is not 1, so that slot stays empty. The two-byte 1 counts the
    // imbuements that follow the slots.
    messages::imbuement(window, 1509).u32(5).u32(6).u8(2).u16(1);
    messages::imbuement(window, 1509).u32(2).u16(105).u16(3).u16(100).u16(1);
    expectAllInBlockFrames(1509, {
        {"an item", 1509, {}, window.bytes,
         // The slot table's only key is 1, the second slot.
         "onImbuementItem 104 3 3 {{" + OldImbuement + ", 5, 6}} {" + OldImbuement + "} {item105x3, item100x1}"},
        // An item the client does not know is read on, without a tier.
        {"an unknown item", 1509, {}, Writer{}.u8(0xEB).u16(999).u8(0).u16(0).u32(0).bytes,
         "onImbuementItem 999 0 0 {} {} {}"},
    });
    // A count larger than the message ends it before anything is reserved.
    log.mark();
    // Item 105 is not classified, so no tier follows its id. The zeros mean no slots and no
    // imbuements, and the last four bytes are the item count.
    EXPECT_EQ(sendFailing(Writer{}.u8(0xEB).u16(105).u8(0).u16(0).u32(0xFFFFFFFF).bytes), "");
    EXPECT_EQ(log.count("count 4294967295 runs past the message end"), 1);
}

TEST_F(ForgeMessagesTest, ImbuementWindowsByKind)
{
    Writer scroll;
    // The byte after the opcode is the kind: 0 opens the window, 1 shows an item and 2 a scroll.
    // For a scroll, three zero bytes come before the count of imbuements.
    scroll.u8(0xEB).u8(2).u8(0).u8(0).u8(0).u16(1);
    messages::imbuement(scroll, 1510).u32(0);
    Writer unknownGroup;
    // The entry is written by hand to give it group 3, which has no name: it is shown as Unknown
    // and does not fail the message. The last four bytes are the count of an empty item list.
    unknownGroup.u8(0xEB).u8(2).u8(0).u8(0).u8(0).u16(1).u32(12).str("a").str("b").u8(3).u16(1).u32(2).u8(0).u32(3).u32(0);
    expectAllInBlockFrames(1510, {
        {"a scroll", 1510, {}, scroll.bytes, "onImbuementScroll {" + NewImbuement + "} {}"},
        {"an unknown group", 1510, {}, unknownGroup.bytes,
         "onImbuementScroll {{cost=3, description=b, duration=2, group=Unknown, id=12, imageId=1, name=a, "
         "premiumOnly=false, protectionCost=0, sources={}, successRate=100}} {}"},
        {"the opening", 1510, {}, Writer{}.u8(0xEB).u8(0).u8(0).u16(104).u32(3000000000u).bytes,
         "onOpenImbuementWindow 104 3000000000"},
        {"an unclassified item", 1510, {}, Writer{}.u8(0xEB).u8(1).u8(0).u16(105).u8(0).u16(0).u32(0).bytes,
         "onImbuementItem 105 0 0 {} {} {}"},
        {"closing", 1510, {}, Writer{}.u8(0xEC).bytes, "onCloseImbuementWindow"},
    });
    // An unknown kind is logged without failing the message, so the ping in the same server
    // message is still read and plain send() is enough.
    EXPECT_EQ(send(Writer{}.u8(0xEB).u8(3).bytes), "");
    EXPECT_EQ(log.count("ProtocolGame::parseImbuementWindow: unexpected windowType 3"), 1);
    // From the kinds on, an item the client does not know ends the message.
    EXPECT_EQ(sendFailing(Writer{}.u8(0xEB).u8(1).u8(0).u16(999).u8(0).u16(0).u32(0).bytes), "");
    EXPECT_EQ(log.count("unable to resolve thing type for item id 999"), 1);
}

TEST_F(ForgeMessagesTest, TheTrackerKeepsFilledSlotsAtTheirPlace)
{
    // The first slot is empty and stays nil, so the filled one keeps index 2. Lua's length
    // operator is not reliable on a table with such a hole; totalSlots tells how many slots there
    // are.
    expectAll({
        {"one item", 1100, {}, messages::imbuementTracker(),
         "onUpdateImbuementTracker {{item=item101x0, slot=1, slots={nil, {duration=600, iconId=9, id=1, name=Void, state=true}}, "
         "totalSlots=2}}"},
        {"nothing imbued", 1100, {}, Writer{}.u8(0x5D).u8(0).bytes, "onUpdateImbuementTracker {}"},
    });
}
