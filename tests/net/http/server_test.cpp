#include <gtest/gtest.h>

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <cerrno>

#include "lua/bindings/netbindings.h"
#include "lua/luainterface.h"
#include "net/connection.h"
#include "net/http/server.h"
#include "net/netsupport.h"
#include "support/luaeval.h"

using nettest::LogWatch;
using nettest::pollUntil;

namespace {

// Scripts listen with `Server`; what `onAccept` receives is kept in the globals accepted, code,
// message and connected.
class ServerTest : public ::testing::Test
{
protected:
    ServerTest()
    {
        g_lua.init();
        registerNetLuaFunctions();
        run(R"(accepted = 0
            function listen(port, address)
                server = Server.create(port, address)
                if not server then return false end
                server.onAccept = function(self, connection, text, value)
                    accepted = accepted + 1
                    code, message, connected = value, text, connection:getIp() ~= 0
                end
                return true
            end)");
    }
    ~ServerTest() override
    {
        run("if server and server:isOpen() then server:close() end server = nil collectgarbage()");
        Connection::poll();
        g_lua.terminate();
    }

    void run(const std::string& code)
    {
        g_lua.loadBuffer(code, "=test");
        g_lua.protectedCall(0, 0);
    }
    int accepted() { return evalLua<int>("return accepted"); }
    uint16_t port() { return uint16_t(evalLua<int>("return server:getPort()")); }

    // A client of our own, connecting from this thread.
    asio::io_context clientContext;
    asio::ip::tcp::socket client{clientContext};
    void connectClient(const char* address = "127.0.0.1")
    {
        client.connect({asio::ip::make_address(address), port()});
    }
};

TEST_F(ServerTest, AcceptsOneConnectionAtATime)
{
    ASSERT_TRUE(evalLua<bool>("return listen(0)"));
    EXPECT_TRUE(evalLua<bool>("return server:isOpen()"));
    EXPECT_NE(port(), 0);
    run("server:acceptNext()");
    nettest::pollFor(std::chrono::milliseconds(50));
    EXPECT_EQ(accepted(), 0); // nothing until a client comes

    connectClient();
    ASSERT_TRUE(pollUntil([&] { return accepted() == 1; }));
    EXPECT_EQ(evalLua<int>("return code"), 0);
    EXPECT_TRUE(evalLua<bool>("return connected"));

    // A second client waits in the listen queue until the script asks for it.
    asio::ip::tcp::socket second{clientContext};
    second.connect({asio::ip::make_address("127.0.0.1"), port()});
    nettest::pollFor(std::chrono::milliseconds(50));
    EXPECT_EQ(accepted(), 1);
    run("server:acceptNext()");
    EXPECT_TRUE(pollUntil([&] { return accepted() == 2; }));
}

TEST_F(ServerTest, ClosingCancelsThePendingAccept)
{
    ASSERT_TRUE(evalLua<bool>("return listen(0)"));
    run("server:acceptNext() server:close()");
    EXPECT_FALSE(evalLua<bool>("return server:isOpen()"));
    ASSERT_TRUE(pollUntil([&] { return accepted() == 1; }));
    EXPECT_EQ(evalLua<int>("return code"), ECANCELED);
    EXPECT_FALSE(evalLua<bool>("return connected"));

    // After the close an accept completes with a bad descriptor, and a second close is an error.
    run("server:acceptNext()");
    ASSERT_TRUE(pollUntil([&] { return accepted() == 2; }));
    EXPECT_EQ(evalLua<int>("return code"), EBADF);
    EXPECT_FALSE(evalLua<bool>("return pcall(server.close, server)"));
}

TEST_F(ServerTest, RefusesWhatItCannotOpen)
{
    ASSERT_TRUE(evalLua<bool>("return listen(0)"));
    const int busy = port();
    const LogWatch log;
    EXPECT_FALSE(evalLua<bool>("return Server.create(" + std::to_string(busy) + ") ~= nil"));
    EXPECT_EQ(log.count("Failed to initialize server: bind: "), 1);

    // Out of range is refused, not cut to its low 16 bits.
    for(const char* port : {"70000", "-1"})
        EXPECT_FALSE(evalLua<bool>(std::string("return Server.create(") + port + ") ~= nil")) << port;
    EXPECT_EQ(log.count("out of range"), 2);
    EXPECT_FALSE(evalLua<bool>("return Server.create(0, 'not an address') ~= nil"));
    EXPECT_EQ(log.count("Failed to initialize server: "), 4);
}

TEST_F(ServerTest, ListensOnLoopbackUnlessAnAddressIsNamed)
{
    const ServerPtr local = Server::create(0);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->localEndpoint().address(), asio::ip::make_address("127.0.0.1"));
    const ServerPtr wide = Server::create(0, "0.0.0.0");
    ASSERT_TRUE(wide);
    EXPECT_TRUE(wide->localEndpoint().address().is_unspecified());

    ASSERT_TRUE(evalLua<bool>("return listen(0, '0.0.0.0')"));
    run("server:acceptNext()");
    connectClient();
    EXPECT_TRUE(pollUntil([&] { return accepted() == 1; }));
}

TEST_F(ServerTest, AcceptsWithoutAHandler)
{
    run("plain = Server.create(0) plain:acceptNext()");
    client.connect({asio::ip::make_address("127.0.0.1"), uint16_t(evalLua<int>("return plain:getPort()"))});
    nettest::pollFor(std::chrono::milliseconds(50));
    run("plain:close() plain = nil collectgarbage()");
    Connection::poll();
}

} // namespace
