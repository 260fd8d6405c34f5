/*
 * Tests the bound framework functions together with the engine parts behind them: logger,
 * dispatcher, resources, configs, messages and HTTP settings. Scripts leave their results in Lua
 * globals, and later chunks or C++ checks read them. Log callbacks and events do not run when they
 * are caused but in pollDispatcher(), so a test polls before it looks at their effect. Lua
 * functions handed to the engine are not kept alive by it, so a script has to hold them, usually
 * in a global.
 */
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/resources/resourcemanager.h"
#include "lua/bindings/frameworkbindings.h"
#include "luatest.h"
#include "support/tempdir.h"

namespace {

class FrameworkBindingsTest : public LuaTest
{
protected:
    void SetUp() override
    {
        ensureDispatcher();
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(dir.path().string()));
        LuaTest::SetUp();
        registerFrameworkLuaFunctions();
    }
    // The log callback goes first, so that nothing logged during the cleanup calls into Lua. The
    // level is put back because a test raises it on the global logger. Events still queued are
    // then run while the Lua state exists, and resources end last, after the scripts that use
    // them.
    void TearDown() override
    {
        g_logger.setOnLog(nullptr);
        g_logger.setLevel(Fw::LogDebug);
        pollDispatcher();
        LuaTest::TearDown();
        g_resources.terminate();
    }

    // The clock is updated before the poll, so that due times are judged by the present time.
    static void pollDispatcher()
    {
        g_clock.update();
        g_dispatcher.poll();
    }

    TempDir dir;
};

TEST_F(FrameworkBindingsTest, LoggerFromScripts)
{
    // Scripts pass levels as plain numbers; 3 is the warning level, the same number the callback
    // test receives for g_logger.warning().
    run("g_logger.info('from a script') g_logger.log(3, 'a warning') g_logger.debug('never kept')");
    EXPECT_EQ(logged("from a script"), 1);
    EXPECT_EQ(logged("a warning"), 1);
    EXPECT_EQ(logged("never kept"), 0);
    run("g_logger.setLevel(4)");
    EXPECT_EQ(g_logger.getLevel(), Fw::LogError);
    EXPECT_EQ(eval<int>("return g_logger.getLevel()"), 4);
}

TEST_F(FrameworkBindingsTest, LoggerCallbackGetsLevelMessageAndTime)
{
    // onLog is a global so that the function stays referenced until the poll calls it. The check
    // reads the last entry of seen, so messages logged earlier do not disturb it.
    run("seen = {} onLog = function(level, message, time) table.insert(seen, level .. ':' .. message .. ':' .. type(time)) end"
        " g_logger.setOnLog(onLog)");
    g_logger.warning("to the callback");
    pollDispatcher();
    EXPECT_EQ(eval<std::string>("return seen[#seen]"), "3:to the callback:number");
}

// What a log callback's own failure logs is never handed back to it (it would fail on it again,
// without end), and a callback whose function was collected is dropped after one line. What its
// own code logs still reaches it.
TEST_F(FrameworkBindingsTest, ALogCallbackNeverGetsItsOwnFailure)
{
    // The counts trace the messages x, y and z. The collected function never runs: x logs the one
    // failure and drops it, so y and z log none. The raising one runs three times and fails three
    // times, and its failures are not passed back to it. The logging one gets x, its own 'seen x',
    // y and z, which makes four calls.
    const struct
    {
        const char* name;
        const char* script;
        int calls;         // for the messages x, y and z
        const char* failure;
        int failures;
    } cases[] = {
        {"collected", "g_logger.setOnLog(function() calls = calls + 1 end) collectgarbage() collectgarbage()", 0,
         "attempt to call an expired lua function", 1},
        {"raising", "onLog = function() calls = calls + 1 error('boom') end g_logger.setOnLog(onLog)", 3, "boom", 3},
        {"logging", "onLog = function(_, m) calls = calls + 1 if m == 'x' then g_logger.info('seen x') end end"
                    " g_logger.setOnLog(onLog)",
         4, "Lua function callback failed", 0},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogSince log;
        log.mark();
        run(std::string("calls = 0 ") + c.script);
        g_logger.info("x");
        g_logger.info("y");
        // One poll could hide a loop: a message logged inside the callback may only be delivered
        // by a later poll. Three polls would let a failure that feeds itself push the counts up.
        for(int i = 0; i < 3; ++i)
            pollDispatcher();
        // Sent after the earlier failures were handled, z shows whether the callback is still
        // installed.
        g_logger.info("z");
        for(int i = 0; i < 3; ++i)
            pollDispatcher();
        EXPECT_EQ(eval<int>("return calls"), c.calls);
        EXPECT_EQ(log.count(c.failure), c.failures);
        g_logger.setOnLog(nullptr);
    }

    // Called at once for the kept messages, the same holds.
    LogSince log;
    log.mark();
    run("calls = 0 onLog = function() calls = calls + 1 error('boom') end g_logger.setOnLog(onLog)");
    // Counted before firing, because the failures logged on the way may join the kept messages and
    // raise the number.
    const auto kept = static_cast<int>(g_logger.keptMessages().size());
    run("g_logger.fireOldMessages()");
    for(int i = 0; i < 3; ++i)
        pollDispatcher();
    EXPECT_EQ(eval<int>("return calls"), kept);
    // However many messages are kept, the expired function is reported once, since the first
    // failure drops it.
    run("calls = 0 g_logger.setOnLog(function() calls = calls + 1 end) collectgarbage() g_logger.fireOldMessages()");
    for(int i = 0; i < 3; ++i)
        pollDispatcher();
    EXPECT_EQ(log.count("attempt to call an expired lua function"), 1);
}

TEST_F(FrameworkBindingsTest, DispatcherRunsScriptCallbacks)
{
    // a is a global and is shared by the event, the cycle and the deferred event, so calls gets
    // one letter for each run of any of them.
    run("calls = '' a = function() calls = calls .. 'a' end"
        " event = g_dispatcher.addEvent(a)"
        " scheduled = g_dispatcher.scheduleEvent(function() end, 50)"
        " cycle = g_dispatcher.cycleEventEx('cycle', a, 0)"
        " deferred = g_dispatcher.deferEvent(a)");
    EXPECT_EQ(eval<std::string>("return event:getClassName() .. ',' .. scheduled:getClassName()"), "Event,ScheduledEvent");
    EXPECT_TRUE(eval<bool>("return deferred == nil and scheduled:delay() == 50 and not scheduled:isCanceled()"));
    // Derived classes share the base's methods: comparing the functions shows that both names lead
    // to the same one.
    EXPECT_TRUE(eval<bool>("return event.isExecuted == Event.isExecuted and ScheduledEvent.cancel == Event.cancel"));
    pollDispatcher();
    EXPECT_TRUE(eval<bool>("return event:isExecuted()"));
    run("cycle:cancel()");
    pollDispatcher();
    const std::string calls = eval<std::string>("return calls");
    EXPECT_GE(calls.size(), 3u) << calls; // the event, the deferred event and at least one cycle
    EXPECT_TRUE(eval<bool>("return cycle:isCanceled()"));
}

// The dispatcher's hold on a Lua function does not stop the collector. An event whose function is
// gone logs a failure when its turn comes and the program runs on; a function held in a global
// survives the same collection.
TEST_F(FrameworkBindingsTest, AnAnonymousCallbackMayBeCollectedBeforeItRuns)
{
    run("g_dispatcher.addEvent(function() hit = true end)");
    g_lua.collectGarbage();
    pollDispatcher();
    EXPECT_TRUE(eval<bool>("return hit == nil"));
    EXPECT_EQ(logged("Lua function callback failed: LUA ERROR: attempt to call an expired lua function"), 1);

    run("held = function() hit = true end g_dispatcher.addEvent(held)");
    g_lua.collectGarbage();
    pollDispatcher();
    EXPECT_TRUE(eval<bool>("return hit"));
}

TEST_F(FrameworkBindingsTest, ResourcesFromScripts)
{
    dir.write("data/notes.txt", "hello");
    EXPECT_TRUE(eval<bool>("return g_resources.fileExists('/data/notes.txt') and g_resources.directoryExists('/data')"));
    EXPECT_EQ(eval<std::string>("return g_resources.readFileContents('/data/notes.txt')"), "hello");
    // Only the text is worked on here: no '/a/b.lua' exists, and the extension is still added.
    EXPECT_EQ(eval<std::string>("return g_resources.guessFilePath('/a/b', 'lua')"), "/a/b.lua");
    EXPECT_EQ(eval<std::string>("return g_resources.getFileName('/a/b.png')"), "b.png");
    EXPECT_EQ(eval<std::string>("return g_resources.listDirectoryFiles('/data', false, false, false)[1]"), "notes.txt");
    // An exception in C++ arrives in Lua as an error that pcall can catch, with 'C++ call failed:
    // ' put before its text.
    const std::string error = eval<std::string>("local ok, e = pcall(g_resources.readFileContents, '/missing.txt') return e");
    EXPECT_TRUE(error.starts_with("C++ call failed: unable to open file '/missing.txt'")) << error;
}

TEST_F(FrameworkBindingsTest, ConfigsFromScripts)
{
    // c:save() below needs a directory to write to; the search path added in SetUp serves reading.
    ASSERT_TRUE(g_resources.setWriteDir(dir.path().string()));
    run("c = g_configs.create('/settings.zrml')"
        " c:setValue('name', 'box') c:setList('items', { 'a', 'b' })"
        " c:setNode('window', { size = { width = 3 }, 'first' })");
    EXPECT_EQ(eval<std::string>("return c:getClassName() .. ':' .. c:getFileName()"), "Config:/settings.zrml");
    EXPECT_EQ(eval<std::string>("return c:getValue('name') .. table.concat(c:getList('items'))"), "boxab");
    EXPECT_EQ(eval<int>("return c:getNode('window').size.width"), 3);
    // The node has two entries, the key size and the unnamed 'first'.
    EXPECT_EQ(eval<int>("return c:getNodeSize('window')"), 2);
    EXPECT_TRUE(eval<bool>("return c:exists('name') and c:save() and g_configs.get('/settings.zrml') == c"));
    EXPECT_TRUE(eval<bool>("c:remove('name') return not c:exists('name') and c:getNode('missing') == nil"));
    // Calling a method on nil does not raise: it logs one line and returns the empty value of the
    // result type, here "".
    EXPECT_EQ(eval<std::string>("return Config.getValue(nil, 'name')"), "");
    EXPECT_EQ(logged("member function call skipped because the passed object is nil"), 1);
    EXPECT_TRUE(eval<bool>("return g_configs.unload('/settings.zrml')"));
}

TEST_F(FrameworkBindingsTest, ConfigEmptyValuesRemoveKeys)
{
    // Storing an empty text removes a key that had a value, and an empty list leaves no key at
    // all.
    run("c = g_configs.create('/empty.zrml') c:setValue('k', 'v') c:setValue('k', '') c:setList('l', {})");
    EXPECT_FALSE(eval<bool>("return c:exists('k') or c:exists('l')"));
    EXPECT_EQ(eval<int>("return c:getNodeSize('missing')"), 0);
    EXPECT_TRUE(eval<bool>("return g_configs.unload('/empty.zrml')"));
}

TEST_F(FrameworkBindingsTest, MessagePeeksAndBuffers)
{
    run("m = InputMessage.create() m:setBuffer('\\1\\0\\0\\0')");
    EXPECT_EQ(eval<int>("return m:getReadSize()"), 0);
    // The four bytes 1, 0, 0, 0 read as 1 with the lowest byte first. Peeking does not move the
    // read position, so all 4 bytes are still unread.
    EXPECT_EQ(eval<std::string>("return m:peekU32() .. ' ' .. m:getUnreadSize()"), "1 4");
    EXPECT_EQ(eval<int>("return #m:getBuffer()"), 4); // zero bytes kept
    run("m:skipBytes(1)");
    // After the skip 3 bytes are left, one too few for a 32-bit value; the failed peek must not
    // use them up.
    EXPECT_NE(eval<std::string>("local ok, e = pcall(m.peekU32, m) return e").find("InputMessage eof reached"), std::string::npos);
    EXPECT_EQ(eval<int>("return m:getUnreadSize()"), 3);

    // A message size past the buffer's end reads only what the buffer holds.
    EXPECT_TRUE(eval<bool>("local o = OutputMessage.create() o:setMessageSize(65535) return #o:getBuffer() <= 65536 - 7"));
}

TEST_F(FrameworkBindingsTest, SingletonAccessors)
{
    EXPECT_EQ(eval<int>("return g_stats.types()"), 7);
    EXPECT_EQ(eval<int>("g_app.setMaxFps(300) return g_app.getMaxFps()"), 300);
    // Toggled twice, so the global sound manager ends in the mode it began with.
    EXPECT_EQ(eval<std::string>("local a = g_sounds.isDebugMode() g_sounds.toggleDebugMode() local b = g_sounds.isDebugMode() "
                                "g_sounds.toggleDebugMode() return tostring(a) .. tostring(b) .. tostring(g_sounds.isDebugMode())"),
              "falsetruefalse");
    // select('#') counts results, which tells no value from a nil. deferEvent returns none and
    // scheduleEvent one, so 0 * 10 + 1 = 1.
    EXPECT_EQ(eval<int>("local n = select('#', g_dispatcher.deferEvent(function() end)) "
                        "return n * 10 + select('#', g_dispatcher.scheduleEvent(function() end, 10))"),
              1);
}

// Texts with line breaks would add headers (or a body) of their own to every later request.
TEST_F(FrameworkBindingsTest, HeaderTextsWithLineBreaksAreRefused)
{
    // Three of the four headers are refused: one for a break in its value, one for a break in its
    // name and one for an empty name. The user agent has a message of its own and is counted
    // apart.
    run("g_http.addCustomHeader('X-Ok', 'fine') g_http.addCustomHeader('X-Evil', 'a\\r\\nInjected: 1')"
        " g_http.addCustomHeader('Bad\\nName', 'v') g_http.addCustomHeader('', 'v') g_http.setUserAgent('agent\\n\\nbody')");
    EXPECT_EQ(logged("HTTP header refused"), 3);
    EXPECT_EQ(logged("HTTP user agent refused"), 1);
}

TEST_F(FrameworkBindingsTest, CreateFunctions)
{
    // With the colon the class table itself arrives as the first argument, and it must not be
    // taken for a parent.
    EXPECT_TRUE(eval<bool>("local a, b = UIWidget:create(), UIWidget.create() return a ~= b and a:getParent() == nil"));
    // Creating a layout for a widget only records the widget; the widget's current layout stays
    // until setLayout() is called.
    EXPECT_TRUE(eval<bool>("local w = UIWidget.create() local before = w:getLayout() local l = UIVerticalLayout.create(w) "
                           "return l:getParentWidget() == w and w:getLayout() == before"));
    EXPECT_TRUE(eval<bool>("return UIVerticalLayout.create():getParentWidget() == nil"));
}

TEST_F(FrameworkBindingsTest, InitScriptUsesTheBindings)
{
    // dofile() takes the path without '.lua'. A relative name resolves against the directory of
    // the running script, so 'x.png' inside /modules/start becomes '/modules/x.png', though no
    // such file exists.
    dir.write("init.lua", "g_logger.info('init ran') dofile('/modules/start')");
    dir.write("modules/start.lua", "started = g_resources.resolvePath('x.png')");
    EXPECT_TRUE(g_lua.runScript("init.lua"));
    EXPECT_EQ(logged("init ran"), 1);
    EXPECT_EQ(eval<std::string>("return started"), "/modules/x.png");
}

} // namespace
