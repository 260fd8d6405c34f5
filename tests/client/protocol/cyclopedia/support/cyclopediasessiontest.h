#pragma once

#include <string>

#include "support/testworld/cyclopediamessages.h"
#include "support/testworld/playersessiontest.h"

namespace testworld {

// A session whose event line holds the cyclopedia's, the inspections' and the highscores' events,
// with items shown by id and count ("item105x1").
class CyclopediaSessionTest : public PlayerSessionTest
{
protected:
    static constexpr uint16_t BlockFrameVersion = 1405;

    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        recordEvents("'onParseCyclopediaCharacterGeneralStats', 'onParseCyclopediaCharacterCombatStats', "
                     "'onCyclopediaCharacterRecentDeaths', 'onCyclopediaCharacterRecentKills', "
                     "'onUpdateCyclopediaCharacterItemSummary', 'onParseCyclopediaCharacterAppearances', "
                     "'onParseCyclopediaStoreSummary', 'onParseCyclopediaCharacterInspection', "
                     "'onParseCyclopediaCharacterBadges', 'onCyclopediaCharacterOffenceStats', "
                     "'onCyclopediaCharacterDefenceStats', 'onCyclopediaCharacterMiscStats', 'onParseItemDetail', "
                     "'onParseCharacterInspection', 'onItemInfo', 'onProcessHighscores', 'onParseCyclopediaTracker'");
        ASSERT_EQ(runLua(R"(
            local function plain(value)
                if type(value) == "userdata" then
                    return "item" .. value:getId() .. "x" .. value:getCountOrSubType()
                end
                if type(value) ~= "table" then return value end
                local copy = {}
                for key, member in pairs(value) do copy[key] = plain(member) end
                return copy
            end
            for name, record in pairs(g_game) do
                if type(record) == "function" and name:sub(1, 2) == "on" then
                    g_game[name] = function(...)
                        local args = {...}
                        for i = 1, select("#", ...) do args[i] = plain(args[i]) end
                        record(unpack(args, 1, select("#", ...)))
                    end
                end
            end
        )"),
                  "");
    }

    // A scaled double in thousandths.
    static messages::Writer& thousandths(messages::Writer& writer, int32_t value)
    {
        return messages::scaledDouble(writer, 3, value);
    }

    // The events of the message, sent alone, and "error" when it did not read whole (the rest of
    // its server message is dropped, so the closing ping goes in one of its own).
    std::string read(uint16_t version, const std::vector<int>& features, const std::string& bytes)
    {
        const int errors = log.count("parse message exception");
        // From the block frames on, the session has frames of its own version; the test world keeps
        // them, so a test has at most one such session.
        if(version >= BlockFrameVersion) {
            startBlockFrameSession(version);
            for(const int feature : features)
                g_game.enableFeature(static_cast<Krv::GameFeature>(feature));
        } else
            startSession(version, features);
        world.send(bytes);
        std::string seen = send("");
        if(log.count("parse message exception") != errors)
            seen += seen.empty() ? "error" : "; error";
        return seen;
    }

    // Each case read in turn, none unhandled.
    void expectCases(const std::vector<MessageCase>& cases)
    {
        for(const MessageCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(read(c.version, c.features, c.bytes), c.events);
            EXPECT_EQ(log.count("Unhandled"), 0);
        }
    }
};

} // namespace testworld
