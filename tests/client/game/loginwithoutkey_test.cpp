/*
 * Logs in at version 1100 with login packet encryption enabled and no RSA key set, and checks that
 * the client gives up by itself: the world sees the connection close without receiving anything,
 * and scripts hear one login error.
 */
#include <gtest/gtest.h>

#include "client/game/game.h"
#include "foundation/crypt/crypt.h"
#include "support/logsince.h"
#include "support/testworld/sessiontest.h"

using namespace testworld;

namespace {

// No script of this program sets an RSA key.
class LoginWithoutKeyTest : public SessionTest
{};

TEST_F(LoginWithoutKeyTest, AnEncryptedLoginWithoutAKeyIsRefusedAndNothingIsSent)
{
    ASSERT_EQ(g_crypt.rsaGetSize(), 0);
    useVersion(1100);
    g_game.enableFeature(Krv::GameLoginPacketEncryption);
    // Discards events fired so far, so the final check sees only the login's.
    events();
    LogSince log;
    log.mark();
    login();
    EXPECT_TRUE(world.sawClientClose());
    EXPECT_FALSE(world.receive(std::chrono::milliseconds(20)).has_value());
    EXPECT_FALSE(g_game.getProtocolGame());
    EXPECT_EQ(log.count("Unable to log into the game world: no RSA public key is set"), 1);
    EXPECT_EQ(events(), "onLoginError Unable to log into the game world: no RSA public key is set");
}

} // namespace
