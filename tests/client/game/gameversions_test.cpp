/*
 * Drives the shared g_game object through client versions, protocol versions and numbered
 * features, then checks the answers that g_game, g_client and thingRules() give. Some tests call
 * the C++ methods directly; others go through Lua, where runLua returns the error text, empty on
 * success, and events() returns what was raised since it was last read. Every test starts with a
 * version limit of 740, so those needing newer versions raise it first. The order of calls
 * matters, because a changed client version clears the features while a changed protocol version
 * keeps them.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/client.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/things/thingrules.h"
#include "support/testworld/sessiontest.h"

using testworld::SessionTest;

namespace {

class GameVersionsTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        g_gameConfig.setLastSupportedVersion(740);
        // Reading the events here discards whatever the setup raised, so a test's first events()
        // call reports its own actions.
        events();
    }
};

} // namespace

TEST_F(GameVersionsTest, ClientVersionsFromTheSupportedRangeOnly)
{
    struct Case
    {
        const char* call;
        const char* error; // empty: accepted
        const char* events;
    };
    // The rows share one session and depend on their order. Row two repeats 740 and raises
    // nothing, as the version is unchanged. The limit of 1100 set in row five stays for the rest:
    // protocol 1100 passes and 1101 is refused. Being under the limit is not enough for a client
    // version, since 739 fails at limit 740, while 0 is accepted.
    const Case cases[]{
        {"g_game.setClientVersion(740)", "", "onClientVersionChange 740"},
        {"g_game.setClientVersion(740)", "", ""},
        {"g_game.setClientVersion(741)", "Client version 741 not supported", ""},
        {"g_game.setClientVersion(739)", "Client version 739 not supported", ""},
        {"g_gameConfig.setLastSupportedVersion(1100) g_game.setClientVersion(1098)", "", "onClientVersionChange 1098"},
        {"g_game.setClientVersion(1200)", "Client version 1200 not supported", ""},
        {"g_game.setClientVersion(0)", "", "onClientVersionChange 0"},
        {"g_game.setProtocolVersion(1100)", "", "onProtocolVersionChange 1100"},
        {"g_game.setProtocolVersion(1101)", "Protocol version 1101 not supported", ""},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string error = runLua(c.call);
        // An empty expectation needs the exact comparison, because find("") succeeds in any string
        // and would let an unexpected error pass.
        if(*c.error)
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        else
            EXPECT_EQ(error, "");
        EXPECT_EQ(events(), c.events);
    }
}

TEST_F(GameVersionsTest, AClientVersionChangeClearsTheFeaturesAndTheSameVersionKeepsThem)
{
    g_game.setClientVersion(740);
    g_game.enableFeature(static_cast<Krv::GameFeature>(7));
    g_game.setClientVersion(740);
    EXPECT_TRUE(g_game.getFeature(static_cast<Krv::GameFeature>(7)));
    g_game.setProtocolVersion(740);
    EXPECT_TRUE(g_game.getFeature(static_cast<Krv::GameFeature>(7)));
    // Going from 740 to 0 is a real change, so feature 7 goes; the repeated 740 above was not.
    g_game.setClientVersion(0);
    EXPECT_FALSE(g_game.getFeature(static_cast<Krv::GameFeature>(7)));
}

TEST_F(GameVersionsTest, ThingsAndTilesSeeTheSessionsVersionsAndFeatures)
{
    g_game.setClientVersion(740);
    g_game.setProtocolVersion(740);
    g_game.enableFeature(static_cast<Krv::GameFeature>(9));
    g_game.enableTileThingLuaCallback(true);
    EXPECT_EQ(thingRules().version.clientVersion, 740);
    EXPECT_EQ(thingRules().version.protocolVersion, 740);
    EXPECT_TRUE(thingRules().version.has(static_cast<Krv::GameFeature>(9)));
    EXPECT_TRUE(thingRules().tileThingLuaCallback);
    g_game.setClientVersion(0);
    EXPECT_FALSE(thingRules().version.has(static_cast<Krv::GameFeature>(9)));
    g_game.enableTileThingLuaCallback(false);
    EXPECT_FALSE(thingRules().tileThingLuaCallback);
}

TEST_F(GameVersionsTest, FeatureNumbersOutsideTheSetAreRefusedFromScripts)
{
    struct Case
    {
        const char* call;
        const char* result; // the value of r, or the error
    };
    // 137 is the last number accepted and 138 the first refused. Negative, fractional and very
    // large numbers must raise the error too, not be converted to some other feature.
    const Case cases[]{
        {"g_game.enableFeature(137) r = tostring(g_game.getFeature(137))", "true"},
        {"g_game.setFeature(5, true) g_game.disableFeature(5) r = tostring(g_game.getFeature(5))", "false"},
        {"r = g_game.getFeature(138)", "invalid bitset position"},
        {"g_game.enableFeature(-1)", "invalid bitset position"},
        {"g_game.enableFeature(2^40 + 3)", "invalid bitset position"},
        {"g_game.setFeature(2.5, true)", "invalid bitset position"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Without this reset, a call that fails before assigning r would be judged by the previous
        // row's value.
        runLua("r = nil");
        const std::string error = runLua(c.call);
        g_lua.getGlobal("r");
        const std::string result = g_lua.isNil() ? error : g_lua.popString();
        g_lua.clearStack();
        EXPECT_NE(result.find(c.result), std::string::npos) << result;
    }
    // 2^40 + 3 cut to 32 bits is 3, so a silent truncation would have switched this feature on.
    EXPECT_FALSE(g_game.getFeature(static_cast<Krv::GameFeature>(3)));
}

TEST_F(GameVersionsTest, ProtobufFromProtocol1281WithoutTheSpriteFileFeature)
{
    // Under the fixture's limit of 740, both protocol versions below would be refused.
    g_gameConfig.setLastSupportedVersion(1300);
    g_game.setProtocolVersion(1280);
    EXPECT_FALSE(g_game.isUsingProtobuf());
    g_game.setProtocolVersion(1281);
    EXPECT_TRUE(g_game.isUsingProtobuf());
    g_game.enableFeature(Krv::GameSpritesFromFile);
    EXPECT_FALSE(g_game.isUsingProtobuf());
}

// The client's answer to the application's asynchronous-texture questions goes by the client
// version, not the protocol's.
TEST_F(GameVersionsTest, TheClientLoadsTexturesOnTheWorkersFromClientVersion1281WithoutTheSpriteFileFeature)
{
    g_gameConfig.setLastSupportedVersion(1300);
    const struct
    {
        uint16_t client, protocol;
        bool spriteFile;
        // The first two rows cross the versions on either side of 1281, which shows that the
        // client's number decides.
        bool modern;
    } cases[] = {
        {1280, 1281, false, false},
        {1281, 1280, false, true},
        {1281, 1281, true, false},
        {1300, 1300, false, true},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.client << "/" << c.protocol << " sprite file " << c.spriteFile);
        g_game.setClientVersion(c.client);
        g_game.setProtocolVersion(c.protocol);
        // Set after the client version, whose change would clear it.
        g_game.setFeature(Krv::GameSpritesFromFile, c.spriteFile);
        EXPECT_EQ(g_client.isLoadingAsyncTexture(), c.modern);
        EXPECT_EQ(g_client.isUsingProtobuf(), c.modern);
    }
}

TEST_F(GameVersionsTest, CreatureNamesAreCapitalisedWordByWordWithTheirFeature)
{
    struct Case
    {
        const char* name;
        bool feature;
        const char* formatted;
    };
    // Only the first letter of a word changes: "mIXed CaSe" becomes "MIXed CaSe", and double
    // spaces survive.
    const Case cases[]{{"john doe", false, "john doe"}, {"john doe", true, "John Doe"},
                       {"john  doe", true, "John  Doe"}, {"mIXed CaSe", true, "MIXed CaSe"},
                       {"", true, ""}};
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_game.setFeature(static_cast<Krv::GameFeature>(22), c.feature);
        EXPECT_EQ(g_game.formatCreatureName(c.name), c.formatted);
    }
}

TEST_F(GameVersionsTest, ScriptsReadTheGameConfiguration)
{
    // The asserts run inside Lua with the actual text as their message, so a mismatch shows up in
    // the returned error.
    EXPECT_EQ(runLua(R"(
        local c = g_gameConfig
        local line = string.format("%d %s %s %s %s %d %s", c.getSpriteSize(), tostring(c.isDrawingInformationByWidget()),
            tostring(c.isAdjustCreatureInformationBasedCropSize()), tostring(c.isUseCropSizeForUIDraw()),
            tostring(c.isExtendedViewUI()), c.getShieldBlinkTicks(), c.getWidgetTextFontName())
        assert(line == "32 false false true false 500 verdana-11px-antialised", line)
        assert(c.getCreatureNameFontName() == "verdana-11px-rounded")
    )"),
              "");
}
