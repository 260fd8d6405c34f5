// Scripts read through the virtual file system (never from the download store), and the Lua
// globals dofile, dofiles, loadfile and the require loader that load them the same way.

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/dispatch/threadnumber.h"
#include "lua/luainterface.h"
#include "lua/scriptnesting.h"

void LuaInterface::loadScript(const std::string& fileName)
{
    std::string path = fileName;
    if(fileName.empty() || fileName.front() != '/')
        path = getCurrentSourcePath() + "/" + fileName;
    path = ResourceManager::guessFilePath(path, "lua");
    const std::string buffer = g_resources.readScriptContents(path);
    loadBuffer(buffer, "@" + path);
}

bool LuaInterface::runScript(const std::string& fileName)
{
    return !runScriptForFailure(fileName);
}

std::optional<std::string> LuaInterface::runScriptForFailure(const std::string& fileName)
{
    try {
        loadScript(fileName);
        protectedCall(0, 0);
        return std::nullopt;
    } catch(const stdext::exception& e) {
        std::string reason = fmt::format("Failed to load script '{}': {}", fileName, e.what());
        g_logger.error(reason);
        return reason;
    }
}

void LuaInterface::runDirectoryScripts(const std::string& directory, bool recursive, const std::string& nameFilter)
{
    for(const std::string& name : g_resources.listDirectoryFiles(directory)) {
        const std::string path = directory + "/" + name;
        if(recursive && g_resources.directoryExists(path)) {
            runDirectoryScripts(path, recursive, nameFilter);
            continue;
        }
        if(!ResourceManager::isFileType(name, "lua") || (!nameFilter.empty() && name.find(nameFilter) == std::string::npos))
            continue;
        loadScript(path);
        countedCall(luaState, 0, 0);
    }
}

namespace {

// Runs what needs engine code on behalf of a Lua global; an engine exception leaves its text on
// the stack and gives false, so that the caller raises it once no C++ object is alive.
template<typename F>
bool runForLua(lua_State* L, F&& work)
{
    std::string error;
    {
        LuaInterface::ThreadScope scope(g_lua, L);
        try {
            work();
            return true;
        } catch(const stdext::exception& e) {
            error = e.what();
        }
    }
    lua_pushlstring(L, error.data(), error.size());
    return false;
}

// Called with no arguments, the name is nil (and so empty) rather than a slot below the call.
void ensureOneArgument(lua_State* L)
{
    if(lua_gettop(L) == 0)
        lua_pushnil(L);
}

bool loadScriptNamedOnTop(lua_State* L)
{
    ensureOneArgument(L);
    return runForLua(L, [] { g_lua.loadScript(g_lua.popString()); });
}

} // namespace

int LuaInterface::luaScriptDoFile(lua_State* L)
{
    if(!loadScriptNamedOnTop(L))
        return lua_error(L);
    const int base = lua_gettop(L) - 1;
    // An error inside the script travels to the caller of dofile unchanged.
    countedCall(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base;
}

int LuaInterface::luaScriptLoadFile(lua_State* L)
{
    if(!loadScriptNamedOnTop(L))
        return lua_error(L);
    return 1;
}

int LuaInterface::luaScriptDoFiles(lua_State* L)
{
    ensureOneArgument(L);
    const bool ran = runForLua(L, [L] {
        std::string filter;
        bool recursive = false;
        if(lua_gettop(L) >= 3)
            filter = g_lua.popString();
        if(lua_gettop(L) >= 2) {
            recursive = g_lua.toBoolean();
            g_lua.pop();
        }
        g_lua.runDirectoryScripts(g_lua.popString(), recursive, filter);
    });
    if(!ran)
        return lua_error(L);
    return 0;
}

int LuaInterface::luaScriptLoader(lua_State* L)
{
    if(!loadScriptNamedOnTop(L)) {
        // The form in which require collects the reasons of the searchers that failed.
        lua_pushlstring(L, "\n\t", 2);
        lua_insert(L, -2);
        lua_concat(L, 2);
    }
    return 1;
}

void LuaInterface::installScriptLoaders()
{
    getGlobal("package");
    getField("loaders");
    lua_pushcfunction(luaState, &LuaInterface::luaScriptLoader);
    rawSeti(5);
    pop(2);

    lua_pushcfunction(luaState, &LuaInterface::luaScriptDoFile);
    setGlobal("dofile");
    lua_pushcfunction(luaState, &LuaInterface::luaScriptDoFiles);
    setGlobal("dofiles");
    lua_pushcfunction(luaState, &LuaInterface::luaScriptLoadFile);
    setGlobal("loadfile");

    // Relative paths of scripts resolve against the calling script. Only the thread that runs Lua
    // may look at its stack (the main thread while none is registered); others resolve from "/".
    g_resources.setSourceDirProvider([]() -> std::string {
        const int luaThread = g_luaThreadNumber.load(std::memory_order_relaxed);
        const int self = currentThreadNumber();
        if(!g_lua.getLuaState() || (luaThread < 0 ? self != g_mainThreadId : self != luaThread))
            return {};
        return g_lua.getCurrentSourcePath();
    });
}
