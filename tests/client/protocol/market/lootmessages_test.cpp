/*
 * Plays quick-loot, looted-item and item-text messages to a player session and checks what the Lua
 * callbacks receive. The fixture turns every call into a line of text in the script table
 * eventLog. The first test lists cases, giving for each a client version, a feature list, the
 * message bytes and the expected text. The second sends an item id that cannot be created and
 * looks at the log instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/game/gamefeatures.h"
#include "support/testworld/marketmessages.h"
#include "support/testworld/playersessiontest.h"

using namespace testworld;

namespace {

using messages::Writer;

// Quick-loot containers, looted items and item texts; items shown as "id x count".
class LootMessagesTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        recordEvents("'onQuickLootContainers'");
        // These two callbacks receive item objects, which would not print usefully, so they are
        // flattened to id and count: one Apple becomes "105x1". Any text returned by runLua, such
        // as a script error, stops the set-up here.
        ASSERT_EQ(runLua(R"(
            local function item(it) return it:getId() .. "x" .. it:getCount() end
            g_game.onLootStats = function(it, name) eventLog[#eventLog + 1] = "onLootStats " .. item(it) .. " " .. name end
            g_game.onItemInfo = function(entries)
                local parts = {}
                for _, entry in ipairs(entries) do parts[#parts + 1] = item(entry[1]) .. ":" .. entry[2] end
                eventLog[#eventLog + 1] = "onItemInfo {" .. table.concat(parts, " ") .. "}"
            end
        )"),
                  "");
    }
};

} // namespace

TEST_F(LootMessagesTest, QuickLootContainersLootAndItemTexts)
{
    const int wideCounts = Krv::GameCountU16;
    // At 1100 a container entry has no fallback id and the third value reads 0; at 1332 it is on
    // the wire, here Coins (100). Counts are one byte until the feature widens them to two, which
    // is what lets 300 through.
    expectAll({
        {"one container id before 1332", 1100, {}, messages::quickLootContainers(true, {Writer{}.u8(2).u16(Apple).bytes}),
         "onQuickLootContainers true {{2, 105, 0}}"},
        {"a fallback container from 1332", 1332, {},
         messages::quickLootContainers(false, {Writer{}.u8(2).u16(Apple).u16(Coins).bytes}),
         "onQuickLootContainers false {{2, 105, 100}}"},
        {"no containers", 1100, {}, messages::quickLootContainers(false, {}), "onQuickLootContainers false {}"},
        {"a looted item", 1100, {}, messages::lootStats(messages::item(Apple), "an apple"), "onLootStats 105x1 an apple"},
        {"texts, an unknown id making item 0", 1100, {},
         messages::itemInfo({Writer{}.u16(Coins).u8(5).str("gold").bytes, Writer{}.u16(999).u8(1).str("?").bytes}),
         "onItemInfo {100x5:gold 0x1:?}"},
        {"two-byte counts with their feature", 1100, {wideCounts},
         messages::itemInfo({Writer{}.u16(Coins).u16(300).str("gold").bytes}), "onItemInfo {100x300:gold}"},
        {"no texts", 1100, {}, messages::itemInfo({}), "onItemInfo {}"},
    });
}

TEST_F(LootMessagesTest, AnInvalidLootedItemFiresNothing)
{
    startSession(1100, {});
    world.send(messages::lootStats(messages::item(999), "x"));
    // Sending nothing more still yields an empty event text, so the refused item never reached
    // onLootStats.
    EXPECT_EQ(send(""), "");
    EXPECT_EQ(log.count("unable to create item with invalid id 999"), 1);
}
