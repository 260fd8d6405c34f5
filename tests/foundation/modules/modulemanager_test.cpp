/*
 * Drives ModuleManager end to end: tests put descriptors and scripts under the fixture's temporary
 * root, discover them, then load, reload or unload them from C++ or through the Lua global
 * g_modules. Module code appends tags to the Lua list "order", so order() shows what ran and how
 * often, while loadOrder() shows the manager's own list and logged() counts messages since set-up.
 * A module has to be discovered before it can be found by name. Later tests cover the watch list
 * behind live reload, scripts that re-enter the manager during a load, and descriptors that arrive
 * by download.
 */
#include "modulefixture.h"

#include <chrono>
#include <map>
#include <thread>

#include "foundation/crypt/crypt.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/dispatch/threadpool.h"

namespace fs = std::filesystem;

namespace {

class ModuleManagerTest : public ModuleFixture
{
protected:
    // The fixture's modules: a depends on b; a and d share a priority; c has none.
    void writeOrderModules()
    {
        root.write("a/a.zrmod", "Module\n  name: a\n  autoload: true\n  autoload-priority: 10\n"
                                "  dependencies: [b]\n  scripts: [a.lua]\n  load-later: [later, ghost]\n");
        root.write("a/a.lua", appends("a"));
        root.write("b/b.zrmod", "Module\n  name: b\n  autoload: true\n  autoload-priority: 20\n  scripts: [b]\n");
        root.write("b/b.lua", appends("b"));
        root.write("c/c.zrmod", "Module\n  name: c\n  autoload: true\n  @onLoad: |\n    order[#order + 1] = 'c'\n");
        root.write("d/d.zrmod", "Module\n  name: d\n  autoload: true\n  autoload-priority: 10\n"
                                "  @onLoad: order[#order + 1] = 'd'\n");
        // Has no autoload of its own, so it runs just because a names it under load-later.
        root.write("later/later.zrmod", "Module\n  name: later\n  @onLoad: order[#order + 1] = 'later'\n");
    }
};

} // namespace

TEST_F(ModuleManagerTest, AutoLoadFollowsPriorityDependenciesAndDiscoveryOrder)
{
    writeOrderModules();
    root.write("init.lua", "g_modules.discoverModules()\ng_modules.autoLoadModules(9998)\n");
    ASSERT_TRUE(g_lua.runScript("/init.lua"));
    // The limit of 9998 leaves out c, whose default priority is 9999. Of a and d, both at 10, a
    // was discovered first; it needs b, so b runs before it despite its priority of 20. The
    // load-later entry follows a directly, ahead of d.
    EXPECT_EQ(order(), "b a later d");
    EXPECT_EQ(logged("Unable to find module 'ghost' required by 'a'"), 1);
    EXPECT_FALSE(eval<bool>("g_modules.getModule('c'):isLoaded()"));
    EXPECT_EQ(eval<int>("g_modules.getModule('c'):getAutoLoadPriority()"), 9999);
    // The manager's list has the still unloaded c in front of the loaded modules; once c loads
    // below, it stands at the end.
    EXPECT_EQ(loadOrder(), "c b a later d");

    // A second pass with a higher limit adds c alone: modules already loaded do not run again.
    run("g_modules.autoLoadModules(9999)");
    EXPECT_EQ(order(), "b a later d c");
    EXPECT_EQ(loadOrder(), "b a later d c");
    EXPECT_TRUE(eval<bool>("g_modules.getModule('A') == nil"));
}

TEST_F(ModuleManagerTest, DependencyErrorsFailTheLoad)
{
    root.write("self/self.zrmod", "Module\n  name: self\n  dependencies: [self]\n");
    root.write("x/x.zrmod", "Module\n  name: x\n  dependencies: [y]\n");
    root.write("y/y.zrmod", "Module\n  name: y\n  dependencies: [x]\n");
    root.write("lost/lost.zrmod", "Module\n  name: lost\n  dependencies: [nowhere]\n");
    root.write("broken/broken.zrmod", "Module\n  name: broken\n  scripts: [missing]\n");
    root.write("user/user.zrmod", "Module\n  name: user\n  dependencies: [broken]\n");
    modules->discoverModules();

    const struct
    {
        const char* module;
        const char* message;
    } cases[] = {
        {"self", "Unable to load module 'self': cannot depend on itself"},
        {"x", "Unable to load module 'x': dependency 'y' is recursively depending on itself"},
        {"lost", "Unable to load module 'lost': dependency 'nowhere' was not found"},
        {"broken", "Unable to load module 'broken': unable to open file '/broken/missing.lua'"},
        {"user", "Unable to load module 'user': dependency 'broken' has failed to load"},
    };
    // The rows share one log and one manager, so their order counts: broken is checked before user
    // pulls it in as a dependency.
    for(const auto& c : cases) {
        EXPECT_FALSE(modules->getModule(c.module)->load()) << c.module;
        EXPECT_EQ(logged(c.message), 1) << c.message;
        EXPECT_FALSE(modules->getModule(c.module)->isLoaded());
        // A leftover entry would make a later require() return the failed module as if it had
        // loaded.
        EXPECT_TRUE(eval<bool>(std::string("package.loaded['") + c.module + "'] == nil")) << c.module;
    }
    EXPECT_FALSE(modules->getModule("y")->isLoaded());
    EXPECT_EQ(modules->getCurrentModule(), nullptr);
}

TEST_F(ModuleManagerTest, DescriptorFailuresAreNotFiled)
{
    // The value "yes" makes the descriptor fail after autoload was read. Had the module been
    // filed, its default priority of 9999 would lie within the limit of 10000 used below, and its
    // code would show up in order().
    root.write("bad/bad.zrmod", "Module\n  name: bad\n  autoload: true\n  sandboxed: yes\n  @onLoad: order[#order + 1] = 'bad'\n");
    root.write("noname/noname.zrmod", "Module\n  description: x\n");
    root.write("nomodule/nomodule.zrmod", "Other\n  name: z\n");
    // Lies one directory deeper than the others, where discoverModules() does not pick it up.
    root.write("deep/inner/deep.zrmod", "Module\n  name: deep\n");
    run("g_modules.discoverModules() g_modules.autoLoadModules(10000)");
    EXPECT_EQ(order(), "");
    EXPECT_EQ(logged("Unable to discover module from file '/bad/bad.zrmod'"), 1);
    EXPECT_EQ(logged("Unable to discover module from file '/noname/noname.zrmod'"), 1);
    EXPECT_EQ(logged("Unable to discover module from file '/nomodule/nomodule.zrmod'"), 1);
    EXPECT_TRUE(modules->getModules().empty());

    // Returned as far as it was read, but not known by name.
    EXPECT_TRUE(eval<bool>("g_modules.discoverModule('/bad/bad.zrmod'):isAutoLoad()"));
    EXPECT_TRUE(eval<bool>("g_modules.discoverModule('/noname/noname.zrmod') == nil"));
    EXPECT_EQ(modules->getModule("bad"), nullptr);

    // Downloads are never taken for descriptors, whose load code would run.
    const std::string downloaded = "Module\n  name: fetched\n  @onLoad: order[#order + 1] = 'fetched'\n";
    // The lookup is asked for the name behind /downloads. Reading the file through it succeeds,
    // which shows that the null from discoverModule() is a refusal and not a failed read.
    g_resources.setDownloadLookup([&](std::string_view name) { return name == "/fetched.zrmod" ? &downloaded : nullptr; });
    EXPECT_EQ(g_resources.readFileContents("/downloads/fetched.zrmod"), downloaded);
    EXPECT_EQ(modules->discoverModule("/downloads/fetched.zrmod"), nullptr);
    // The lookup refers to the local string above, so it has to go before that string does.
    g_resources.setDownloadLookup(nullptr);
}

TEST_F(ModuleManagerTest, SandboxedModulesKeepTheirGlobals)
{
    root.write("inner/inner.zrmod", "Module\n  name: inner\n  sandboxed: true\n  scripts: [inner]\n");
    root.write("inner/inner.lua", "innerGlobal = 1\n");
    root.write("outer/outer.zrmod", "Module\n  name: outer\n  sandboxed: true\n  scripts: [first, second]\n"
                                    "  @onLoad: onLoadGlobal = outerFirst + outerSecond\n");
    // The first script loads another sandboxed module before the second one runs.
    root.write("outer/first.lua", "outerFirst = 1\ng_modules.ensureModuleLoaded('inner')\n");
    root.write("outer/second.lua", "outerSecond = 2\n");
    root.write("plain/plain.zrmod", "Module\n  name: plain\n  scripts: [plain]\n");
    root.write("plain/plain.lua", "plainGlobal = 3\n");
    run("g_modules.discoverModules()");
    run("for _, name in ipairs({'outer', 'plain'}) do g_modules.ensureModuleLoaded(name) end");

    // rawget reads _G itself, past any metatable, so nil means that the assignment went elsewhere.
    for(const char* name : {"innerGlobal", "outerFirst", "outerSecond", "onLoadGlobal"})
        EXPECT_TRUE(eval<bool>(std::string("rawget(_G, '") + name + "') == nil")) << name;
    EXPECT_EQ(eval<int>("plainGlobal"), 3);
    EXPECT_EQ(eval<int>("g_modules.getModule('outer'):getSandbox().outerSecond"), 2);
    // 1 from the first script plus 2 from the second: the load code shares their sandbox, although
    // inner was loaded between them.
    EXPECT_EQ(eval<int>("package.loaded.outer.onLoadGlobal"), 3);
    EXPECT_EQ(eval<int>("package.loaded.inner.innerGlobal"), 1);
    EXPECT_TRUE(eval<bool>("package.loaded.outer == g_modules.getModule('outer'):getSandbox()"));
    // One value, the sandbox, whatever a script passes beside the module.
    EXPECT_EQ(eval<int>("select('#', Module.getSandbox(g_modules.getModule('outer'), 1, 2))"), 1);

    run("g_modules.getModule('outer'):reload()");
    EXPECT_TRUE(eval<bool>("package.loaded.outer == g_modules.getModule('outer'):getSandbox()"));
    EXPECT_EQ(eval<int>("package.loaded.outer.onLoadGlobal"), 3);
    run("g_modules.getModule('outer'):unload()");
    // Unloading drops the package.loaded entry and empties the sandbox, but getSandbox() still
    // returns a table that can be indexed.
    EXPECT_TRUE(eval<bool>("package.loaded.outer == nil and g_modules.getModule('outer'):getSandbox().outerFirst == nil"));
}

TEST_F(ModuleManagerTest, AModuleReloadsOnceNoLoadedModuleDependsOnIt)
{
    root.write("a/a.zrmod", "Module\n  name: a\n  dependencies: [b]\n");
    root.write("b/b.zrmod", "Module\n  name: b\n");
    run("g_modules.discoverModules() g_modules.ensureModuleLoaded('a')");
    EXPECT_FALSE(eval<bool>("g_modules.getModule('b'):canReload()"));
    run("g_modules.getModule('a'):unload()");
    EXPECT_TRUE(eval<bool>("g_modules.getModule('b'):canReload()"));
}

TEST_F(ModuleManagerTest, ReloadUnloadsDependentsFirstAndLoadsThemLast)
{
    root.write("a/a.zrmod", "Module\n  name: a\n  dependencies: [b]\n  @onLoad: order[#order + 1] = 'a'\n"
                            "  @onUnload: order[#order + 1] = '-a'\n");
    root.write("b/b.zrmod", "Module\n  name: b\n  @onLoad: order[#order + 1] = 'b'\n"
                            "  @onUnload: order[#order + 1] = '-b'\n");
    root.write("fixed/fixed.zrmod", "Module\n  name: fixed\n  reloadable: false\n  @onLoad: order[#order + 1] = 'fixed'\n");
    run("g_modules.discoverModules() g_modules.ensureModuleLoaded('a') g_modules.ensureModuleLoaded('fixed')");
    EXPECT_FALSE(modules->getModule("b")->canUnload());
    EXPECT_FALSE(modules->getModule("b")->canReload());
    EXPECT_TRUE(modules->getModule("a")->canUnload());
    EXPECT_FALSE(modules->getModule("fixed")->canUnload());

    run("order = {} g_modules.reloadModules()");
    // Since a depends on b, it has to leave before b and return after it; fixed is not reloadable
    // and does not run again.
    EXPECT_EQ(order(), "-a -b b a");
    EXPECT_TRUE(modules->getModule("fixed")->isLoaded());

    run("order = {} g_modules.unloadModules()");
    // Unlike a reload, unloadModules() does not put dependents first: b goes although a still
    // depends on it.
    EXPECT_EQ(order(), "-b -a");
    EXPECT_EQ(loadOrder(), "a b fixed");
    EXPECT_FALSE(modules->getModule("a")->canUnload());
    // An unloaded module can't be unloaded again, but it can still be reloaded.
    EXPECT_TRUE(modules->getModule("a")->canReload());

    // The end of the program forgets them all.
    modules->clear();
    EXPECT_TRUE(modules->getModules().empty());
    EXPECT_EQ(modules->getModule("a"), nullptr);
}

TEST_F(ModuleManagerTest, UnloadCodeErrorsStillUnload)
{
    root.write("a/a.zrmod", "Module\n  name: a\n  @onUnload: error('nope')\n");
    modules->discoverModules();
    ASSERT_TRUE(modules->getModule("a")->load());
    // The error is logged and does not stop the module from ending up unloaded.
    modules->getModule("a")->unload();
    EXPECT_EQ(logged("Unable to unload module 'a':"), 1);
    EXPECT_FALSE(modules->getModule("a")->isLoaded());
}

TEST_F(ModuleManagerTest, EnsureModuleLoadedOfAMissingModuleEndsTheProgram)
{
    // In this style the child process starts the test program anew and runs this test from its
    // beginning, instead of forking from a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    root.write("off/off.zrmod", "Module\n  name: off\n  enabled: false\n  @onLoad: order[#order + 1] = 'off'\n");
    modules->discoverModules();
    modules->ensureModuleLoaded("off"); // disabled is not a failure
    EXPECT_EQ(order(), "");
    EXPECT_EXIT(modules->ensureModuleLoaded("nope"), ::testing::ExitedWithCode(255), "Unable to load 'nope' module");
}

TEST_F(ModuleManagerTest, LiveReloadReloadsATouchedModule)
{
    // A static initialiser runs once per process, so repeating the test in one run does not
    // initialise the dispatcher twice.
    static const bool dispatcherReady = [] {
        g_dispatcher.init();
        return true;
    }();
    (void)dispatcherReady;
    root.write("live/live.zrmod", "Module\n  name: live\n  scripts: [live]\n");
    root.write("live/live.lua", appends("live"));
    root.write("quiet/quiet.zrmod", "Module\n  name: quiet\n  @onLoad: order[#order + 1] = 'quiet'\n");
    run("g_modules.discoverModules() g_modules.ensureModuleLoaded('live') g_modules.ensureModuleLoaded('quiet')");
    run("g_modules.enableAutoReload()");
    EXPECT_TRUE(modules->isAutoReloadEnabled());

    // Moves the time stamp five seconds on without touching the contents, so the change shows even
    // where file times are coarse.
    fs::last_write_time(root.path() / "live/live.lua", fs::last_write_time(root.path() / "live/live.lua") + std::chrono::seconds(5));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The test drives the clock and the dispatcher itself until the reload is logged; the deadline
    // keeps a reload that never comes from hanging it.
    while(logged("Reloading live") == 0 && std::chrono::steady_clock::now() < deadline) {
        g_clock.update();
        g_dispatcher.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(logged("Reloading live"), 1);
    EXPECT_EQ(order(), "live quiet live");
    // Lets work on the pool finish before the teardown removes the manager and the files.
    g_threadPool->wait();
}

TEST_F(ModuleManagerTest, WatchListReportsOneChangedModulePerCheck)
{
    root.write("one/one.zrmod", "Module\n  name: one\n");
    root.write("one/one.lua", "");
    root.write("two/two.zrmod", "Module\n  name: two\n");
    root.write("fixed/fixed.zrmod", "Module\n  name: fixed\n  reloadable: false\n");
    root.write("elsewhere/other.zrmod", "Module\n  name: renamed\n"); // no directory "renamed/"
    modules->discoverModules();
    const ModuleWatchList watchList = ModuleWatchList::build(modules->getModules());
    // The three are one.zrmod, one.lua and two.zrmod. The module fixed is not reloadable, and
    // renamed has no directory of its own name, which is logged instead.
    EXPECT_EQ(watchList.fileCount(), 3u);
    EXPECT_EQ(logged("ERROR: unable to find any file for module(renamed)"), 1);
    EXPECT_EQ(watchList.findChanged(), nullptr);

    for(const char* file : {"two/two.zrmod", "one/one.lua"})
        fs::last_write_time(root.path() / file, fs::last_write_time(root.path() / file) + std::chrono::seconds(5));
    const ModuleWatchList copy = watchList; // later checks work on copies and share the times
    // One module per call: the first reports one, though two was touched before it, and the next,
    // on the other object, goes on to two. A reported change counts as seen, so the third call
    // finds nothing.
    EXPECT_EQ(copy.findChanged(), modules->getModule("one"));
    EXPECT_EQ(watchList.findChanged(), modules->getModule("two"));
    EXPECT_EQ(copy.findChanged(), nullptr);
}

// Module scripts that discover the modules again change the lists the loader walks: every module
// still loads once, in order, and a script that loads its own module again is refused.
TEST_F(ModuleManagerTest, ScriptsThatDiscoverAgainOrLoadTheirOwnModuleLoadEachModuleOnce)
{
    const std::string rediscover = "for i = 1, 8 do g_modules.discoverModules() end\n";
    root.write("a/a.zrmod", "Module\n  name: a\n  autoload: true\n  autoload-priority: 1\n"
                            "  scripts: [one, two]\n  @onLoad: order[#order + 1] = 'a-load'\n");
    root.write("a/one.lua", appends("a1") + rediscover);
    root.write("a/two.lua", appends("a2"));
    root.write("b/b.zrmod", "Module\n  name: b\n  autoload: true\n  autoload-priority: 2\n"
                            "  dependencies: [c]\n  scripts: [b]\n  load-later: [d]\n");
    root.write("b/b.lua", appends("b") + rediscover);
    root.write("c/c.zrmod", "Module\n  name: c\n  scripts: [c]\n");
    root.write("c/c.lua", appends("c") + rediscover + "loadedAgain = g_modules.getModule('c'):load()\n");
    root.write("d/d.zrmod", "Module\n  name: d\n  scripts: [d]\n  @onUnload: g_modules.getModule('d'):unload()\n");
    root.write("d/d.lua", appends("d") + rediscover);

    root.write("init.lua", "g_modules.discoverModules()\ng_modules.autoLoadModules(100)\n");
    ASSERT_TRUE(g_lua.runScript("/init.lua"));
    // Priority 1 puts a first, with its scripts before its load code. Then b, at priority 2, pulls
    // in its dependency c ahead of itself and its load-later entry d after. Each tag appears once
    // despite the repeated discovery.
    EXPECT_EQ(order(), "a1 a2 a-load c b d");
    EXPECT_FALSE(eval<bool>("loadedAgain"));
    EXPECT_EQ(logged("Unable to load module 'c': its load is already running"), 1);
    EXPECT_EQ(loadOrder(), "a c b d");

    modules->getModule("d")->unload();
    // The unload code of d calls unload() on d again; the inner call is refused and the outer one
    // completes.
    EXPECT_EQ(logged("Unable to unload module 'd': its load or unload is already running"), 1);
    EXPECT_FALSE(modules->getModule("d")->isLoaded());
}

// A downloaded archive that plants a module in the user directory, which is on the search path:
// unverified, the descriptor never lands and its code never runs; verified, it does.
TEST_F(ModuleManagerTest, APlantedModuleNeverRuns)
{
    fs::create_directories(root.path() / "user");
    ASSERT_TRUE(g_resources.setWriteDir((root.path() / "user").string()));
    std::map<std::string, std::string> store;
    // Returns a pointer into the map, whose elements keep their address when others are added.
    g_resources.setDownloadLookup([&](std::string_view name) -> const std::string* {
        const auto it = store.find(std::string(name));
        return it == store.end() ? nullptr : &it->second;
    });
    store["/pack.zip"] = ResourceManager::createArchive({
        {"planted/planted.zrmod", "Module\n  name: planted\n  autoload: true\n  @onLoad: order[#order + 1] = 'planted'\n"},
        {"planted/map.bin", "data"},
    });

    // Extraction reports success even though it leaves the descriptor out; map.bin from the same
    // archive does land, as checked below.
    EXPECT_TRUE(g_resources.extractDownloadedArchive("pack.zip", "", "", false));
    run("g_modules.discoverModules() g_modules.autoLoadModules(9999)");
    EXPECT_EQ(order(), "");
    EXPECT_EQ(modules->getModule("planted"), nullptr);
    EXPECT_TRUE(g_resources.fileExists("/planted/map.bin"));

    // The same archive again, now with its SHA-256 passed along, which lets the descriptor
    // through.
    EXPECT_TRUE(g_resources.extractDownloadedArchive("pack.zip", "", "", false, Crypt::sha256(store["/pack.zip"])));
    run("g_modules.discoverModules() g_modules.autoLoadModules(9999)");
    EXPECT_EQ(order(), "planted");
}
