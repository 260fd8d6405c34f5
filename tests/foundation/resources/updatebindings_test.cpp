/*
 * Runs short Lua snippets against the update functions of g_resources and checks what they return
 * and what lands on disk. Downloads come from an in-memory map: a test fills it, a snippet names
 * an entry, and the lookup installed during set-up supplies the bytes. Each test gets its own
 * temporary root, which is the write directory and has the work directory inside it.
 */
#include <gtest/gtest.h>

#include <map>

#include "foundation/crypt/crypt.h"
#include "foundation/resources/resourcemanager.h"
#include "lua/bindings/frameworkbindings.h"
#include "lua/luainterface.h"
#include "support/tempdir.h"

namespace {

// The update functions as scripts call them, on g_resources with a download store.
class UpdateBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_resources.init(nullptr);
        std::filesystem::create_directories(root.path() / "work");
        g_resources.setWorkDir((root.path() / "work").string());
        ASSERT_TRUE(g_resources.setWriteDir(root.str()));
        // The pointer handed back refers into the map itself and stays valid while entries are
        // added, because std::map does not move its elements. A name with no entry gives null.
        g_resources.setDownloadLookup([this](std::string_view name) -> const std::string* {
            const auto it = store.find(std::string(name));
            return it == store.end() ? nullptr : &it->second;
        });
        g_lua.init();
        registerFrameworkLuaFunctions();
    }
    void TearDown() override
    {
        g_lua.terminate();
        g_resources.terminate();
    }
    // Loads the code as a chunk, calls it with no arguments and one result, then pops that result
    // as a string. Snippets therefore wrap booleans in tostring.
    std::string eval(const std::string& code)
    {
        g_lua.loadBuffer(code, "@/test.lua");
        g_lua.protectedCall(0, 1);
        return g_lua.popValue<std::string>();
    }

    TempDir root;
    std::map<std::string, std::string> store;
};

} // namespace

TEST_F(UpdateBindingsTest, ScriptsWriteCheckAndPackDownloads)
{
    store["/init.lua"] = "print('v2')";
    store["/pack.zip"] = ResourceManager::createArchive({{"pkg/x.txt", "x"}});
    EXPECT_EQ(eval("g_resources.updateFiles({['/init.lua'] = '" + Crypt::crc32("print('v2')", false) + "'})\n"
                   "return g_resources.readFileContentsFromWorkDir('init.lua')"),
              "print('v2')");
    // The archive is stored under /pack.zip although the script asks for /downloads/pack.zip. The
    // pkg prefix is dropped on extraction, so pkg/x.txt becomes out/x.txt.
    EXPECT_EQ(eval("return tostring(g_resources.extractDownloadedZip('/downloads/pack.zip', 'out', 'pkg', true))"), "true");
    EXPECT_EQ(eval("return g_resources.fileChecksum('/out/x.txt')"), Crypt::crc32("x", false));
    EXPECT_EQ(eval("return g_resources.filesChecksums()['/out/x.txt']"), Crypt::crc32("x", false));
    EXPECT_EQ(eval("return g_resources.decompressArchive(g_resources.createArchive({['a/b.txt'] = 'B'}))['a/b.txt']"), "B");
    EXPECT_EQ(eval("return tostring(g_resources.updateExecutable('/missing', ''))"), "false");
    EXPECT_EQ(eval("return tostring(g_resources.writeDownloadedFile('init.lua', '../up.lua', false))"), "false");
    EXPECT_FALSE(eval("return g_resources.selfChecksum()").empty());
}

// Scripts that give no checksum keep writing plain data; code and the program need one.
TEST_F(UpdateBindingsTest, ScriptsWithoutAChecksumWriteOnlyPlainData)
{
    store["/init.lua"] = "print('planted')";
    store["/data.bin"] = "data";
    store["/korvo"] = "program";
    const std::string crc = Crypt::crc32("print('planted')", false);
    EXPECT_EQ(eval("return tostring(g_resources.writeDownloadedFile('init.lua', 'init.lua', false))"), "false");
    EXPECT_EQ(eval("return tostring(g_resources.writeDownloadedFileToWorkDir('init.lua', 'init.lua', false))"), "false");
    EXPECT_EQ(eval("return tostring(g_resources.writeDownloadedFile('data.bin', 'data.bin', false))"), "true");
    EXPECT_EQ(eval("return tostring(g_resources.writeDownloadedFileToWorkDir('init.lua', 'init.lua', false, '" + crc + "'))"),
              "true");
    EXPECT_EQ(eval("return tostring(g_resources.updateExecutable('/korvo'))"), "false");
    // Only the write that carried the matching checksum left a file, so init.lua is in the work
    // directory and absent from the root.
    EXPECT_EQ(root.read("work/init.lua"), "print('planted')");
    EXPECT_EQ(root.read("data.bin"), "data");
    EXPECT_FALSE(std::filesystem::exists(root.path() / "init.lua"));
}
