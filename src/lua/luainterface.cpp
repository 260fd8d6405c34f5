#include "lua/luainterface.h"

#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "lua/scriptnesting.h"

namespace {

int absoluteIndex(lua_State* L, int index)
{
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

// The standard os.exit would run the static destructors under the worker pool's live threads;
// this one writes out the log and leaves at once, with the same status rules.
int exitProcess(lua_State* L)
{
    int status = EXIT_SUCCESS;
    if(lua_isboolean(L, 1))
        status = lua_toboolean(L, 1) ? EXIT_SUCCESS : EXIT_FAILURE;
    else if(!lua_isnoneornil(L, 1))
        status = static_cast<int>(luaL_checkinteger(L, 1));
    g_logger.flushAndExit(status);
}

int collectFully(lua_State* L)
{
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

void replaceOsExit(lua_State* L)
{
    lua_getglobal(L, "os");
    if(lua_istable(L, -1)) {
        lua_pushcfunction(L, &exitProcess);
        lua_setfield(L, -2, "exit");
    }
    lua_pop(L, 1);
}

} // namespace

void LuaInterface::init()
{
    luaState = luaL_newstate();
    if(!luaState)
        g_logger.fatal("Unable to create lua state");
    ++m_stateGeneration;
    noteClassTablesChanged();
    m_keySlots = {};
    cppCallbackDepth = 0;
    m_classMetatables.clear();

    luaL_openlibs(luaState);
    replaceOsExit(luaState);

    newTable();
    newTable();
    pushString("v");
    setField("__mode");
    setMetatable();
    weakTableRef = ref();

    lua_pushcfunction(luaState, &LuaInterface::tracebackHandler);
    tracebackHandlerRef = ref();

    installScriptLoaders();

    pushThread();
    lua_getfenv(luaState, -1);
    globalEnvironmentRef = ref();
    pop();

    registerFrameworkBaseClass();
}

void LuaInterface::terminate()
{
    if(!luaState)
        return;
    g_resources.setSourceDirProvider(nullptr);
    lua_close(luaState);
    luaState = nullptr;
    m_classMetatables.clear();
    m_keySlots = {};
}

void LuaInterface::collectGarbage()
{
    // A __gc that reaches back here must not start a nested collection.
    static bool collecting = false;
    if(collecting || !luaState)
        return;
    collecting = true;
    // An error raised by a script's finalizer ends that collection early; it is logged and the
    // collection started again, so the other finalizers still run. A finalizer that keeps making
    // failing objects cannot hold the program here: the retries are bounded.
    constexpr int MaxFailedCollections = 64;
    int failures = 0;
    for(int done = 0; done < 2 && failures < MaxFailedCollections;) {
        // The finalizers are scripts: a collection deep in nested calls waits for a later one.
        if(NestedScriptCall::exhausted())
            break;
        lua_pushcfunction(luaState, &collectFully);
        if(countedProtectedCall(luaState, 0, 0, 0) == 0)
            ++done;
        else {
            ++failures;
            g_logger.error(fmt::format("Lua exception during garbage collection: {}", popString()));
        }
    }
    collecting = false;
}

void LuaInterface::unref(int ref)
{
    if(ref >= 0 && luaState)
        luaL_unref(luaState, LUA_REGISTRYINDEX, ref);
}

void LuaInterface::getField(std::string_view key, int index)
{
    const int table = absoluteIndex(luaState, index);
    pushString(key);
    lua_gettable(luaState, table);
}

void LuaInterface::setField(std::string_view key, int index)
{
    const int holder = absoluteIndex(luaState, index);
    if(lua_type(luaState, holder) == LUA_TTABLE) {
        // Without a metatable, or with the key present, no metamethod runs: a raw store is the same.
        bool raw = !lua_getmetatable(luaState, holder);
        pushString(key);
        if(!raw) {
            lua_remove(luaState, -2); // the metatable
            pushValue(-1);
            lua_rawget(luaState, holder);
            raw = !isNil();
            pop();
        }
        if(raw) {
            insert(-2);
            lua_rawset(luaState, holder);
            return;
        }
        pop();
    }
    // The store runs the holder's metamethods, which are scripts.
    if(NestedScriptCall::exhausted()) {
        g_logger.error(fmt::format("Lua exception: {}", nestingRefusal(luaState)));
        pop();
        return;
    }
    lua_pushcfunction(luaState, [](lua_State* L) {
        lua_settable(L, 1);
        return 0;
    });
    pushValue(holder);
    pushString(key);
    pushValue(-4);
    if(countedProtectedCall(luaState, 3, 0, 0) != 0)
        g_logger.error(fmt::format("Lua exception: {}", popString()));
    pop(); // the value
}

void LuaInterface::pushNewKey(std::string_view key)
{
    constexpr std::size_t LongestKept = 64;
    KeySlot& slot = keySlotOf(key);
    pushString(key);
    if(key.empty() || key.size() > LongestKept)
        return;
    if(slot.ref != LUA_NOREF)
        luaL_unref(luaState, LUA_REGISTRYINDEX, slot.ref);
    slot = {}; // empty until the new reference is held, should making it fail
    pushValue(-1);
    slot.ref = luaL_ref(luaState, LUA_REGISTRYINDEX);
    slot.text = lua_tostring(luaState, -1);
    slot.size = key.size();
}

int LuaInterface::getFieldGuarded(std::string_view key, int index)
{
    const int holder = absoluteIndex(luaState, index);
    return getFieldGuardedOf(holder, lua_type(luaState, holder), key);
}

int LuaInterface::getFieldGuardedOf(int holder, int holderType, std::string_view key)
{
    if(holderType == LUA_TNIL) {
        pushNil();
        return LUA_TNIL;
    }
    if(holderType == LUA_TTABLE) {
        // A present key runs no metamethod; an absent one only does with a metatable.
        pushKey(key);
        lua_rawget(luaState, holder);
        if(const int found = lua_type(luaState, -1); found != LUA_TNIL)
            return found;
        if(!lua_getmetatable(luaState, holder))
            return LUA_TNIL;
        pop(2);
    }
    // The lookup runs the holder's metamethods, which are scripts.
    pushString(key);
    protectedGetTable(holder, stackSize());
    lua_remove(luaState, -2);
    return lua_type(luaState, -1);
}

void LuaInterface::protectedGetTable(int holder, int key)
{
    if(NestedScriptCall::exhausted()) {
        g_logger.error(fmt::format("Lua exception: {}", nestingRefusal(luaState)));
        pushNil();
        return;
    }
    lua_pushcfunction(luaState, [](lua_State* L) {
        lua_gettable(L, 1);
        return 1;
    });
    pushValue(holder);
    pushValue(key);
    if(countedProtectedCall(luaState, 2, 1, 0) != 0) {
        g_logger.error(fmt::format("Lua exception: {}", popString()));
        pushNil();
    }
}

void LuaInterface::getTableGuarded(int index)
{
    const int key = stackSize();
    const int holder = key + 1;
    pushValue(absoluteIndex(luaState, index));
    // Lua's own bound on an __index chain; past it lua_gettable raises "loop in gettable".
    constexpr int MaxChain = 100;
    for(int step = 0; lua_type(luaState, holder) == LUA_TTABLE && step < MaxChain; ++step) {
        pushValue(key);
        lua_rawget(luaState, holder);
        if(!isNil() || !lua_getmetatable(luaState, holder)) {
            lua_replace(luaState, key);
            pop();
            return;
        }
        pushString("__index");
        lua_rawget(luaState, -2);
        // Stack: key, holder, nil, metatable, __index.
        const int next = lua_type(luaState, -1);
        if(next == LUA_TTABLE) {
            lua_replace(luaState, holder);
            pop(2);
            continue;
        }
        pop(3);
        if(next == LUA_TNIL) {
            pushNil();
            lua_replace(luaState, key);
            pop();
            return;
        }
        break; // a function (a script) or another kind that indexes the holder
    }
    // What runs now is a script's metamethod, or Lua's own error.
    protectedGetTable(holder, key);
    lua_replace(luaState, key);
    pop();
}

int LuaInterface::getGlobalTableField(std::string_view globalName, std::string_view fieldName)
{
    // The holders' types are known, not asked again.
    const int globalType = getFieldGuardedOf(LUA_GLOBALSINDEX, LUA_TTABLE, globalName);
    if(globalType == LUA_TNIL)
        return LUA_TNIL;
    const int type = getFieldGuardedOf(stackSize(), globalType, fieldName);
    lua_replace(luaState, -2);
    return type;
}

void LuaInterface::clearTable(int index)
{
    const int table = absoluteIndex(luaState, index);
    pushNil();
    if(!next(table))
        return;
    pop(); // the value; the key stays for the traversal
    // Each key is cleared only after the traversal has moved past it.
    while(true) {
        pushValue(-1);
        const bool more = next(table);
        if(more) {
            pop();      // the further value
            insert(-2); // the further key below the one to clear
        }
        pushNil();
        rawSet(table);
        if(!more)
            break;
    }
}

int LuaInterface::newSandboxEnvironment()
{
    newTable();
    newTable();
    getRef(globalEnvironmentRef);
    setField("__index");
    setMetatable();
    return ref();
}

void LuaInterface::setThreadEnvironment(int ref)
{
    pushThread();
    getRef(ref);
    lua_setfenv(luaState, -2);
    pop();
}

int LuaInterface::makeWeakRef()
{
    getRef(weakTableRef);
    insert(-2);
    // After the largest id the counter starts again at 0; ids still held by live values are
    // passed over, so an old callable never reaches another function.
    do {
        m_lastWeakRefId = m_lastWeakRefId == 2147483646 ? 0 : m_lastWeakRefId + 1;
        rawGeti(m_lastWeakRefId, -2);
        const bool taken = !isNil();
        pop();
        if(!taken)
            break;
    } while(true);
    rawSeti(m_lastWeakRefId, -2);
    pop();
    return m_lastWeakRefId;
}

void LuaInterface::getWeakRef(int id)
{
    getRef(weakTableRef);
    rawGeti(id);
    remove(-2);
}

std::string LuaInterface::toString(int index)
{
    size_t length = 0;
    const char* text = lua_tolstring(luaState, index, &length);
    return text ? std::string(text, length) : std::string();
}

std::string_view LuaInterface::toStringView(int index)
{
    // The whole string, zero bytes included: a hash or a text of binary data must see every byte.
    size_t length = 0;
    const char* text = lua_tolstring(luaState, index, &length);
    return text ? std::string_view(text, length) : std::string_view();
}
