#include <gtest/gtest.h>

#include <asio/error.hpp>
#include <string>

#include "lua/luainterface.h"
#include "net/connection.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "net/protocol.h"
#include "net/sessionrecording.h"
#include "netsupport.h"

namespace {

// Plays nothing by itself. It keeps the two callbacks that playRecord() hands to start(), so a
// test decides when a packet or the end arrives. They are empty until then.
class SilentPlayer : public PlaybackSource
{
public:
    PacketCallback onPacket;
    CloseCallback onClose;
    void start(PacketCallback packet, CloseCallback close) override
    {
        onPacket = std::move(packet);
        onClose = std::move(close);
    }
    void onOutputPacket(const OutputMessagePtr&) override {}
};

class ProtocolEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The classes are registered before the object is pushed, so that scripts can set fields
        // on it.
        g_lua.init();
        g_lua.registerClass<Protocol>();
        g_lua.registerClass<InputMessage>();
        g_lua.pushObject(protocol);
        g_lua.setGlobal("protocol");
    }
    void TearDown() override
    {
        // Lua goes last: handlers still queued may run in the poll and call into scripts.
        protocol->disconnect();
        protocol.reset();
        Connection::poll();
        g_lua.terminate();
    }

    void run(const std::string& code)
    {
        g_lua.loadBuffer(code, "=test");
        ASSERT_EQ(g_lua.protectedCall(0, 0), 0);
    }
    template<typename T>
    T global(const char* name)
    {
        // Pushes the value and pops it again, which leaves the Lua stack as it was.
        g_lua.getGlobal(name);
        return g_lua.popValue<T>();
    }

    nettest::GameScope game{1100};
    ProtocolPtr protocol = Protocol::create();
    std::shared_ptr<SilentPlayer> player = std::make_shared<SilentPlayer>();
};

} // namespace

TEST_F(ProtocolEvents, ReachTheScriptFieldsOfTheObject)
{
    run("connects = 0\n"
        "function protocol.onConnect(self) connects = connects + 1; same = (self == protocol) end\n"
        "function protocol.onRecv(self, message) received = message end\n"
        "function protocol.onError(self, text, value) errorText = text; errorValue = value end\n");
    // The connect event fires within this call, so the counter is checked without a poll.
    protocol->playRecord(player);
    EXPECT_EQ(global<int>("connects"), 1);
    EXPECT_TRUE(global<bool>("same"));

    // Three bytes, each 7. They reach the script in the poll that follows, not in the callback
    // itself.
    player->onPacket(std::make_shared<std::vector<uint8_t>>(3, 7));
    Connection::poll();
    const auto received = global<InputMessagePtr>("received");
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->getUnreadSize(), 3);
    EXPECT_EQ(received->getU8(), 7);

    // The script gets the error both as text and as number.
    player->onClose(asio::error::eof);
    Connection::poll();
    EXPECT_EQ(global<std::string>("errorText"), asio::error_code(asio::error::eof).message());
    EXPECT_EQ(global<int>("errorValue"), static_cast<int>(asio::error::eof));
}

TEST_F(ProtocolEvents, AProtocolWithoutHandlersIsQuiet)
{
    protocol->playRecord(player);
    player->onPacket(std::make_shared<std::vector<uint8_t>>(1, 1));
    Connection::poll();
    // Coming this far is the result: an event without a handler neither throws nor crashes.
    SUCCEED();
}
