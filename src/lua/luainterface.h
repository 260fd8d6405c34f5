#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include <absl/container/flat_hash_map.h>
#include <lua.hpp>

#include "foundation/dispatch/threadnumber.h"
#include "foundation/text/sametext.h"
#include "lua/luadeclarations.h"
#include "lua/luaexception.h"

// The engine's one gateway to the embedded Lua runtime. Everything that touches Lua goes through
// g_lua: script loading, class and function registration, protected calls, value casts and the
// engine's calls into Lua event handlers.
class LuaInterface
{
public:
    // Lifecycle.
    void init();
    void terminate();
    void collectGarbage();
    bool isInCppCallback() const { return cppCallbackDepth != 0; }
    // How many calls from Lua into the engine are running: what a script's code does inside an
    // engine call into Lua happens one level deeper than that call.
    int nativeCallDepth() const { return cppCallbackDepth; }
    // False on a thread other than the one that owns Lua while the loops run.
    bool isOnLuaThread() const
    {
        const int luaThread = g_luaThreadNumber.load(std::memory_order_relaxed);
        return luaThread < 0 || luaThread == currentThreadNumber();
    }

    // Scripts and code; each leaves its result on the stack.
    void loadScript(const std::string& fileName);
    bool runScript(const std::string& fileName);
    // runScript that gives the logged reason it failed, or nothing when the script ran.
    std::optional<std::string> runScriptForFailure(const std::string& fileName);
    void runDirectoryScripts(const std::string& directory, bool recursive = false, const std::string& nameFilter = "");
    void loadBuffer(std::string_view buffer, const std::string& source);
    void loadFunction(std::string_view buffer, const std::string& source = "lua function buffer");
    void evaluateExpression(std::string_view expression, const std::string& source = "lua expression");
    std::string getCurrentSourcePath(int level = 0);
    std::string getFunctionSourcePath();
    std::string getSourceLocation(int level);

    // Environments.
    int newSandboxEnvironment();
    void setThreadEnvironment(int ref);
    void setFunctionEnvironment(int index) { lua_setfenv(luaState, index); }
    int getGlobalEnvironmentRef() const { return globalEnvironmentRef; }
    void getRef(int ref) { lua_rawgeti(luaState, LUA_REGISTRYINDEX, ref); }
    int ref() { return luaL_ref(luaState, LUA_REGISTRYINDEX); }
    void unref(int ref);
    void getGlobal(std::string_view name) { getField(name, LUA_GLOBALSINDEX); }
    void setGlobal(std::string_view name) { setField(name, LUA_GLOBALSINDEX); }
    // Pushes the field of the global table (nil when the global is nil) and returns its Lua type.
    int getGlobalTableField(std::string_view globalName, std::string_view fieldName);
    // Pushes the field of the value at the index and returns its Lua type. A lookup that may run
    // a script's metamethods runs protected: a failing one is logged and reads nil, so that it
    // cannot unwind engine code.
    int getFieldGuarded(std::string_view key, int index = -1);
    // Replaces the key on top with what the table at the index holds under it, as lua_gettable
    // gives it, for engine code: an __index chain of tables is followed raw, and a metamethod that
    // is a script runs protected and counted, so that its failure is logged and reads nil.
    void getTableGuarded(int index);
    void clearTable(int index);

    // Weak references: ids into a table that does not keep its values alive.
    int makeWeakRef();
    void getWeakRef(int id);
    // Sets the last id handed out, so that the wrap of the id counter can be checked.
    void setLastWeakRefId(int id) { m_lastWeakRefId = id; }

    // Protected calls.
    int protectedCall(int numArgs = 0, int numRets = 0);
    int dispatchCall(int numArgs = 0, int numRets = -1);
    // The calls above with the callee's stack index (and Lua type) already known.
    int protectedCallAt(int functionIndex, int numArgs, int numRets);
    int dispatchCallAt(int callee, int calleeType, int numArgs, int numRets);
    // dispatchCallAt for a callee pushed above pushTracebackHandler's handler, which the call
    // removes with what lies between them: a caller that pushes the handler first saves moving
    // it below the callee.
    void pushTracebackHandler() { getRef(tracebackHandlerRef); }
    int dispatchCallAboveHandler(int handler, int callee, int calleeType, int numArgs, int numRets)
    {
        // Only a function is called with this handler; a table's functions push their own.
        if(calleeType == LUA_TFUNCTION)
            return dispatchCallWith(callee, calleeType, numArgs, numRets, handler);
        removeSlots(handler, callee - handler);
        return dispatchCallWith(handler, calleeType, numArgs, numRets, 0);
    }
    std::string traceback(std::string_view message = "", int level = 0);

    // Registration.
    void registerClass(std::string_view className, std::string_view baseClass = "LuaObject");
    void registerTableFunction(std::string_view table, std::string_view functionName, const LuaNativeFunction& function);
    void registerGlobalFunction(std::string_view functionName, const LuaNativeFunction& function);
    void registerSingleton(std::string_view singleton);
    void pushNativeFunction(const LuaNativeFunction& function);

    template<class C, class B = LuaObject>
    void registerClass();
    template<class C>
    void registerClassMethod(std::string_view functionName, const LuaNativeFunction& function);
    // F is a pointer to a member function of C or of one of its bases, or a callable whose first
    // parameter is a shared reference to C: it gets the object, empty or not, and checks it itself.
    template<class C, typename F>
    void bindClassMemberFunction(std::string_view functionName, F function);
    template<class C, typename F>
    void bindClassStaticFunction(std::string_view functionName, const F& function);
    template<class C, typename F>
    void bindSingletonFunction(std::string_view table, std::string_view functionName, F function, C* instance);
    template<typename F>
    void bindSingletonFunction(std::string_view table, std::string_view functionName, const F& function);
    template<typename F>
    void bindGlobalFunction(std::string_view functionName, const F& function);

    // Objects: a pushed object is a userdata holding a shared reference.
    void pushObject(const LuaObjectPtr& object) { pushObject(LuaObjectPtr(object)); }
    void pushObject(LuaObjectPtr&& object);
    LuaObjectPtr toObject(int index);
    // True for a userdata made by pushObject (a foreign userdata is not an object).
    bool isObject(int index);
    // The reference held by the object userdata at the index; null for any other value.
    const LuaObjectPtr* objectAt(int index);
    // Pushes what reading the key of the object at the index gives a script: a getter of the
    // class, else a field of the object, else a method of the class (or nil).
    void pushObjectField(int index, std::string_view key);
    // What pushObjectField gives when the value is a field of the object's own table with no
    // accessor of its name (the usual event handler); false, leaving the stack as it was, when not.
    bool pushOwnField(const LuaObject& object, std::string_view key);
    // An event handler read without pushing the object: its own field, else its class's method.
    // Nothing is pushed when there is none, or when an accessor may apply (it needs the object).
    // With a memo, a class found to have no method of the name is not searched again while the
    // class tables stay as they were.
    enum class HandlerLookup { Pushed, Absent, NeedsObject };
    HandlerLookup pushHandlerWithoutObject(const LuaObject& object, std::string_view key, AbsentMethodMemo* memo = nullptr);
    // Counts the keys added to class and field-method tables (and new states): a class that had
    // no method of a name at one count still has none while the count stays.
    uint64_t classTablesVersion() const { return m_classTablesVersion; }
    void noteClassTablesChanged() { ++m_classTablesVersion; }
    // A number that changes with every new state, so that references of a closed state are never
    // released into a later one.
    int stateGeneration() const { return m_stateGeneration; }

    // Typed reads and pushes (the casts of lua/luavaluecasts.h).
    template<typename T>
    T castValue(int index = -1);
    template<typename T>
    T readValueAt(int index) { return castValue<T>(index); }
    template<typename T>
    T popValue();
    bool popBoolean() { return popValue<bool>(); }
    template<typename... T>
    int pushConverted(const T&... values);

    // The engine's calls into handlers stored in fields of global tables.
    template<typename R = void, typename... T>
    R callGlobalField(std::string_view globalName, std::string_view fieldName, const T&... args);
    template<typename... T>
    int luaCallGlobalField(std::string_view globalName, std::string_view fieldName, const T&... args);

    // Stack operations.
    int stackSize() { return lua_gettop(luaState); }
    void clearStack() { if(luaState) lua_settop(luaState, 0); }
    // Pads with nil or drops values from the top until the stack holds n values.
    void forceStackSize(int n) { lua_settop(luaState, n); }
    // Never below the values of the running call, however many are asked for.
    void pop(int n = 1) { if(n > 0) lua_settop(luaState, -std::min(n, stackSize()) - 1); }
    void insert(int index) { lua_insert(luaState, index); }
    void remove(int index) { lua_remove(luaState, index); }
    void pushValue(int index) { lua_pushvalue(luaState, index); }
    void pushNil() { lua_pushnil(luaState); }
    void pushBoolean(bool v) { lua_pushboolean(luaState, v); }
    void pushInteger(long v) { lua_pushinteger(luaState, v); }
    void pushNumber(double v) { lua_pushnumber(luaState, v); }
    void pushString(std::string_view v) { lua_pushlstring(luaState, v.data(), v.size()); }
    // pushString for a name that is pushed again and again as a key (of a global, an event field):
    // the Lua strings of recent names are kept, so that most pushes find theirs without hashing.
    // Names are mostly literals, each at an address of its own; the text is compared all the same.
    void pushKey(std::string_view key)
    {
        const KeySlot& slot = keySlotOf(key);
        if(slotKeeps(slot, key))
            lua_rawgeti(luaState, LUA_REGISTRYINDEX, slot.ref);
        else
            pushNewKey(key);
    }
    void pushCString(const char* v) { lua_pushstring(luaState, v); }
    void pushLightUserdata(void* p) { lua_pushlightuserdata(luaState, p); }
    void pushThread() { lua_pushthread(luaState); }
    void newTable() { lua_newtable(luaState); }
    void createTable(int narr, int nrec) { lua_createtable(luaState, narr, nrec); }
    // Runs the table's metamethods unprotected: for what a native call reads of its arguments (a
    // failing metamethod is the calling script's error) and for the engine's tables at start-up.
    // Engine code outside a Lua call reads with getFieldGuarded or getTableGuarded.
    void getField(const char* key, int index = -1) { lua_getfield(luaState, index, key); }
    void getField(std::string_view key, int index = -1);
    // Pops the value on top and stores it under the key of the table at the index. A store that
    // may run a script's metamethod (an absent key of a table with a metatable, or a holder that
    // is not a table) runs protected and counted, like getFieldGuarded: a failing one is logged
    // and stores nothing, so that it cannot unwind engine code.
    void setField(const char* key, int index = -2) { setField(std::string_view(key), index); }
    void setField(std::string_view key, int index = -2);
    void rawGet(int index) { lua_rawget(luaState, index); }
    void rawGeti(int n, int index = -1) { lua_rawgeti(luaState, index, n); }
    void rawSet(int index = -3) { lua_rawset(luaState, index); }
    void rawSeti(int n, int index = -2) { lua_rawseti(luaState, index, n); }
    bool next(int index = -2) { return lua_next(luaState, index) != 0; }
    bool getMetatable(int index) { return lua_getmetatable(luaState, index) != 0; }
    void setMetatable(int index = -2) { lua_setmetatable(luaState, index); }
    bool isNil(int index = -1) { return lua_isnil(luaState, index); }
    bool isBoolean(int index = -1) { return lua_isboolean(luaState, index); }
    bool isNumber(int index = -1) { return lua_isnumber(luaState, index) != 0; }
    bool isString(int index = -1) { return lua_isstring(luaState, index) != 0; }
    bool isTable(int index = -1) { return lua_istable(luaState, index); }
    bool isFunction(int index = -1) { return lua_isfunction(luaState, index); }
    bool isCFunction(int index = -1) { return lua_iscfunction(luaState, index) != 0; }
    bool isLuaFunction(int index = -1) { return isFunction(index) && !isCFunction(index); }
    bool isUserdata(int index = -1) { return lua_isuserdata(luaState, index) != 0; }
    bool toBoolean(int index = -1) { return lua_toboolean(luaState, index) != 0; }
    long toInteger(int index = -1) { return lua_tointeger(luaState, index); }
    double toNumber(int index = -1) { return lua_tonumber(luaState, index); }
    std::string toString(int index = -1);
    std::string_view toStringView(int index = -1);
    long popInteger() { const long v = toInteger(-1); pop(); return v; }
    std::string popString() { std::string v = toString(-1); pop(); return v; }
    std::string_view typeName(int index = -1) { return lua_typename(luaState, lua_type(luaState, index)); }
    int type(int index = -1) { return lua_type(luaState, index); }

    lua_State* getLuaState() const { return luaState; }

    // Host functions installed by init; public so that they can be pushed as plain C functions.
    static int luaScriptLoader(lua_State* L);
    static int luaScriptLoadFile(lua_State* L);
    static int luaScriptDoFile(lua_State* L);
    static int luaScriptDoFiles(lua_State* L);
    static int tracebackHandler(lua_State* L);
    static int callNativeFunction(lua_State* L);
    static int collectNativeFunction(lua_State* L);
    static int objectIndexMetamethod(lua_State* L);
    static int objectNewIndexMetamethod(lua_State* L);
    static int objectEqMetamethod(lua_State* L);
    static int objectGcMetamethod(lua_State* L);

    // The registry reference of a class metatable for a dynamic type, looked up once per type.
    int classMetatableRef(const std::type_info& type);

    // Pointing the interface at the Lua thread (coroutine) that called a host function, for the
    // length of that call.
    class ThreadScope
    {
    public:
        ThreadScope(LuaInterface& lua, lua_State* L) : m_lua(lua), m_saved(lua.luaState) { lua.luaState = L; }
        ~ThreadScope() { m_lua.luaState = m_saved; }
        ThreadScope(const ThreadScope&) = delete;
        ThreadScope& operator=(const ThreadScope&) = delete;

    private:
        LuaInterface& m_lua;
        lua_State* m_saved;
    };

private:
    // getFieldGuarded for the holder at an absolute (or pseudo) index whose Lua type is known.
    int getFieldGuardedOf(int holder, int holderType, std::string_view key);
    // Pushes holder[key] for the holder and the key at the absolute indices, run protected and
    // counted: a failure (or the nesting bound) is logged and gives nil.
    void protectedGetTable(int holder, int key);
    // The protected call of the function above the traceback handler at the index; removes the
    // function, the handler and what lies between them.
    int protectedCallAboveHandler(int handler, int function, int numArgs, int numRets);
    // dispatchCallAt, with the traceback handler at the index below the callee when not 0.
    int dispatchCallWith(int callee, int calleeType, int numArgs, int numRets, int handler);
    void removeSlots(int first, int count);
    void registerFrameworkBaseClass();
    void installScriptLoaders();

    lua_State* luaState{nullptr};
    int weakTableRef{0};
    int cppCallbackDepth{0};
    int globalEnvironmentRef{0};
    int tracebackHandlerRef{LUA_NOREF};
    int m_accessorNamesRef{LUA_NOREF}; // names that some field-method table has an accessor for
    int m_classTableKindsRef{LUA_NOREF}; // the class and field-method tables, each to its kind
    int m_lastWeakRefId{0};
    int m_stateGeneration{0};
    uint64_t m_classTablesVersion{1};
    absl::flat_hash_map<const std::type_info*, int> m_classMetatables;
    // The keys of pushKey, by the address of the name's text; each holds a registry reference to
    // its Lua string and that string's characters.
    struct KeySlot
    {
        int ref{LUA_NOREF};
        const char* text{nullptr};
        std::size_t size{0};
        // The class tables count at which no field-method table had an accessor for the name.
        uint64_t withoutAccessorAt{0};
    };
    std::array<KeySlot, 64> m_keySlots{};
    KeySlot& keySlotOf(std::string_view key) { return m_keySlots[(reinterpret_cast<std::uintptr_t>(key.data()) >> 3) % m_keySlots.size()]; }
    static bool slotKeeps(const KeySlot& slot, std::string_view key)
    {
        return slot.text && slot.size == key.size() && stdext::sameText(slot.text, key.data(), key.size());
    }
    // Pushes the key and tells whether some field-method table may have an accessor for it; a
    // kept key remembers a no until a class table changes, and the accessor names are not read.
    bool pushKeyMayHaveAccessor(std::string_view key);
    // pushKey for a name not kept: pushes it and keeps it in its slot.
    void pushNewKey(std::string_view key);
};

// Everything else of the Lua engine: objects, casts, binders and the templates above.
#include "lua/luaobject.h"
#include "lua/luavaluecasts.h"
#include "lua/luabinder.h"
#include "lua/luainterfacetemplates.h"
