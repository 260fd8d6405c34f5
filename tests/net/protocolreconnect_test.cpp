// A script's protocol connected again after its session ended, from its own events or later:
// the new connection is made and its onConnect is heard, whoever ended the first.

#include <gtest/gtest.h>

#include <string>

#include "lua/bindings/netbindings.h"
#include "lua/luainterface.h"
#include "net/connection.h"
#include "net/proxymanager.h"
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
    const char* afterFirst; // what the test does once the first connection is made
    const char* firstHost = "127.0.0.1"; // "proxy" goes through the relay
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
    // A connect starts a clean session of its kind, whatever kind the one before was.
    {"direct after relayed",
     "function protocol:onConnect() connects = connects + 1 if connects == 2 then self:recv() end end"
     " function protocol:onRecv() received = true end",
     "direct", "proxy"},
    {"relayed after direct", "function protocol:onConnect() connects = connects + 1 end", "relayed"},
};

TEST_F(ProtocolReconnect, ASecondConnectionIsMadeAndHeard)
{
    // No relay links: only "proxy" is relayed, and its session waits for a link.
    ProxyManager relay;
    relay.init();
    const std::string hello("\x05\x00hello", 7);
    for(const Row& row : Rows) {
        SCOPED_TRACE(row.name);
        LoopbackPeer server;
        run("port = " + std::to_string(server.port()) + " connects = 0 received = false if protocol then protocol:disconnect() end protocol = Protocol.create() protocol:setXteaKey(1, 2, 3, 4) " +
            row.handlers + " protocol:connect('" + row.firstHost + "', port)");
        ASSERT_TRUE(pollUntil([] { return connects() >= 1; }));
        const bool firstDirect = std::string(row.firstHost) != "proxy";
        if(firstDirect) {
            ASSERT_TRUE(server.accept());
        }
        const std::string step = row.afterFirst;
        if(step == "send")
            server.send(hello);
        else if(step == "close")
            server.closePeer();
        else if(step == "connect") {
            ASSERT_TRUE(server.sawClose());
            run("again(protocol)");
        } else if(step == "direct")
            run("protocol:disconnect() again(protocol)");
        else if(step == "relayed")
            run("protocol:connect('proxy', port)");
        EXPECT_TRUE(pollUntil([] { return connects() == 2; })) << "onConnect runs for the new connection";
        if(step == "relayed") {
            EXPECT_TRUE(server.sawClose()) << "the direct connection before it is closed";
        } else {
            EXPECT_TRUE(server.accept()) << "which reached the server";
        }
        if(step == "direct") {
            server.send(hello);
            EXPECT_TRUE(pollUntil([] { return evalLua<bool>("return received"); })) << "the direct session reads";
        }
        EXPECT_TRUE(evalLua<bool>("return protocol:isConnected()"));
        EXPECT_EQ(evalLua<std::string>("return table.concat(protocol:getXteaKey(), ' ')"), "1 2 3 4") << "the key stays";
    }
}

} // namespace
