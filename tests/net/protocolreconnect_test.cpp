// A script's protocol connected again after its session ended, from its own events or later:
// the new connection is made and its onConnect is heard, whoever ended the first.

#include <gtest/gtest.h>

#include <string>

#include "lua/bindings/netbindings.h"
#include "lua/luainterface.h"
#include "net/connection.h"
#include "netsupport.h"
#include "support/loopbackpeer.h"
#include "support/luaeval.h"

using nettest::GameScope;
using nettest::LoopbackPeer;
using nettest::pollUntil;

namespace {

class ProtocolReconnect : public ::testing::Test
{
protected:
    ProtocolReconnect()
    {
        g_lua.init();
        registerNetLuaFunctions();
        run("function again(self) self:connect('127.0.0.1', port) end");
    }
    ~ProtocolReconnect() override
    {
        run("if protocol then protocol:disconnect() end protocol = nil collectgarbage()");
        Connection::poll();
        g_lua.terminate();
    }

    static void run(const std::string& code)
    {
        g_lua.loadBuffer(code, "=test");
        g_lua.protectedCall(0, 0);
    }
    static int connects() { return evalLua<int>("return connects"); }

    GameScope game{1100};
};

struct Row
{
    const char* name;
    const char* handlers; // the protocol's events; the first connect follows
    const char* afterFirst; // what the test does once the first connection is accepted
};

const Row Rows[] = {
    {"from onConnect", "function protocol:onConnect() connects = connects + 1 if connects == 1 then self:disconnect() again(self) end end", ""},
    {"from onRecv",
     "function protocol:onConnect() connects = connects + 1 if connects == 1 then self:recv() end end"
     " function protocol:onRecv() self:disconnect() again(self) end",
     "send"},
    {"later", "function protocol:onConnect() connects = connects + 1 if connects == 1 then self:disconnect() end end", "connect"},
    {"from onError",
     "function protocol:onConnect() connects = connects + 1 if connects == 1 then self:recv() end end"
     " function protocol:onError() again(self) end",
     "close"},
};

TEST_F(ProtocolReconnect, ASecondConnectionIsMadeAndHeard)
{
    for(const Row& row : Rows) {
        SCOPED_TRACE(row.name);
        LoopbackPeer server;
        run("port = " + std::to_string(server.port()) + " connects = 0 if protocol then protocol:disconnect() end protocol = Protocol.create() protocol:setXteaKey(1, 2, 3, 4) " +
            row.handlers + " protocol:connect('127.0.0.1', port)");
        ASSERT_TRUE(pollUntil([] { return connects() >= 1; }));
        ASSERT_TRUE(server.accept());
        const std::string step = row.afterFirst;
        if(step == "send")
            server.send(std::string("\x05\x00hello", 7));
        else if(step == "close")
            server.closePeer();
        else if(step == "connect") {
            ASSERT_TRUE(server.sawClose());
            run("again(protocol)");
        }
        EXPECT_TRUE(pollUntil([] { return connects() == 2; })) << "onConnect runs for the new connection";
        EXPECT_TRUE(server.accept()) << "which reached the server";
        EXPECT_TRUE(evalLua<bool>("return protocol:isConnected()"));
        EXPECT_EQ(evalLua<std::string>("return table.concat(protocol:getXteaKey(), ' ')"), "1 2 3 4") << "the key stays";
    }
}

} // namespace
