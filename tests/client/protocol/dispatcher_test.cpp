#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "client/game/game.h"
#include "client/protocol/packetlog.h"
#include "client/protocol/protocolgame.h"
#include "foundation/stats/stats.h"
#include "lua/bindings/corebindings.h"
#include "net/inputmessage.h"
#include "support/logsince.h"
#include "support/testworld/sessiontest.h"
#include "support/testworld/worldmessages.h"

using namespace testworld;

namespace {

constexpr auto Feature = [](int number) { return static_cast<Krv::GameFeature>(number); };

class DispatcherTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        useVersion(1100);
        protocol = std::make_shared<ProtocolGame>();
        g_lua.pushObject(protocol);
        g_lua.setGlobal("protocol");
        events();
        log.mark();
    }

    // Parses one server message; returns how many of its bytes were left unread.
    int parse(const std::string& bytes)
    {
        const auto msg = InputMessage::create();
        msg->setBuffer(bytes);
        protocol->parseMessage(msg);
        return msg->getUnreadSize();
    }

    std::string packetLog() const
    {
        std::ifstream in(PacketLog::path());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    static int occurrences(const std::string& text, const std::string& part)
    {
        int found = 0;
        for(auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++found;
        return found;
    }

    ProtocolGamePtr protocol;
    LogSince log;
};

std::string bytesFrom(int first, int count)
{
    std::string bytes;
    for(int i = 0; i < count; ++i)
        bytes += static_cast<char>(first + i);
    return bytes;
}

} // namespace

TEST_F(DispatcherTest, AnUnknownOpcodeIsLoggedWithItsNextBytesAndSkipsTheRest)
{
    EXPECT_EQ(parse("\xFF" + bytesFrom(0, 40)), 0);
    ASSERT_EQ(log.count("Unhandled opcode"), 1);
    EXPECT_EQ(log.count("[1100] Unhandled opcode 0xFF (255) with 40 unread bytes; previous opcode: none; next bytes: "
                        "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F \n"),
              0);
    EXPECT_EQ(log.count("next bytes: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F "),
              1);
    // The first game message has no previous one.
    EXPECT_EQ(log.count("[1100] Unhandled opcode 0xFF (255) with 40 unread bytes; previous opcode: none; next bytes: 00 01 "), 1);
    EXPECT_EQ(log.count("1F 20"), 0);

    // The second game message names the first as the previous one.
    EXPECT_EQ(parse(std::string("\x19\x01\x02\x07\xAA", 5)), 0);
    EXPECT_EQ(log.count("Unhandled opcode 0x07 (7) with 1 unread bytes; previous opcode: 0x19 (25); next bytes: AA "), 1);
    EXPECT_EQ(packetLog(), "");
}

TEST_F(DispatcherTest, MalformedMessagesEndTheirParseAndAreRecorded)
{
    struct Case
    {
        std::string bytes;
        const char* error;
    };
    const Case cases[]{
        {std::string("\x63\xFF\xFF\xFF\xFF\x01", 6), "count 4294967295 runs past the message end"},
        {std::string("\x14\x05\x00\x61", 4), "InputMessage eof reached"},
        {std::string("\x1F\x01\x02", 3), "InputMessage eof reached"},
        {std::string("\x43\x02\x00\x07\x01\xC8\x01", 7), "invalid bitset position"},
        {std::string("\x0F\xC6\x00", 3), "count 15 runs past the message end"},
        {std::string("\xBB\x00\x02\x09\x00", 5), "count 27 runs past the message end"},
        // The login success, the coin balances and the purchase result cut short.
        {std::string("\x17\x01\x00\x00\x00\x32", 6), "InputMessage eof reached"},
        {std::string("\xDF\x01\x05\x00\x00\x00\x07", 7), "InputMessage eof reached"},
        {std::string("\xFE\x00\x04\x00" "Do", 6), "InputMessage eof reached"},
        {std::string("\x16\x02\x00" "ab", 5), "InputMessage eof reached"},
    };
    int records = 0;
    for(const Case& c : cases) {
        SCOPED_TRACE(c.error);
        parse(c.bytes);
        EXPECT_EQ(occurrences(packetLog(), "[EXCEPTION]"), ++records);
        EXPECT_NE(packetLog().find(c.error), std::string::npos);
        EXPECT_EQ(log.count(c.error), 1);
        log.mark();
    }
    // Features set before the bad entry stay set.
    EXPECT_TRUE(g_game.getFeature(Feature(7)));
    EXPECT_NE(packetLog().find("[EXCEPTION] 1 unread bytes at pos: "), std::string::npos);
    // Each case is one game message: none has a previous opcode, and each names its own.
    EXPECT_EQ(occurrences(packetLog(), "current: 0x63 (99), prev: none, error: "), 1);
    EXPECT_EQ(occurrences(packetLog(), "0x-1"), 0);
}

TEST_F(DispatcherTest, DroppedMessagesAreReadToTheirEnd)
{
    struct Case
    {
        std::string bytes;
        uint16_t version;
        int feature; // -1: none
    };
    const Case cases[]{
        {std::string("\x19\x01\x02", 3), 1100, -1},
        {"\x61" + std::string(36, '\x01'), 1100, -1},
        {std::string("\x63\x02\x00\x00\x00\xAA\xBB", 7), 1100, -1},
        {std::string("\x85\x03", 2), 1100, 95},
        {std::string("\x85\x02\x10\x00", 4), 1100, 95},
        {std::string("\x98\x01\x02\x03\x04\x05", 6), 1100, -1},
        {std::string("\x9A", 1), 1100, -1},
        {std::string("\xBB\x01\x00\x05\x11\x22\x33\x44", 8), 1100, -1},
        {std::string("\xBB\x01\x02\x01\x00\x01\x00\x02\x11\x22\x33\x44", 12), 1100, -1},
        {std::string("\xBB\x01\x05\x01\x00\x02\x03\x00\x04\x00\x11\x22\x33\x44", 14), 1100, -1},
        {std::string("\xBB\x01\x05\x01\x00\x02\x03\x00\x04\x00\x09\x11\x22\x33\x44", 15), 1300, -1},
        {std::string("\xC3\x01\x00\x00\x00\x01\x05\x06", 8), 1100, -1},
        {std::string("\xC3\x01\x00\x00\x00\x02\x05", 7), 1100, -1},
        {"\xC6" + std::string(15, '\x00') + std::string("\x01\x00\x01\x02\x03\x04", 6), 1100, -1},
        {std::string("\xCD\x01\x00\x10\x00\x01\x02\x03\x04", 9), 1100, -1},
        {std::string("\xCD\x01\x00\x10\x00", 5) + std::string(8, '\x07'), 1300, -1},
        {std::string("\xD9\x01\x02", 3), 1100, -1},
        {std::string("\xE1\x01\x02\x03\x04\x05", 6), 1100, -1},
        {std::string("\x8A", 1), 1100, -1},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opcode " << std::hex << int(uint8_t(c.bytes[0])) << " size " << c.bytes.size());
        g_game.processDisconnect();
        events();
        useVersion(c.version);
        if(c.feature >= 0)
            g_game.enableFeature(Feature(c.feature));
        g_game.enableFeature(Feature(35)); // no implicit game start in between
        events();
        // The enter-game message behind it is read only when the dropped one ended where it should.
        EXPECT_EQ(parse(c.bytes + messages::enterGame()), 0);
        EXPECT_EQ(events(), "onEnterGame; onGameStart");
        EXPECT_EQ(log.count("Unhandled"), 0);
        EXPECT_EQ(packetLog(), "");
        protocol = std::make_shared<ProtocolGame>();
    }
}

TEST_F(DispatcherTest, SessionMessagesOfLaterVersionsReadTheirFieldsToTheirEnd)
{
    recordEvents("'onParseStoreGetCoin', 'onParseStoreGetPurchaseStatus', 'onStoreInit', 'onAddAutomapFlag'");
    using messages::Writer;
    const MessageCase cases[]{
        {"a map mark behind its subtype", 1200, {}, Writer{}.u8(0xDD).u8(0).u16(100).u16(200).u8(7).u8(3).str("Home").bytes,
         "onAddAutomapFlag {x=100, y=200, z=7} 3 Home"},
        {"login error with its trailer", 1523, {}, Writer{}.u8(0x14).str("Bad").u8(1).bytes, "onLoginError Bad"},
        {"purchase from 1291", 1300, {}, Writer{}.u8(0xFE).u8(0).str("Done").bytes, "onParseStoreGetPurchaseStatus Done"},
        {"three coin balances", 1300, {}, messages::coinBalance({5, 0, 9}), ""},
        {"four coin balances", 1300, {92}, messages::coinBalance({1, 2, 3, 4}), ""},
        {"login with exiva options", 1300, {}, messages::loginSuccess(1, 50, std::string("\x00\x00\x00\x01", 4)), "onLogin"},
        {"login with the byte of feature 92", 1300, {92, 73},
         messages::loginSuccess(1, 50, std::string("\x00\x00\x00", 3) + Writer{}.str("img").u16(9).bytes + "\x01\x05"),
         "onStoreInit img 9; onLogin"},
    };
    for(const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_game.processDisconnect();
        useVersionWith(c.version, c.features);
        g_game.enableFeature(Feature(35)); // no implicit game start in between
        events();
        protocol = std::make_shared<ProtocolGame>();
        // The enter-game message behind it is read only when the first one ended where it should.
        EXPECT_EQ(parse(c.bytes + messages::enterGame()), 0);
        EXPECT_EQ(events(), c.events + (c.events.empty() ? "" : "; ") + "onEnterGame; onGameStart");
        EXPECT_EQ(packetLog(), "");
        EXPECT_EQ(log.count("Unhandled"), 0);
    }
    EXPECT_TRUE(g_game.canExivaOptions());
}

TEST_F(DispatcherTest, FromVersion1200OtherMapDataEndsItsMessageAndTheGameMasterTextIsDropped)
{
    recordEvents("'onAddAutomapFlag', 'onGMActions'");
    useVersionWith(1200, {35});
    events();
    const std::string mark = messages::Writer{}.u8(0xDD).u8(1).u16(100).u16(200).u8(7).u8(3).str("Home").bytes;
    EXPECT_EQ(parse(mark + messages::enterGame()), 13);
    EXPECT_EQ(log.count("ProtocolGame::parseAutomapFlag: unhandled cyclopedia map data subtype 1"), 1);
    EXPECT_EQ(events(), "");
    EXPECT_EQ(parse(messages::Writer{}.u8(0x0B).str("kick").bytes + messages::enterGame()), 0);
    EXPECT_EQ(log.count("Unhandled"), 0);
    EXPECT_EQ(events().find("onGMActions"), std::string::npos);
    EXPECT_FALSE(g_game.isGM());
}

TEST_F(DispatcherTest, TheFirstGameMessageAfterTheLoginPhaseStartsTheGameOnce)
{
    parse(std::string("\x9A\x0F", 2));
    EXPECT_EQ(events(), "onGameStart; onEnterGame");
    EXPECT_TRUE(protocol->isGameStartProcessed());

    g_game.processDisconnect();
    EXPECT_EQ(events(), "onGameEnd");
    protocol = std::make_shared<ProtocolGame>();
    g_game.enableFeature(Feature(35));
    parse(std::string("\x9A", 1));
    EXPECT_EQ(events(), "");
    EXPECT_FALSE(g_game.isOnline());
}

TEST_F(DispatcherTest, AScriptHookMayConsumeAGameMessage)
{
    runLua(R"(
        protocol.onOpcode = function(self, opcode, msg)
            if opcode == 0xFF then
                seen = msg:getU8()
                return seen == 0xAA
            end
        end
    )");
    // Consumed: the opcode never has a handler, and no warning is logged.
    EXPECT_EQ(parse(std::string("\xFF\xAA\x0F", 3)), 0);
    EXPECT_EQ(log.count("Unhandled"), 0);
    EXPECT_EQ(events(), "onGameStart; onEnterGame");
    // Not consumed: the dispatcher reads from where the hook began, whatever the hook read.
    parse(std::string("\xFF\xBB", 2));
    EXPECT_EQ(log.count("Unhandled opcode 0xFF (255) with 1 unread bytes; previous opcode: none; next bytes: BB "), 1);
}

// The hook is found however a script puts it in place or takes it away, and the change counts
// from the next game message, also within one server message.
TEST_F(DispatcherTest, AScriptHookCountsFromTheNextGameMessageWhereverItIsPut)
{
    ASSERT_EQ(runLua("taken = 0 function take(self, opcode) if opcode == 0xFF then taken = taken + 1 return true end end"), "");
    const auto taken = [this] {
        runLua("result = taken");
        g_lua.getGlobal("result");
        return static_cast<int>(g_lua.popInteger());
    };
    int unhandled = 0;
    // One unknown game message: taken by a hook, or logged as unhandled.
    const auto offer = [&](const char* hook) {
        const int before = taken();
        parse("\xFF");
        if(log.count("Unhandled opcode 0xFF") > unhandled) {
            ++unhandled;
            EXPECT_EQ(taken(), before) << hook;
            return false;
        }
        EXPECT_EQ(taken(), before + 1) << hook;
        return true;
    };
    struct Case
    {
        const char* put;
        const char* takenAway;
    };
    const auto check = [&](const Case& c) {
        EXPECT_FALSE(offer("none yet")) << c.put;
        ASSERT_EQ(runLua(c.put), "");
        EXPECT_TRUE(offer(c.put));
        EXPECT_TRUE(offer(c.put));
        ASSERT_EQ(runLua(c.takenAway), "");
        EXPECT_FALSE(offer(c.takenAway));
    };
    // The class tables first, while the protocol has no fields of its own, then its fields.
    const Case cases[] = {
        {"function ProtocolGame:onOpcode(opcode) return take(self, opcode) end", "ProtocolGame.onOpcode = nil"},
        {"Protocol.onOpcode = take", "Protocol.onOpcode = nil"},
        {"LuaObject.onOpcode = take", "LuaObject.onOpcode = nil"},
        {"ProtocolGame.onOpcode = take", "ProtocolGame.onOpcode = nil"},
        {"protocol.onOpcode = take", "protocol.onOpcode = nil"},
        {"protocol:getFieldsTable().onOpcode = take", "protocol:getFieldsTable().onOpcode = nil"},
        {"function Protocol:onOpcode(opcode) return take(self, opcode) end", "Protocol.onOpcode = nil"},
    };
    for(const Case& c : cases)
        check(c);

    // Within one message: a hook that takes itself away, then one that puts a class method in place.
    ASSERT_EQ(runLua("function ProtocolGame:onOpcode(opcode) ProtocolGame.onOpcode = nil return opcode == 0xFE end"), "");
    parse("\xFE\xFF");
    EXPECT_EQ(log.count("Unhandled opcode 0xFF"), ++unhandled);
    ASSERT_EQ(runLua("protocol.onOpcode = function(self) self.onOpcode = nil ProtocolGame.onOpcode = take return true end"), "");
    const int before = taken();
    EXPECT_EQ(parse("\xFE\xFF"), 0);
    EXPECT_EQ(taken(), before + 1);
    EXPECT_EQ(log.count("Unhandled opcode 0xFF"), unhandled);
    ASSERT_EQ(runLua("ProtocolGame.onOpcode = nil"), "");

    // Last, since a name once served by an accessor is looked up through the object from then on.
    check({"ProtocolGame_fieldmethods.get_onOpcode = function() return take end", "ProtocolGame_fieldmethods.get_onOpcode = nil"});
}

// While the statistics run, every game message counts one call of the hook, found or not.
TEST_F(DispatcherTest, TimedHookCallsAreCountedWithTheHookAbsent)
{
    g_stats.clearAll();
    g_stats.resume();
    for(int i = 0; i < 3; ++i)
        parse("\xFF");
    g_stats.pause();
    EXPECT_NE(g_stats.get(4, 100, false).find("\nProtocolGame:onOpcode|3|"), std::string::npos) << g_stats.get(4, 100, false);
    g_stats.clearAll();
}

// A hook that clears or pauses the statistics in the middle of a timed game message: that
// message's time lands in the table as the hook left it, never in an entry the clear let go.
TEST_F(DispatcherTest, AHookMayClearTheStatisticsOfTheGameMessageItInterrupts)
{
    registerStatsLuaFunctions();
    g_game.enableFeature(Feature(35)); // no implicit game start in between
    struct Case
    {
        const char* hookAction;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[]{
        {"g_stats.clear(6)", {"\n168 (0xA8)|1|", "\n154 (0x9A)|1|"}, {}},
        {"g_stats.clearAll()", {"\n168 (0xA8)|1|", "\n154 (0x9A)|1|"}, {}},
        {"g_stats.pause()", {"\n154 (0x9A)|3|"}, {"0xA8"}},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.hookAction);
        g_stats.clearAll();
        g_stats.resume();
        // The messages before count a known time, so that the report is never empty.
        g_stats.addTime(6, "154 (0x9A)", "", 1);
        ASSERT_EQ(runLua(std::string("protocol.onOpcode = function(self, opcode) if opcode == 0xA8 then ") + c.hookAction +
                         " end end"),
                  "");
        EXPECT_EQ(parse(std::string("\x9A\x9A\xA8\x07\x9A", 5)), 0);
        // A type's report is empty in the microsecond of its clear.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        g_stats.resume();
        g_stats.addTime(6, "Known", "", 1);
        const std::string report = g_stats.get(6, 100, false);
        for(const std::string& part : c.present)
            EXPECT_NE(report.find(part), std::string::npos) << part << " in " << report;
        for(const std::string& part : c.absent)
            EXPECT_EQ(report.find(part), std::string::npos) << part << " in " << report;
        ASSERT_EQ(runLua("protocol.onOpcode = nil"), "");
    }
    g_stats.pause();
    g_stats.clearAll();
}

TEST_F(DispatcherTest, ExtendedOpcodesReachScriptsExceptTheSessionOnes)
{
    runLua(R"(
        heard = ""
        protocol.onExtendedOpcode = function(self, opcode, buffer) heard = heard .. opcode .. ":" .. buffer .. " " end
    )");
    parse(messages::extendedOpcode(0, "") + messages::extendedOpcode(7, "hello") + messages::extendedOpcode(2, "x"));
    EXPECT_TRUE(protocol->isExtendedOpcodesEnabled());
    EXPECT_EQ(runLua("assert(heard == '7:hello ', heard)"), "");
    EXPECT_EQ(log.count("Got an invalid ping from server"), 1);
}

TEST_F(DispatcherTest, TheFeatureListSwitchesFeaturesInOrder)
{
    parse(messages::features({{7, true}, {9, true}, {7, false}}));
    EXPECT_FALSE(g_game.getFeature(Feature(7)));
    EXPECT_TRUE(g_game.getFeature(Feature(9)));
}

TEST_F(DispatcherTest, PacketLogStopsGrowingAtItsCap)
{
    {
        std::ofstream fill(PacketLog::path(), std::ios::binary);
        fill << std::string(PacketLog::MaxSize - 10, '.');
    }
    parse(std::string("\x14\x05\x00", 3));
    EXPECT_EQ(std::filesystem::file_size(PacketLog::path()), PacketLog::MaxSize - 10);
    EXPECT_EQ(log.count("packet.log' is full"), 1);
    EXPECT_EQ(log.count("InputMessage eof reached"), 1);
}

TEST_F(DispatcherTest, ARecordDumpsAtMostItsShareOfTheMessage)
{
    std::string big = std::string("\x63\x00\x00\x01\x00", 5) + std::string(10000, '\x11');
    parse(big);
    EXPECT_NE(packetLog().find("... (5904 more)"), std::string::npos);
    EXPECT_LT(packetLog().size(), 2 * 3 * PacketLog::MaxDumpedBytes);
}

// Two protocols on two threads time their game messages into the same statistics, without
// scripts (the hook is looked up on the Lua thread alone).
TEST(DispatcherThreadTest, GameMessagesAreTimedFromTwoThreadsAtOnce)
{
    g_lua.terminate();
    g_game.enableFeature(Feature(35)); // no implicit game start
    g_stats.clearAll();
    g_stats.resume();
    constexpr int Rounds = 2000;
    const auto parseRounds = [] {
        const auto protocol = std::make_shared<ProtocolGame>();
        const auto msg = InputMessage::create();
        for(int i = 0; i < Rounds; ++i) {
            msg->setBuffer(std::string("\x9A\xA8\x07", 3));
            protocol->parseMessage(msg);
        }
    };
    std::thread other(parseRounds);
    parseRounds();
    other.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    g_stats.addTime(6, "Known", "", 1);
    const std::string report = g_stats.get(6, 100, false);
    g_stats.pause();
    g_stats.clearAll();
    EXPECT_NE(report.find("\n154 (0x9A)|4000|"), std::string::npos) << report;
    EXPECT_NE(report.find("\n168 (0xA8)|4000|"), std::string::npos) << report;
}
