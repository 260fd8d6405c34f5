/*
 * Calls the send methods of ProtocolGame and compares the bytes that reach the test world with
 * expected hex strings. The tests pass lists of cases to expectAll, which hands them one by one to
 * sent; that switches on the case's features, runs its build function and collects bodies until a
 * marker message arrives. The fixture logs in before a test starts, so the cases of one test share
 * a session and run in list order. Numbers wider than a byte are expected low byte first, and
 * strings behind a two-byte length. Everything runs for several client versions, so one expected
 * string has to hold in all of them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "client/game/creature/creature.h"
#include "client/game/game.h"
#include "client/game/item.h"
#include "client/protocol/protocolgame.h"
#include "support/logsince.h"
#include "support/testworld/clientbodies.h"
#include "support/testworld/sessiontest.h"
#include "support/testworld/worldmessages.h"

using namespace testworld;

namespace {

// Cases name features by plain number, so a set of them can be written as {40, 113}; the cast
// happens where the number is handed to g_game.
constexpr auto Feature = [](int number) { return static_cast<Krv::GameFeature>(number); };
// The first version whose login begins with a text line and whose packets are numbered. SetUp
// compares against it twice, once before the login and once after.
constexpr uint16_t WorldNameLineVersion = 1200;

// An item whose type the session has not loaded: the messages carry its id as given.
class WireItem : public Item
{
public:
    // Sets the inherited id field directly, which is why a subclass is needed at all.
    explicit WireItem(uint16_t id) { m_clientId = id; }
};

// An item on a tile: (0x0102, 0x0304, 7), type 0x0BCD, stack position 2.
ThingPtr groundItem()
{
    // The two bytes of the id differ, so a swapped byte order would show: 0x0BCD has to arrive as
    // CD 0B.
    auto item = std::make_shared<WireItem>(0x0BCD);
    // Arrives as 02 01 04 03 07: x and y take two bytes, the floor one.
    item->setPosition({0x0102, 0x0304, 7});
    item->setStackPos(2);
    return item;
}

// A creature with id 0x10203040 at (0x0102, 0x0304, 7), stack position 1.
ThingPtr creature()
{
    // The type id sent for this thing is 99, not the creature's own id, which appears where a
    // message takes a creature id: 0x10203040 as 40 30 20 10.
    auto being = std::make_shared<Creature>();
    being->setId(0x10203040);
    being->setPosition({0x0102, 0x0304, 7});
    // Differs from the item's stack position 2, so the last byte tells the two references apart.
    being->setStackPos(1);
    return being;
}

// One row of a test table. The members are filled by position, so their order is part of every row
// in the lists below.
struct ClientMessageCase
{
    // Used just to label a failed comparison; it may be empty where sent is called directly.
    std::string name;
    // Switched on right before build runs and off right after it. An empty set leaves the features
    // as the session has them at that point.
    std::set<int> features;
    // Gets the live session's protocol. It may call several send methods or none; whatever they
    // send is joined into one result.
    std::function<void(ProtocolGame&)> build;
    // The body the world receives, in hex; empty when nothing must be sent.
    std::string expected;
};

// Sessions of the frame generations: checksums or none below 1200, the world-name line and
// numbered packets from 1200.
class ClientMessagesTest : public SessionTest, public ::testing::WithParamInterface<uint16_t>
{
protected:
    // Refreshing container 0xEE: CA EE.
    static constexpr uint8_t Marker = 0xEE;

    // Leaves the session logged in with the login traffic already read, so that the next body the
    // world receives comes from a case. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        SessionTest::SetUp();
        // The version has to be set before the login, because it decides the framing that the
        // login itself uses.
        useVersion(GetParam());
        // The world must expect numbered packets before the client connects; switched on after the
        // login, it would read the first packets in the wrong framing.
        if(GetParam() >= WorldNameLineVersion)
            world.enableSequencedPackets();
        login();
        // From 1200 the client sends the world name as a bare line ahead of its first packet. It
        // has to be read here, or the receive below would meet text where it expects a packet.
        if(GetParam() >= WorldNameLineVersion) {
            ASSERT_EQ(world.receiveLine(), "Test");
        }
        // Takes the login packet off the stream. Left there, it would be counted into the result
        // of the first case.
        ASSERT_TRUE(world.receive().has_value());
        ASSERT_TRUE(g_game.getProtocolGame());
    }

    // Builds one message in the case's features; the world's next body, or "" when none came.
    std::string sent(const ClientMessageCase& c)
    {
        // This text equals no expected hex string, so a lost session also fails the cases that
        // expect "", rather than passing them because nothing arrived.
        if(!g_game.getProtocolGame())
            return "no session";
        // The features go on after the login, so they affect the building of this message and not
        // the login.
        for(const int feature : c.features)
            g_game.enableFeature(Feature(feature));
        // The message has to be built while the features are on, since the send methods choose
        // their fields by them.
        c.build(*g_game.getProtocolGame());
        // The features go off whether or not the session had them on before, so a later case in
        // the same test starts without them. They are off before the marker is built too.
        for(const int feature : c.features)
            g_game.disableFeature(Feature(feature));
        // A marker message behind it shows that nothing else was sent.
        g_game.getProtocolGame()->sendRefreshContainer(Marker);
        // Bodies are joined without a separator: a stray second message lengthens the result and
        // fails the comparison, even if the first one was right.
        std::string bodies;
        // Reads in the order of sending, so whatever the case sent comes out ahead of the marker.
        while(true) {
            const auto body = world.receive();
            // The marker itself stays out of the result. The "refresh container" case uses the
            // same opcode with id 4, and its CA 04 is not mistaken for the marker's CA EE. The
            // loop also ends when no body comes.
            if(!body || *body == "\xCA\xEE")
                return hexBytes(bodies);
            bodies += *body;
        }
    }

    // Compares every case even after a failure, because EXPECT_EQ does not stop the loop; the
    // case's name is printed with the mismatch.
    void expectAll(const std::vector<ClientMessageCase>& cases)
    {
        for(const auto& c : cases)
            EXPECT_EQ(sent(c), c.expected) << c.name;
    }
};

// The extended opcode cases run in two rounds around the opening of the channel: the same ping and
// opcode that first give "" must give bytes afterwards. The order of the steps is therefore part
// of the test.
TEST_P(ClientMessagesTest, SessionMessages)
{
    expectAll({
        {"enter game", {}, [](ProtocolGame& p) { p.sendEnterGame(); }, "0F"},
        {"logout", {}, [](ProtocolGame& p) { p.sendLogout(); }, "14"},
        {"ping", {}, [](ProtocolGame& p) { p.sendPing(); }, "1D"},
        {"ping back", {}, [](ProtocolGame& p) { p.sendPingBack(); }, "1E"},
        {"extended ping before the channel opens", {25}, [](ProtocolGame& p) { p.sendPing(); }, ""},
        {"extended opcode before the channel opens", {}, [](ProtocolGame& p) { p.sendExtendedOpcode(7, "ab"); }, ""},
        {"map aware range", {30}, [](ProtocolGame& p) { p.sendChangeMapAwareRange(9, 7); }, "33 09 07"},
        {"map aware range without its feature", {}, [](ProtocolGame& p) { p.sendChangeMapAwareRange(9, 7); }, ""},
    });

    // The log is marked after the first list has run, since its cases also try extended messages
    // on the closed channel and would add to the count.
    LogSince log;
    log.mark();
    // Repeats the blocked extended ping for its log line; the returned bytes are not looked at
    // here. The expected count of 1 means one attempt gives one warning.
    sent({"", {25}, [](ProtocolGame& p) { p.sendPing(); }, ""});
    EXPECT_EQ(log.count("Unable to send extended opcode 2, extended opcodes are not enabled"), 1);

    // An extended opcode 0 from the server opens the channel on the client's side.
    world.send(messages::extendedOpcode(0, ""));
    // The client handles the message while its events are pumped. Without this wait the cases
    // below could run on a channel that is still closed and send nothing.
    ASSERT_TRUE(pumpUntil([] { return g_game.getProtocolGame()->isExtendedOpcodesEnabled(); }));
    // The layout is 32, the opcode, a two-byte length and the data. Opcode 7 with "ab" gives 32 07
    // 02 00 61 62; the ping is opcode 2 with empty data, hence 32 02 00 00.
    expectAll({
        {"extended ping", {25}, [](ProtocolGame& p) { p.sendPing(); }, "32 02 00 00"},
        {"extended opcode", {}, [](ProtocolGame& p) { p.sendExtendedOpcode(7, "ab"); }, "32 07 02 00 61 62"},
    });
}

// An auto walk is a count byte followed by one code per step, while single steps and turns are a
// lone opcode. The codes run counterclockwise from east: 1 east, 2 north east, 3 north, 4 north
// west, 5 west, 6 south west, 7 south, 8 south east.
TEST_P(ClientMessagesTest, WalkingAndTurning)
{
    using Path = std::vector<Krv::Direction>;
    expectAll({
        {"auto walk", {}, [](ProtocolGame& p) { p.sendAutoWalk(Path{Krv::East, Krv::North, Krv::SouthWest}); }, "64 03 01 03 06"},
        {"auto walk codes", {},
         [](ProtocolGame& p) {
             // A direction without a code is written as 0 and still counted: six steps give the
             // count 06 and the last byte 00. Dropping it without lowering the count would make
             // the reader run past the end.
             p.sendAutoWalk(Path{Krv::NorthEast, Krv::NorthWest, Krv::West, Krv::South, Krv::SouthEast,
                                 Krv::InvalidDirection});
         },
         "64 06 02 04 05 07 08 00"},
        {"walk north", {}, [](ProtocolGame& p) { p.sendWalkNorth(); }, "65"},
        {"walk east", {}, [](ProtocolGame& p) { p.sendWalkEast(); }, "66"},
        {"walk south", {}, [](ProtocolGame& p) { p.sendWalkSouth(); }, "67"},
        {"walk west", {}, [](ProtocolGame& p) { p.sendWalkWest(); }, "68"},
        {"stop", {}, [](ProtocolGame& p) { p.sendStop(); }, "69"},
        {"walk north east", {}, [](ProtocolGame& p) { p.sendWalkNorthEast(); }, "6A"},
        {"walk south east", {}, [](ProtocolGame& p) { p.sendWalkSouthEast(); }, "6B"},
        {"walk south west", {}, [](ProtocolGame& p) { p.sendWalkSouthWest(); }, "6C"},
        {"walk north west", {}, [](ProtocolGame& p) { p.sendWalkNorthWest(); }, "6D"},
        {"turn north", {}, [](ProtocolGame& p) { p.sendTurnNorth(); }, "6F"},
        {"turn east", {}, [](ProtocolGame& p) { p.sendTurnEast(); }, "70"},
        {"turn south", {}, [](ProtocolGame& p) { p.sendTurnSouth(); }, "71"},
        {"turn west", {}, [](ProtocolGame& p) { p.sendTurnWest(); }, "72"},
    });
}

// Covers messages that refer to things. Where a count is wider than a byte, feature 104 decides
// its width: 0x0105 goes out as 05 without it and as 05 01 with it. Messages tied to a feature are
// tried without it as well and must then send nothing.
TEST_P(ClientMessagesTest, ItemsContainersAndLooking)
{
    // Thing references: position, type id (99 for a creature), stack position.
    const std::string item = "02 01 04 03 07 CD 0B 02";
    // 63 00 is the type id 99; the creature's id 0x10203040 is not part of this reference.
    const std::string being = "02 01 04 03 07 63 00 01";
    // Position {0xFFFF, 0x40, 3}, then id 0x64 and stack position 3. The two 03 bytes come from
    // different arguments.
    const std::string contained = "FF FF 40 00 03 64 00 03";
    expectAll({
        {"equip with count", {}, [](ProtocolGame& p) { p.sendEquipItemWithCountOrSubType(0x0BCD, 0x0105); }, "77 CD 0B 05"},
        {"equip with a wide count", {104}, [](ProtocolGame& p) { p.sendEquipItemWithCountOrSubType(0x0BCD, 0x0105); },
         "77 CD 0B 05 01"},
        {"equip with tier", {}, [](ProtocolGame& p) { p.sendEquipItemWithTier(0x0BCD, 3); }, "77 CD 0B 03"},
        {"move", {}, [](ProtocolGame& p) { p.sendMove(groundItem(), {0x0105, 0x0306, 6}, 0x0120); },
         "78 " + item + " 05 01 06 03 06 20"},
        {"move with a wide count", {104}, [](ProtocolGame& p) { p.sendMove(groundItem(), {0x0105, 0x0306, 6}, 0x0120); },
         "78 " + item + " 05 01 06 03 06 20 01"},
        {"move a creature", {}, [](ProtocolGame& p) { p.sendMove(creature(), {0x0103, 0x0304, 7}, 1); },
         "78 " + being + " 03 01 04 03 07 01"},
        {"use", {}, [](ProtocolGame& p) { p.sendUseItem({0xFFFF, 0x40, 3}, 0x64, 3, 5); }, "82 " + contained + " 05"},
        {"use with", {},
         [](ProtocolGame& p) { p.sendUseItemWith({0xFFFF, 0x40, 3}, 0x64, 3, {0x0102, 0x0304, 7}, 0x0BCD, 2); },
         "83 " + contained + " " + item},
        {"use on creature", {}, [](ProtocolGame& p) { p.sendUseOnCreature({0xFFFF, 0x40, 3}, 0x64, 3, 0x10203040); },
         "84 " + contained + " 40 30 20 10"},
        {"rotate", {}, [](ProtocolGame& p) { p.sendRotateItem(groundItem()); }, "85 " + item},
        {"close container", {}, [](ProtocolGame& p) { p.sendCloseContainer(4); }, "87 04"},
        {"up container", {}, [](ProtocolGame& p) { p.sendUpContainer(4); }, "88 04"},
        {"wrap", {}, [](ProtocolGame& p) { p.sendOnWrapItem(groundItem()); }, "8B " + item},
        {"look", {}, [](ProtocolGame& p) { p.sendLook(creature()); }, "8C " + being},
        {"look at a creature", {}, [](ProtocolGame& p) { p.sendLookCreature(0x10203040); }, "8D 40 30 20 10"},
        {"refresh container", {}, [](ProtocolGame& p) { p.sendRefreshContainer(4); }, "CA 04"},
        {"browse field", {58}, [](ProtocolGame& p) { p.sendBrowseField({0x0102, 0x0304, 7}); }, "CB 02 01 04 03 07"},
        {"browse field without its feature", {}, [](ProtocolGame& p) { p.sendBrowseField({0x0102, 0x0304, 7}); }, ""},
        {"seek in container", {40}, [](ProtocolGame& p) { p.sendSeekInContainer(4, 0x0210); }, "CC 04 10 02"},
        {"seek in container with the filter byte", {40, 113}, [](ProtocolGame& p) { p.sendSeekInContainer(4, 0x0210); },
         "CC 04 10 02 00"},
        {"seek in container without its feature", {113}, [](ProtocolGame& p) { p.sendSeekInContainer(4, 0x0210); }, ""},
        {"missing things send nothing", {},
         [](ProtocolGame& p) {
             // All the null calls share one case, so a single stray byte from any of them fails
             // it. It also shows that a null thing is turned down before it is read.
             p.sendMove(nullptr, {1, 2, 3}, 1);
             p.sendRequestTrade(nullptr, 1);
             p.sendRotateItem(nullptr);
             p.sendOnWrapItem(nullptr);
             p.sendLook(nullptr);
         },
         ""},
    });
}

// The order on the wire can differ from that of the arguments: sendRequestItemInfo(0x0BCD, 2, 7)
// writes the 2 ahead of the id, giving F3 02 CD 0B 07. For inspections the kind decides: 3 is sent
// with id and count, 2 sends nothing, and a field goes out as kind 0 with its position.
TEST_P(ClientMessagesTest, ItemInformationInspectionAndMounts)
{
    expectAll({
        {"item information", {}, [](ProtocolGame& p) { p.sendRequestItemInfo(0x0BCD, 2, 7); }, "F3 02 CD 0B 07"},
        {"mount", {12}, [](ProtocolGame& p) { p.sendMountStatus(true); }, "D4 01"},
        {"mount without its feature", {}, [](ProtocolGame& p) { p.sendMountStatus(true); }, ""},
        {"inspect a field", {}, [](ProtocolGame& p) { p.sendInspectionNormalObject({0x0102, 0x0304, 7}); },
         "CD 00 02 01 04 03 07"},
        {"inspect an object", {}, [](ProtocolGame& p) { p.sendInspectionObject(3, 0x0BCD, 9); }, "CD 03 CD 0B 09"},
        {"inspect an object of a kind without ids", {}, [](ProtocolGame& p) { p.sendInspectionObject(2, 0x0BCD, 9); }, ""},
        {"teleport", {}, [](ProtocolGame& p) { p.sendGmTeleport({0x0102, 0x0304, 7}); }, "73 02 01 04 03 07"},
    });
}

// A count too wide for its field is dropped in an NPC inspection: 0x0105 sends nothing without
// feature 104. Feature 39 widens the amount of buying and selling to two bytes. Stash and quick
// loot messages change shape with their action byte: stowing with action 0 appends a four-byte
// count and action 1 does not, while quick loot action 4 writes an item reference, 2 just the
// category, 3 the flag, and 7 nothing further.
TEST_P(ClientMessagesTest, TradesStashAndQuickLoot)
{
    const std::string item = "02 01 04 03 07 CD 0B 02";
    expectAll({
        {"request trade", {}, [](ProtocolGame& p) { p.sendRequestTrade(groundItem(), 0x10203040); },
         "7D " + item + " 40 30 20 10"},
        {"inspect trade", {}, [](ProtocolGame& p) { p.sendInspectTrade(true, 4); }, "7E 01 04"},
        {"accept trade", {}, [](ProtocolGame& p) { p.sendAcceptTrade(); }, "7F"},
        {"reject trade", {}, [](ProtocolGame& p) { p.sendRejectTrade(); }, "80"},
        {"inspect NPC trade", {}, [](ProtocolGame& p) { p.sendInspectNpcTrade(0x0BCD, 0x05); }, "79 CD 0B 05"},
        {"inspect NPC trade of a count too wide", {}, [](ProtocolGame& p) { p.sendInspectNpcTrade(0x0BCD, 0x0105); }, ""},
        {"inspect NPC trade with a wide count", {104}, [](ProtocolGame& p) { p.sendInspectNpcTrade(0x0BCD, 0x0105); },
         "79 CD 0B 05 01"},
        {"buy", {}, [](ProtocolGame& p) { p.sendBuyItem(0x0BCD, 2, 0xFF, true, false); }, "7A CD 0B 02 FF 01 00"},
        {"buy a wide amount", {39}, [](ProtocolGame& p) { p.sendBuyItem(0x0BCD, 2, 0x0105, false, true); },
         "7A CD 0B 02 05 01 00 01"},
        {"sell a wide amount", {39}, [](ProtocolGame& p) { p.sendSellItem(0x0BCD, 2, 0x0105, true); },
         "7B CD 0B 02 05 01 01"},
        {"close NPC trade", {}, [](ProtocolGame& p) { p.sendCloseNpcTrade(); }, "7C"},
        {"stow a count", {}, [](ProtocolGame& p) { p.sendStashAction({0x0102, 0x0304, 7}, 0x0BCD, 0x20, 2, 0); },
         "28 00 " + item + " 20 00 00 00"},
        {"stow a stack", {}, [](ProtocolGame& p) { p.sendStashAction({0x0102, 0x0304, 7}, 0x0BCD, 0x20, 2, 1); },
         "28 01 " + item},
        {"withdraw", {}, [](ProtocolGame& p) { p.sendStashWithdraw(0x0BCD, 0x20, 2); }, "28 03 CD 0B 20 00 00 00 02"},
        {"quick loot list counts its own ids", {},
         [](ProtocolGame& p) { p.requestQuickLootBlackWhiteList(1, {0x0BCD, 0x0064}); }, "91 01 02 00 CD 0B 64 00"},
        {"quick loot container of an item", {},
         [](ProtocolGame& p) { p.openContainerQuickLoot(4, 9, {0x0102, 0x0304, 7}, 0x0BCD, 2, 1); }, "90 04 09 " + item},
        {"quick loot container category", {},
         [](ProtocolGame& p) { p.openContainerQuickLoot(2, 9, {0x0102, 0x0304, 7}, 0x0BCD, 2, 1); }, "90 02 09"},
        {"quick loot fallback", {},
         [](ProtocolGame& p) { p.openContainerQuickLoot(3, 9, {0x0102, 0x0304, 7}, 0x0BCD, 2, 1); }, "90 03 01"},
        {"quick loot container, other actions", {},
         [](ProtocolGame& p) { p.openContainerQuickLoot(7, 9, {0x0102, 0x0304, 7}, 0x0BCD, 2, 1); }, "90 07"},
    });
}

// The channel id is written for mode 7 and left out for mode 1, and the receiver "Bob" appears in
// neither. A mode beyond the known ones becomes FF. Text may have 1 to 255 bytes: 255 arrives
// whole with the length FF 00, while 256 bytes or an empty line send nothing, rather than a
// shortened text.
TEST_P(ClientMessagesTest, TalkAndChannels)
{
    // Modes 1 (say) and 7 (channel) keep their codes in every version here.
    expectAll({
        {"say", {}, [](ProtocolGame& p) { p.sendTalk(1, 9, "Bob", "hi"); }, "96 01 02 00 68 69"},
        {"on a channel", {}, [](ProtocolGame& p) { p.sendTalk(7, 0x0102, "Bob", "hi"); }, "96 07 02 01 02 00 68 69"},
        {"a mode past the last has no code", {}, [](ProtocolGame& p) { p.sendTalk(60, 0, "Bob", "hi"); },
         "96 FF 02 00 68 69"},
        {"an empty line", {}, [](ProtocolGame& p) { p.sendTalk(1, 0, "", ""); }, ""},
        {"255 bytes", {}, [](ProtocolGame& p) { p.sendTalk(1, 0, "", std::string(255, 'a')); },
         "96 01 FF 00 " + hexBytes(std::string(255, 'a'))},
        {"256 bytes", {}, [](ProtocolGame& p) { p.sendTalk(1, 0, "", std::string(256, 'a')); }, ""},
        {"request channels", {}, [](ProtocolGame& p) { p.sendRequestChannels(); }, "97"},
        {"join", {}, [](ProtocolGame& p) { p.sendJoinChannel(0x0102); }, "98 02 01"},
        {"leave", {}, [](ProtocolGame& p) { p.sendLeaveChannel(0x0102); }, "99 02 01"},
        {"private", {}, [](ProtocolGame& p) { p.sendOpenPrivateChannel("Bob"); }, "9A 03 00 42 6F 62"},
        {"close NPC channel", {}, [](ProtocolGame& p) { p.sendCloseNpcChannel(); }, "9E"},
        {"own channel", {}, [](ProtocolGame& p) { p.sendOpenOwnChannel(); }, "AA"},
        {"invite", {}, [](ProtocolGame& p) { p.sendInviteToOwnChannel("Bob"); }, "AB 03 00 42 6F 62"},
        {"exclude", {}, [](ProtocolGame& p) { p.sendExcludeFromOwnChannel("Bob"); }, "AC 03 00 42 6F 62"},
        {"typing", {}, [](ProtocolGame& p) { p.sendTyping(true); }, "38 01"},
        {"done typing", {}, [](ProtocolGame& p) { p.sendTyping(false); }, "38 00"},
    });
}

// A VIP group edit picks its fields by action: 1 writes the name, 2 the id 7 and the name, 3 just
// the id, and 4 sends nothing. With feature 96, editing a VIP ends in a count and the group ids,
// so {4, 9} gives 02 04 09. In sendEditList the 5 is written before the id although it is the
// second argument.
TEST_P(ClientMessagesTest, PartiesVipsReportsAndTexts)
{
    // Length 3 in two bytes, then the letters.
    const std::string bob = "03 00 42 6F 62";
    expectAll({
        {"join a party", {}, [](ProtocolGame& p) { p.sendJoinParty(0x01020304); }, "A4 04 03 02 01"},
        {"revoke an invitation", {}, [](ProtocolGame& p) { p.sendRevokeInvitation(0x01020304); }, "A5 04 03 02 01"},
        {"pass the leadership", {}, [](ProtocolGame& p) { p.sendPassLeadership(0x01020304); }, "A6 04 03 02 01"},
        {"leave the party", {}, [](ProtocolGame& p) { p.sendLeaveParty(); }, "A7"},
        {"open a report", {}, [](ProtocolGame& p) { p.sendOpenRuleViolation("Bob"); }, "9B " + bob},
        {"close a report", {}, [](ProtocolGame& p) { p.sendCloseRuleViolation("Bob"); }, "9C " + bob},
        {"cancel a report", {}, [](ProtocolGame& p) { p.sendCancelRuleViolation(); }, "9D"},
        {"add a VIP", {}, [](ProtocolGame& p) { p.sendAddVip("Bob"); }, "DC " + bob},
        {"add a VIP group", {}, [](ProtocolGame& p) { p.sendEditVipGroups(1, 7, "Bob"); }, "DF 01 " + bob},
        {"rename a VIP group", {}, [](ProtocolGame& p) { p.sendEditVipGroups(2, 7, "Bob"); }, "DF 02 07 " + bob},
        {"remove a VIP group", {}, [](ProtocolGame& p) { p.sendEditVipGroups(3, 7, "Bob"); }, "DF 03 07"},
        {"an unknown VIP group edit", {}, [](ProtocolGame& p) { p.sendEditVipGroups(4, 7, "Bob"); }, ""},
        {"edit a VIP with groups", {96}, [](ProtocolGame& p) { p.sendEditVip(7, "", 2, false, {4, 9}); },
         "DE 07 00 00 00 00 00 02 00 00 00 00 02 04 09"},
        {"edit a text", {}, [](ProtocolGame& p) { p.sendEditText(0x01020304, "Bob"); }, "89 04 03 02 01 " + bob},
        {"edit a list", {}, [](ProtocolGame& p) { p.sendEditList(0x01020304, 5, "Bob"); }, "8A 05 04 03 02 01 " + bob},
        {"request the outfits", {}, [](ProtocolGame& p) { p.sendRequestOutfit(); }, "D2"},
        {"request the quest log", {}, [](ProtocolGame& p) { p.sendRequestQuestLog(); }, "F0"},
        {"request a quest line", {}, [](ProtocolGame& p) { p.sendRequestQuestLine(0x0102); }, "F1 02 01"},
        {"change the tutorial vocation", {}, [](ProtocolGame& p) { p.sendTutorialChangeVocation(3); }, "6E 03"},
        {"reset the party analyzer", {}, [](ProtocolGame& p) { p.sendPartyAnalyzerAction(0); }, "2B 00"},
    });
}

// Feature 136 removes the first value of the fight modes, and the last value is then written with
// or without feature 50: (1, 2, true, 3) gives 02 01 03 both times. Without 136, the 03 depends on
// feature 50. The sequence of attack and follow is sent under feature 32 alone, as four bytes.
TEST_P(ClientMessagesTest, Combat)
{
    expectAll({
        {"fight modes", {}, [](ProtocolGame& p) { p.sendChangeFightModes(1, 2, true, 3); }, "A0 01 02 01"},
        {"fight modes with PvP", {50}, [](ProtocolGame& p) { p.sendChangeFightModes(1, 2, false, 3); }, "A0 01 02 00 03"},
        {"fight modes without the fight mode", {136, 50}, [](ProtocolGame& p) { p.sendChangeFightModes(1, 2, true, 3); },
         "A0 02 01 03"},
        {"fight modes without the fight mode or PvP", {136}, [](ProtocolGame& p) { p.sendChangeFightModes(1, 2, true, 3); },
         "A0 02 01 03"},
        {"attack", {}, [](ProtocolGame& p) { p.sendAttack(0x10203040, 7); }, "A1 40 30 20 10"},
        {"attack with its sequence", {32}, [](ProtocolGame& p) { p.sendAttack(0x10203040, 7); }, "A1 40 30 20 10 07 00 00 00"},
        {"follow", {}, [](ProtocolGame& p) { p.sendFollow(0, 7); }, "A2 00 00 00 00"},
        {"follow with its sequence", {32}, [](ProtocolGame& p) { p.sendFollow(0x10203040, 9); }, "A2 40 30 20 10 09 00 00 00"},
        {"cancel attack and follow", {}, [](ProtocolGame& p) { p.sendCancelAttackAndFollow(); }, "BE"},
    });
}

// A string's length is sent in two bytes, so 65535 is the longest that fits. The 65537 bytes used
// here would wrap to a length of 1 if the size were merely cut down.
TEST_P(ClientMessagesTest, AnOverlongStringSendsNothing)
{
    // The channel has to be open first; on a closed one the call returns without building a
    // message, and the length would not be tested.
    world.send(messages::extendedOpcode(0, ""));
    ASSERT_TRUE(pumpUntil([] { return g_game.getProtocolGame()->isExtendedOpcodesEnabled(); }));
    EXPECT_THROW(g_game.getProtocolGame()->sendExtendedOpcode(1, std::string(65537, 'x')), std::exception);
    // The empty build sends nothing of its own, so any byte ahead of the marker would be a remnant
    // of the message that threw. The marker's arrival also shows that the session still sends.
    EXPECT_EQ(sent({"", {}, [](ProtocolGame&) {}, ""}), "");
}

// 860 and 1100 lie below the 1200 border and 1281 above it, so both login paths of SetUp run. The
// version becomes the suffix of the test's name, which lets a single one be filtered.
INSTANTIATE_TEST_SUITE_P(Versions, ClientMessagesTest, ::testing::Values(860, 1100, 1281),
                         [](const ::testing::TestParamInfo<uint16_t>& info) { return std::to_string(info.param); });

} // namespace
