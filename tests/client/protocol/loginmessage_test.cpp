/*
 * Logs a client into a test world server and checks the login message the world receives, field by
 * field. A test first calls `useLayout`, which sets the same version and features on both sides,
 * then starts the login and reads the message with `receiveLogin`. That layout drives both the
 * client's writing and the world's parsing, so a disagreement between them shows up as a missing
 * or wrong field. The two parameterized suites run one body over a table of cases; the remaining
 * tests cover framing, the challenge, unencrypted logins and oversized credentials.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "client/things/thingtypemanager.h"
#include "foundation/crypt/crypt.h"
#include "support/logsince.h"
#include "support/testworld/loginmessage.h"
#include "support/testworld/sessiontest.h"
#include "support/testworld/worldmessages.h"
#include "support/testworld/worldrsakey.h"

using namespace testworld;

namespace {

// Features stay plain numbers so that one list in a `LoginLayout` serves both the client's
// switches and the world's reader.
constexpr auto Feature = [](int number) { return static_cast<Krv::GameFeature>(number); };
// From this version a session opens with the world-name line and numbers its packets.
constexpr uint16_t WorldNameLineVersion = 1200;

// A session whose client holds the public half of the world's key.
class LoginMessageTest : public SessionTest
{
protected:
    // The public key has to be in place before a test logs in, since the login block is encrypted
    // with it. Draining the events and marking the log last keeps the setup's own output out of
    // what a test counts.
    void SetUp() override
    {
        SessionTest::SetUp();
        ASSERT_TRUE(g_crypt.rsaSetPublicKey(key.modulus(), key.exponent()));
        events();
        log.mark();
    }

    // The versions and features of both sides.
    void useLayout(const LoginLayout& layout)
    {
        useVersion(layout.clientVersion);
        for(const int feature : layout.features)
            g_game.enableFeature(Feature(feature));
        // Below 1200 numbering stays off here; a test that wants it there switches it on itself,
        // after the login is read.
        if(layout.clientVersion >= WorldNameLineVersion)
            world.enableSequencedPackets();
        // Feature 1 already switched the client's checksums on in the loop above; the world has to
        // match or it could not read the packets.
        if(layout.has(1))
            world.enableChecksum();
    }

    // The login message as the world reads it; a newer client sends the world-name line first.
    std::optional<LoginMessage> receiveLogin(const LoginLayout& layout)
    {
        // The line precedes the first packet, so it must be taken off the stream before `receive`.
        // Below 1200 the version test short-circuits and nothing is consumed.
        if(layout.clientVersion >= WorldNameLineVersion && world.receiveLine() != "Test")
            return std::nullopt;
        const auto body = world.receive();
        if(!body)
            return std::nullopt;
        return readLogin(*body, layout, &key);
    }

    // One key serves both ends: `SetUp` gives the client its modulus and exponent, and
    // `receiveLogin` decrypts with the whole of it.
    WorldRsaKey key;
    LogSince log;
};

struct LoginCase
{
    // Becomes part of the GoogleTest name, so it must be unique in its table and hold only letters
    // and digits.
    std::string name;
    LoginLayout layout;
    // Also searched for in the log, so it must not be text that the client logs for another
    // reason.
    std::string account;
    // What the world reads as the account.
    std::string expectedAccount;
};

void PrintTo(const LoginCase& c, std::ostream* out) { *out << c.name; }

class LoginLayoutTest : public LoginMessageTest, public ::testing::WithParamInterface<LoginCase>
{};

TEST_P(LoginLayoutTest, TheWorldDecryptsTheBlockAndFindsEveryField)
{
    const LoginCase& c = GetParam();
    useLayout(c.layout);
    loginAs(c.account, "Knight");
    const auto login = receiveLogin(c.layout);
    ASSERT_TRUE(login.has_value());
    const uint16_t v = c.layout.clientVersion;
    EXPECT_EQ(login->os, g_game.getOs());
    EXPECT_EQ(login->protocolVersion, v);
    EXPECT_EQ(login->clientVersion, c.layout.has(64) ? std::optional<uint32_t>(v) : std::nullopt);
    // Version 1281 gives "1281|dmwide1"; 1100 gives no text at all.
    EXPECT_EQ(login->versionText, v >= 1281 ? std::optional<std::string>(std::to_string(v) + "|dmwide1") : std::nullopt);
    EXPECT_EQ(login->assetsHash, v >= 1334 ? std::optional<std::string>(g_things.getAssetsHash()) : std::nullopt);
    // The assets hash displaces the revision from 1334 on: with feature 65, version 1281 carries
    // it and 1334 does not.
    EXPECT_EQ(login->contentRevision.has_value(), v < 1334 && c.layout.has(65));
    EXPECT_EQ(login->blockSize, static_cast<std::size_t>(key.size()));
    ASSERT_TRUE(login->xteaKey.has_value());
    // Equal keys show that the block was decrypted correctly and that both sides can go on with
    // XTEA.
    EXPECT_EQ(std::vector<uint32_t>(login->xteaKey->begin(), login->xteaKey->end()),
              g_game.getProtocolGame()->getXteaKey());
    EXPECT_EQ(login->characterName, "Knight");
    // With feature 69 a session key stands in for the account and password, so `expectedAccount`
    // is not compared in that case.
    if(c.layout.has(69)) {
        EXPECT_EQ(login->sessionKey, "key");
        EXPECT_EQ(login->password, "");
    } else {
        EXPECT_EQ(login->account, c.expectedAccount);
        EXPECT_EQ(login->password, "secret");
        EXPECT_EQ(login->authenticatorToken, c.layout.has(67) ? std::optional<std::string>("token") : std::nullopt);
    }
    EXPECT_FALSE(login->challengeTimestamp.has_value());
    EXPECT_FALSE(login->extendedData.has_value());
    // A name that is no number is worth a warning; no credential is logged.
    const bool zero = !c.layout.has(69) && c.expectedAccount == "0";
    // The warning matters for 4294967296: cut to 32 bits it would also read as 0, and only the
    // logged line shows that the client rejected it as a number.
    EXPECT_EQ(log.count("The account name is not an account number; the login names account 0"), zero ? 1 : 0);
    EXPECT_EQ(log.count(c.account), 0);
    EXPECT_EQ(log.count("secret"), 0);
}

// 4294967295 is the largest value an unsigned 32-bit field holds, and the next case is one past
// it. With feature 2 the account travels as text, so "hero" arrives unchanged instead of as 0.
// Versions 1333 and 1334 stand on either side of the change to the assets hash.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LoginLayoutTest,
    ::testing::Values(LoginCase{"AccountNumber", {1100, {63}}, "1234567", "1234567"},
                      LoginCase{"LargestAccountNumber", {1100, {63}}, "4294967295", "4294967295"},
                      LoginCase{"AccountNameWithoutItsFeature", {1100, {63}}, "hero", "0"},
                      LoginCase{"AccountNumberPastU32", {1100, {63}}, "4294967296", "0"},
                      LoginCase{"NegativeAccountNumber", {1100, {63}}, "-1", "0"},
                      LoginCase{"AccountNameAndAuthenticator", {1100, {63, 2, 67}}, "hero", "hero"},
                      LoginCase{"SessionKey", {1100, {63, 69}}, "hero", ""},
                      LoginCase{"VersionTextAndContentRevision", {1281, {63, 64, 65, 62}}, "1281", "1281"},
                      LoginCase{"VersionTextWithoutContentRevision", {1333, {63, 2}}, "hero", "hero"},
                      LoginCase{"AssetsHash", {1334, {63, 64, 65, 62, 2}}, "hero", "hero"}),
    [](const ::testing::TestParamInfo<LoginCase>& info) { return info.param.name; });

TEST_F(LoginMessageTest, TheFramingOptionsSwitchOnAsTheFeaturesAsk)
{
    const LoginLayout layout{1100, {1, 63, 90}};
    useLayout(layout);
    login();
    const auto login = receiveLogin(layout);
    ASSERT_TRUE(login.has_value());
    // The next message is encrypted with the key of the block and numbered.
    world.enableXtea(*login->xteaKey);
    // Only now, because the login itself was read without numbering. The one-byte ping reply below
    // is readable only if both sides agree on encryption, numbering and checksum.
    world.enableSequencedPackets();
    g_game.getProtocolGame()->sendPingBack();
    EXPECT_EQ(world.receive(), std::string("\x1E"));
}

TEST_F(LoginMessageTest, WithTheChallengeTheLoginWaitsForItAndCarriesItsValues)
{
    const LoginLayout layout{1100, {3, 63}};
    useLayout(layout);
    login();
    // Feature 3 holds the login back: nothing arrives until the world sends its challenge.
    EXPECT_FALSE(world.receive(std::chrono::milliseconds(50)).has_value());
    world.send(messages::challenge(0x01020304, 0x55));
    const auto login = receiveLogin(layout);
    ASSERT_TRUE(login.has_value());
    // Four different bytes, so a value read in the wrong byte order would not match.
    EXPECT_EQ(login->challengeTimestamp, 0x01020304u);
    EXPECT_EQ(login->challengeRandom, 0x55);
}

struct ExtendedCase
{
    std::string name;
    // Lua source for the value assigned to `getLoginExtendedData`; "nil" leaves the protocol
    // without a handler.
    std::string handler;
    std::optional<std::string> expected;
    // A line the failure logs, or empty.
    std::string logged;
};

void PrintTo(const ExtendedCase& c, std::ostream* out) { *out << c.name; }

class ExtendedDataTest : public LoginMessageTest, public ::testing::WithParamInterface<ExtendedCase>
{};

TEST_P(ExtendedDataTest, ScriptsAddExtendedDataOnlyWhenItIsNotEmpty)
{
    const ExtendedCase& c = GetParam();
    const LoginLayout layout{1100, {3, 63}};
    useLayout(layout);
    login();
    // The protocol object exists only once the login has begun, and the message is not written
    // until the challenge comes. Setting the handler between the two puts it in place in time.
    ASSERT_EQ(runLua("g_game.getProtocolGame().getLoginExtendedData = " + c.handler), "");
    world.send(messages::challenge(1, 2));
    const auto login = receiveLogin(layout);
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(login->extendedData, c.expected);
    // An empty `logged` means the log is not checked, not that it must be silent.
    if(!c.logged.empty()) {
        EXPECT_EQ(log.count(c.logged), 1);
    }
}

// A number is sent as its text, 42 as "42". Empty text, a table, a missing handler and a failing
// one leave the field out, and the login still goes through.
INSTANTIATE_TEST_SUITE_P(
    Handlers, ExtendedDataTest,
    ::testing::Values(ExtendedCase{"Text", R"(function() return "extra" end)", "extra", ""},
                      ExtendedCase{"Number", R"(function() return 42 end)", "42", ""},
                      ExtendedCase{"EmptyText", R"(function() return "" end)", std::nullopt, ""},
                      ExtendedCase{"NoHandler", "nil", std::nullopt, ""},
                      ExtendedCase{"Table", R"(function() return {} end)", std::nullopt, ""},
                      ExtendedCase{"Failure", R"(function() error("broken") end)", std::nullopt, "broken"}),
    [](const ::testing::TestParamInfo<ExtendedCase>& info) { return info.param.name; });

TEST_F(LoginMessageTest, WithoutEncryptionTheBlockGoesOutPaddedWithAWarning)
{
    const LoginLayout layout{1100, {}};
    useLayout(layout);
    login();
    const auto login = receiveLogin(layout);
    ASSERT_TRUE(login.has_value());
    EXPECT_FALSE(login->xteaKey.has_value());
    EXPECT_EQ(login->password, "secret");
    // Even unencrypted, the block fills the size of the key, as an encrypted one would.
    EXPECT_EQ(login->blockSize, static_cast<std::size_t>(key.size()));
    EXPECT_EQ(log.count("the password travels unprotected"), 1);
    // XTEA stays off: the next message is plain.
    g_game.getProtocolGame()->sendPingBack();
    EXPECT_EQ(world.receive(), std::string("\x1E"));
}

TEST_F(LoginMessageTest, CredentialsTooLongForTheBlockAreRefusedAndNothingIsSent)
{
    const LoginLayout layout{1100, {63}};
    useLayout(layout);
    // The credentials must fit in a single block of the key's size, and a password of 200
    // characters does not. The client gives up after connecting: it closes the connection, drops
    // its protocol object and reports the error to the scripts.
    loginAs("1", std::string(200, 'k'));
    EXPECT_TRUE(world.sawClientClose());
    EXPECT_FALSE(g_game.getProtocolGame());
    EXPECT_EQ(log.count("Unable to log into the game world: the credentials need"), 1);
    EXPECT_NE(events().find("onLoginError Unable to log into the game world"), std::string::npos);
}

} // namespace
