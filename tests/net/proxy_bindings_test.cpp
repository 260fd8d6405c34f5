#include <gtest/gtest.h>

#include <string>

#include "lua/bindings/proxybindings.h"
#include "lua/luainterface.h"
#include "net/proxymanager.h"
#include "proxy_fakerelay.h"
#include "support/luaeval.h"

namespace {

class ProxyBindingsTest : public ::testing::Test
{
protected:
    ProxyBindingsTest()
    {
        g_lua.init();
        registerProxyLuaFunctions();
        g_proxy.init();
    }
    ~ProxyBindingsTest() override
    {
        g_lua.terminate();
        g_proxy.terminate();
    }

    // What a script leaves, whether or not it failed: the tests check it.
    template<typename T>
    T eval(const std::string& code) { return evalLua<T>(code, luaeval::AnyOutcome); }
};

} // namespace

TEST_F(ProxyBindingsTest, ScriptsManageTheRelayProxies)
{
    nettest::FakeRelay relay;
    const std::string key = "'127.0.0.1:" + std::to_string(relay.port()) + "'";
    EXPECT_EQ(eval<int>("g_proxy.setMaxActiveProxies(0) g_proxy.addProxy('127.0.0.1', " + std::to_string(relay.port()) +
                        ", 5) g_proxy.addProxy('127.0.0.1', " + std::to_string(relay.port()) +
                        ", 9) local n = 0 for _ in pairs(g_proxy.getProxies()) do n = n + 1 end return n"),
              1);
    EXPECT_EQ(g_proxy.getMaxActiveProxies(), 1);
    ASSERT_TRUE(nettest::waitUntil([&] { return eval<bool>("return g_proxy.getProxiesDebugInfo()[" + key + "]:find('In: 1 (14)', 1, true) ~= nil"); }));
    // The score is the priority plus the measured ping.
    const int ping = eval<int>("return g_proxy.getProxies()[" + key + "]");
    EXPECT_EQ(eval<std::string>("return g_proxy.getProxiesDebugInfo()[" + key + "]:match('^P: %d+')"), "P: " + std::to_string(5 + ping));
    EXPECT_EQ(eval<int>("return g_proxy.getPing()"), ping);

    EXPECT_EQ(eval<int>("g_proxy.removeProxy('127.0.0.1', " + std::to_string(relay.port()) + ") return #g_proxy.getProxies()"), 0);
    EXPECT_TRUE(relay.waitUnlinked());
    EXPECT_EQ(eval<bool>("g_proxy.addProxy('127.0.0.1', 1, 0) g_proxy.clear() return next(g_proxy.getProxies()) == nil"), true);
    EXPECT_FALSE(g_proxy.isActive());
}
