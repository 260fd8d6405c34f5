#pragma once

#include <string>
#include <vector>

#include "client/protocol/protocolgame.h"
#include "client/things/thingtypemanager.h"
#include "support/logsince.h"
#include "support/testworld/sessiontest.h"
#include "support/testworld/worldmessages.h"
#include "support/testworld/worlditems.h"

namespace testworld {

// A session test whose world knows the test world's items, and whose event line also holds the
// local player's change events (items shown by id: "onInventoryChange 1 101 nil").
class PlayerSessionTest : public SessionTest
{
protected:
    static constexpr uint16_t BlockFrameVersion = 1405;

    void SetUp() override
    {
        SessionTest::SetUp();
        g_things.init();
        ASSERT_TRUE(loadWorldItems(userDir));
        log.mark();
    }
    void TearDown() override
    {
        SessionTest::TearDown();
        g_things.unload();
    }

    // Writes the change events of the player that the Lua expression names into the event line.
    void recordPlayerEvents(const std::string& player)
    {
        ASSERT_EQ(runLua(R"(
            local names = {"onHealthChange", "onManaChange", "onManaShieldChange", "onLevelChange", "onMagicLevelChange",
                "onBaseMagicLevelChange", "onSkillChange", "onBaseSkillChange", "onExperienceChange",
                "onFreeCapacityChange", "onTotalCapacityChange", "onBaseCapacityChange", "onSoulChange",
                "onStaminaChange", "onRegenerationChange", "onOfflineTrainingChange", "onStatesChange",
                "onBlessingsChange", "onPremiumChange", "onVocationChange", "onHarmonyChange", "onSereneChange",
                "onSpellsChange", "onAttackInfoChange", "onConvertedDamageChange", "onDefenseInfoChange",
                "onFlatDamageHealingChange", "onImbuementsChange", "onForgeBonusesChange",
                "onCombatAbsorbValuesChange", "onExperienceRateChange", "onTakeScreenshot", "onBaseSpeedChange"}
            recordEvents(names)
            local player = )" + player + R"(
            for _, name in ipairs(names) do
                player[name] = function(self, ...)
                    assert(self == player)
                    g_game[name](...)
                end
            end
            local function id(item) return item and item:getId() or "nil" end
            player.onInventoryChange = function(self, slot, item, old)
                eventLog[#eventLog + 1] = "onInventoryChange " .. slot .. " " .. id(item) .. " " .. id(old)
            end
        )"),
                  "");
    }

    // A fresh login at version 1100, then the game's versions and features for the case, the game
    // entered, the server's bytes, and the events they raised. The frames stay those of 1100;
    // from the block frames of 1405 the session logs in at its own version instead (see
    // startBlockFrameSession()).
    std::string exchange(uint16_t version, const std::vector<int>& features, const std::string& bytes,
                         uint16_t protocolVersion = 0)
    {
        if(version >= BlockFrameVersion) {
            startBlockFrameSession(version);
            for(const int feature : features)
                g_game.enableFeature(static_cast<Krv::GameFeature>(feature));
        } else
            startSession(version, features, protocolVersion);
        return send(bytes);
    }

    // Each case exchanged in turn; every message read whole, none unhandled.
    void expectAll(const std::vector<MessageCase>& cases)
    {
        for(const MessageCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(exchange(c.version, c.features, c.bytes), c.events);
            EXPECT_EQ(log.count("Unhandled"), 0);
            EXPECT_EQ(log.count("parse message exception"), 0);
        }
    }

    // The session of exchange(), without bytes yet.
    void startSession(uint16_t version, const std::vector<int>& features, uint16_t protocolVersion = 0)
    {
        g_game.processDisconnect();
        world.close();
        world.resetFraming();
        useVersionWith(1100, {});
        loginAndTakeLoginMessage();
        // The first message is behind us: what the versions say of it no longer matters.
        world.send(messages::opcodeOnly(0x1E));
        EXPECT_EQ(world.receive(), messages::opcodeOnly(0x1E));
        g_game.setClientVersion(version);
        g_game.setProtocolVersion(protocolVersion ? protocolVersion : version);
        for(const int feature : features)
            g_game.enableFeature(static_cast<Krv::GameFeature>(feature));
        // Versions are set before the game starts; the client answers with its fight modes.
        world.send(messages::enterGame());
        EXPECT_TRUE(world.receive().has_value());
        recordPlayerEvents("g_game.getLocalPlayer()");
        events();
    }

    // A session of version 1405 or later in its own frames: numbered, encrypted, in blocks.
    void startBlockFrameSession(uint16_t version)
    {
        g_game.processDisconnect();
        world.close();
        world.resetFraming();
        useVersionWith(version, {});
        world.enableSequencedPackets();
        login();
        EXPECT_EQ(world.receiveLine(), "Test");
        EXPECT_TRUE(world.receive().has_value());
        const Xtea::Key key{1, 2, 3, 4};
        world.enableXtea(key);
        g_game.getProtocolGame()->setXteaKey(key[0], key[1], key[2], key[3]);
        g_game.getProtocolGame()->enableXteaEncryption();
        // The first message starts with a byte of its own.
        world.send(std::string(1, '\0') + messages::enterGame());
        EXPECT_TRUE(world.receive().has_value());
        recordPlayerEvents("g_game.getLocalPlayer()");
        events();
    }

    // The events that the bytes raise in the running session.
    std::string send(const std::string& bytes)
    {
        world.send(bytes + messages::opcodeOnly(0x1E));
        EXPECT_EQ(world.receive(), messages::opcodeOnly(0x1E));
        return eventsBeforePing();
    }

    LogSince log;
};

} // namespace testworld
