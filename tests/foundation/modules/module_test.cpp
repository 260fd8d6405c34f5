/*
 * Checks single modules: how a descriptor's text turns into properties, script paths and
 * dependencies, and what load() then does with them. The tests write descriptors through
 * discover() and inspect the returned module from C++ or from Lua. Load code leaves its traces in
 * Lua globals or the log, which matters because load() also returns true for a module that its
 * device list keeps from loading.
 */
#include "modulefixture.h"

#include "platform/platform.h"

using Texts = std::vector<std::string>;

namespace {

class ModuleTest : public ModuleFixture
{
protected:
    void TearDown() override
    {
        // The device is global and outlives a test, so the one set by the device cases is replaced
        // here.
        g_platform.setDevice({Platform::Desktop, Platform::Linux});
        ModuleFixture::TearDown();
    }
    // The folder bears the module's name, and relative script entries resolve against it.
    ModulePtr discover(const std::string& name, const std::string& descriptor)
    {
        root.write(name + "/" + name + ".zrmod", descriptor);
        return modules->discoverModule("/" + name + "/" + name + ".zrmod");
    }
};

} // namespace

TEST_F(ModuleTest, DescriptorDefaultsAndLuaView)
{
    const ModulePtr module = discover("plain", "Module\n  name: plain\n");
    ASSERT_TRUE(module);
    EXPECT_EQ(module->getDescription(), "none");
    EXPECT_EQ(module->getAuthor(), "none");
    EXPECT_EQ(module->getWebsite(), "none");
    EXPECT_EQ(module->getVersion(), "none");
    EXPECT_TRUE(module->isEnabled());
    EXPECT_FALSE(module->isAutoLoad());
    EXPECT_TRUE(module->isReloadable());
    EXPECT_FALSE(module->isSandboxed());
    EXPECT_EQ(module->getAutoLoadPriority(), 9999);

    discover("full", "Module\n  name: full\n  description: d\n  author: \"A B\"\n  website: w\n  version: 1.2\n"
                     "  reloadable: false\n  sandboxed: true\n  autoload: true\n  autoload-priority: -5\n");
    // table.concat takes strings and numbers but not booleans, hence the tostring calls; the
    // priority goes in as a number.
    EXPECT_EQ(eval<std::string>("(function() local m = g_modules.getModule('full')\n"
                                "return table.concat({m:getName(), m:getDescription(), m:getAuthor(), m:getWebsite(),\n"
                                "m:getVersion(), tostring(m:isReloadble()), tostring(m:isSandboxed()),\n"
                                "tostring(m:isAutoLoad()), m:getAutoLoadPriority(), tostring(m:isLoaded())}, '|') end)()"),
              "full|d|A B|w|1.2|false|true|true|-5|false");
}

TEST_F(ModuleTest, ScriptEntriesResolveAgainstTheDescriptor)
{
    root.write("foo/scripts/b.lua", "");
    root.write("foo/scripts/a.lua", "");
    root.write("foo/scripts/sub/c.lua", "");
    root.write("foo/scripts/notes.txt", "");
    const ModulePtr module = discover("foo", "Module\n  name: foo\n  scripts:\n    - main.lua\n    - scripts/a\n"
                                             "    - scripts/*\n    - /shared/x.y.lua\n    - .hidden\n    - dir.d/file\n");
    ASSERT_TRUE(module);
    // The wildcard descends into sub, skips notes.txt and does not repeat a, which was listed
    // before it. An entry with a leading slash keeps its own path. Just a final .lua is dropped,
    // so /shared/x.y.lua becomes /shared/x.y, while .hidden and dir.d/file keep their dots.
    EXPECT_EQ(module->getScripts(), (Texts{"/foo/main", "/foo/scripts/a", "/foo/scripts/b", "/foo/scripts/sub/c",
                                           "/shared/x.y", "/foo/.hidden", "/foo/dir.d/file"}));

    // Discovering again re-reads the texts and adds to the lists.
    discover("foo", "Module\n  name: foo\n  description: again\n  scripts: [extra]\n  dependencies: [z]\n");
    // The pointer is still the one from the first discovery: finding the name again updates that
    // object in place, so the module count stays at one.
    EXPECT_EQ(module->getDescription(), "again");
    EXPECT_EQ(module->getScripts().back(), "/foo/extra");
    EXPECT_EQ(module->getDependencies(), Texts{"z"});
    EXPECT_EQ(modules->getModules().size(), 1u);
}

TEST_F(ModuleTest, LoadCodeKeepsItsSourceForErrors)
{
    const ModulePtr module = discover("code", "Module\n  name: code\n  @onLoad: |\n    local x = 1\n    error('boom')\n");
    ASSERT_TRUE(module);
    EXPECT_FALSE(module->load());
    // The 3 is the descriptor line holding @onLoad, the 2 the line inside its block where error()
    // stands.
    EXPECT_EQ(logged("/code/code.zrmod:3:[@onLoad]:2: boom"), 2); // the Lua error, then the load failure
    EXPECT_EQ(modules->getCurrentModule(), nullptr);
}

TEST_F(ModuleTest, DevicesChooseWhereAModuleLoads)
{
    const struct
    {
        const char* devices;
        Platform::Device device;
        bool runs;
    } cases[] = {
        {"[mobile]", {Platform::Desktop, Platform::Windows}, false},
        {"[desktop:linux]", {Platform::Desktop, Platform::Windows}, false},
        {"[desktop:linux]", {Platform::Desktop, Platform::Linux}, true},
        {"[desktop]", {Platform::Desktop, Platform::macOS}, true},
        {"[mobile, desktop:windows]", {Platform::Desktop, Platform::Windows}, true},
        {"[toaster]", {Platform::Console, Platform::iOS}, true}, // unknown names match every device
        {"[mobile:ios]", {Platform::Mobile, Platform::Android}, false},
        {"[]", {Platform::Mobile, Platform::Android}, true},
    };
    int index = 0;
    for(const auto& c : cases) {
        // A new name for each row keeps the device lists apart, as discovering a known name adds
        // to its lists.
        const std::string name = "dev" + std::to_string(index++);
        g_platform.setDevice(c.device);
        const ModulePtr module = discover(name, "Module\n  name: " + name + "\n  devices: " + c.devices +
                                                    "\n  @onLoad: order[#order + 1] = '" + name + "'\n");
        ASSERT_TRUE(module);
        EXPECT_TRUE(module->load()) << c.devices;
        EXPECT_EQ(module->isLoaded(), c.runs) << c.devices;
        EXPECT_EQ(order().find(name) != std::string::npos, c.runs) << c.devices;
    }
}

TEST_F(ModuleTest, CurrentModuleDuringLoad)
{
    discover("dep", "Module\n  name: dep\n  @onLoad: seenInDep = g_modules.getCurrentModule():getName()\n");
    const ModulePtr module = discover("main", "Module\n  name: main\n  dependencies: [dep]\n"
                                              "  @onLoad: seenInMain = g_modules.getCurrentModule()\n");
    // Loading main loads dep first, and dep is the current module while its own code runs. Main's
    // code comes after that, when no module is current any more.
    ASSERT_TRUE(module->load());
    EXPECT_EQ(eval<std::string>("seenInDep"), "dep");
    // A nested load clears the current module when it ends.
    EXPECT_TRUE(eval<bool>("seenInMain == nil"));
    EXPECT_EQ(modules->getCurrentModule(), nullptr);
}
