/*
 * Checks which Lua event line each channel or rule violation message of the server produces. The
 * fixture registers the events to record, and most tests are tables whose rows give a name,
 * protocol version, feature list, message bytes and expected line. The last test drives its
 * session by hand, because it looks at what is lost when a message breaks off.
 */
#include <gtest/gtest.h>

#include "client/game/game.h"
#include "support/testworld/playersessiontest.h"
#include "support/testworld/socialmessages.h"

using namespace testworld;

namespace {

using messages::Writer;

// A feature number for a row's feature list. With it "bob smith" is announced as "Bob Smith",
// without it unchanged.
constexpr int FormatNames = 22;

class ChannelMessagesTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        recordEvents("'onChannelList', 'onOpenPrivateChannel', 'onChannelEvent', 'onCloseChannel', "
                     "'onRuleViolationChannel', 'onRuleViolationRemove', 'onRuleViolationCancel', 'onRuleViolationLock'");
    }
};

} // namespace

TEST_F(ChannelMessagesTest, ChannelListsArriveAsIdAndNamePairsInMessageOrder)
{
    expectAll({
        {"two channels", 1100, {}, messages::channelList({{1, "World"}, {7, "Trade"}}),
         "onChannelList {{1, World}, {7, Trade}}"},
        {"none", 1100, {}, messages::channelList({}), "onChannelList {}"},
    });
}

TEST_F(ChannelMessagesTest, PrivateChannelsNoticesAndClosedChannels)
{
    // The channel id 0x0102 has two different bytes, so reading them in the wrong order would give
    // 513 instead of 258.
    expectAll({
        {"a private channel", 1100, {}, Writer{}.u8(0xAD).str("bob smith").bytes, "onOpenPrivateChannel bob smith"},
        {"names capitalised word by word", 1100, {FormatNames}, Writer{}.u8(0xAD).str("bob smith").bytes,
         "onOpenPrivateChannel Bob Smith"},
        // Bytes of other scripts are no letters to capitalise.
        {"a name in other letters", 1100, {FormatNames}, Writer{}.u8(0xAD).str("\xC3\xA9lan \xC3\xBC").bytes,
         "onOpenPrivateChannel \xC3\xA9lan \xC3\xBC"},
        {"a channel notice", 1100, {}, Writer{}.u8(0xF3).u16(0x0102).str("Bob").u8(3).bytes, "onChannelEvent 258 Bob 3"},
        {"a closed channel", 1100, {}, Writer{}.u8(0xB3).u16(9).bytes, "onCloseChannel 9"},
    });
}

TEST_F(ChannelMessagesTest, RuleViolationReportsFollowTheirVersion)
{
    // Opcode 0xAF carries a string at 1199 and two 64-bit ids at 1200. An empty expected line
    // means that no recorded event was raised.
    expectAll({
        {"a report channel", 1100, {}, Writer{}.u8(0xAE).u16(5).bytes, "onRuleViolationChannel 5"},
        {"a removed report names its reporter", 1199, {}, Writer{}.u8(0xAF).str("Bob").bytes, "onRuleViolationRemove Bob"},
        {"from 1200 a removed report is two ids, passed on to no one", 1200, {},
         Writer{}.u8(0xAF).u64(1).u64(2).bytes, ""},
        {"a cancelled report", 1100, {}, Writer{}.u8(0xB0).str("Bob").bytes, "onRuleViolationCancel Bob"},
        {"the reports locked", 1309, {}, Writer{}.u8(0xB1).bytes, "onRuleViolationLock"},
    });
}

TEST_F(ChannelMessagesTest, ACountBeyondTheMessageEndsItBeforeAnyEvent)
{
    // The rest of the server message goes with it, so the closing ping comes alone.
    startSession(1100, {});
    // The count promises 200 channels but one follows. The list is refused as a whole, so not even
    // the complete entry for World is announced.
    world.send(Writer{}.u8(0xAB).u8(200).u16(1).str("World").bytes);
    EXPECT_EQ(send(""), "");
    EXPECT_EQ(log.count("count 200 runs past the message end"), 1);
}
