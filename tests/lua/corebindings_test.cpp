/*
 * Calls the bound singletons from short Lua chunks and compares what eval<T>() brings back with
 * known answers. The fixture registers the framework functions after the base setup, and each test
 * then needs only its chunks. Several expected values describe the build and the machine, so they
 * hold for a 64-bit Linux desktop build made with GCC.
 */
#include "lua/bindings/frameworkbindings.h"
#include "luatest.h"

namespace {

class CoreBindingsTest : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        registerFrameworkLuaFunctions();
    }
};

TEST_F(CoreBindingsTest, SingletonsAnswerScripts)
{
    // CBF43926 is the standard CRC-32 check value for these nine digits; passing true asks for
    // upper case.
    EXPECT_EQ(eval<std::string>("return g_crypt.crc32('123456789', true)"), "CBF43926");
    EXPECT_EQ(eval<std::string>("return g_crypt.sha256('abc'):sub(1, 8)"), "ba7816bf");
    // 32 hex digits and 4 hyphens.
    EXPECT_EQ(eval<int>("return #g_crypt.genUUID()"), 36);
    EXPECT_EQ(eval<int>("return g_crypt.rsaGetSize()"), 0);
    EXPECT_EQ(eval<int>("return g_stats.types()"), 7);
    EXPECT_EQ(eval<std::string>("return g_stats.get(1, 10, false)"), "");
    EXPECT_TRUE(eval<bool>("return g_clock.realMillis() >= 0 and type(g_clock.seconds()) == 'number'"));
    EXPECT_EQ(eval<std::string>("return g_platform.getOsShortName(0)"), "linux");
    EXPECT_TRUE(eval<bool>("return g_platform.isDesktop() and not g_platform.isMobile()"));
    EXPECT_TRUE(eval<bool>("local d = g_platform.getDevice() return d.type == 1 and d.os == 2"));
    EXPECT_FALSE(eval<bool>("return g_platform.openUrl('/tmp/x.sh?http://', true)"));
}

TEST_F(CoreBindingsTest, ApplicationIdentity)
{
    EXPECT_EQ(eval<std::string>("return g_app.getOs()"), "linux");
    EXPECT_EQ(eval<std::string>("return g_app.getBuildArch()"), "x64");
    EXPECT_EQ(eval<std::string>("return g_app.getVersion()"), "4.x");
    EXPECT_EQ(eval<std::string>("return g_app.getBuildRevision()"), "0.000");
    EXPECT_EQ(eval<std::string>("return g_app.getBuildType()"), KORVO_BUILD_TYPE); // the configured one
    // Only the prefix is compared, as the rest varies with the compiler.
    EXPECT_TRUE(eval<std::string>("return g_app.getBuildCompiler()").starts_with("GCC "));
    EXPECT_EQ(eval<std::string>("g_app.setCompactName('korvo') return g_app.getCompactName()"), "korvo");
    EXPECT_FALSE(eval<bool>("return g_app.isRunning()"));
    EXPECT_FALSE(eval<bool>("return g_app.isEncrypted()"));
}

} // namespace
