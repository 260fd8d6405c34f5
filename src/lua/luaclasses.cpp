// Script-visible classes: their three Lua tables, the object userdata, and the metamethods that
// make an object behave like a table of its own fields on top of its class's methods.

#include <cstring>
#include <new>

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "lua/luahostcall.h"
#include "lua/luainterface.h"

namespace {

// The block of an object userdata. The tag tells our blocks from foreign userdata (a file handle
// of the io library, say), which must never be read as an object reference.
struct ObjectUserdata
{
    LuaObjectPtr object;
    const void* tag;
};

constexpr char ObjectTag = 0;

void setNames(LuaInterface& lua, std::string_view name, std::string_view base)
{
    lua.pushString(name);
    lua.setField("__name");
    lua.pushString(base);
    lua.setField("__baseName");
}

// Pushes prefix + the string at keyIndex, without a C++ allocation (this runs inside metamethods).
void pushPrefixedKey(lua_State* L, const char (&prefix)[5], int keyIndex)
{
    size_t length = 0;
    const char* key = lua_tolstring(L, keyIndex, &length);
    char buffer[256];
    if(length + 4 <= sizeof(buffer)) {
        std::memcpy(buffer, prefix, 4);
        std::memcpy(buffer + 4, key, length);
        lua_pushlstring(L, buffer, length + 4);
    } else {
        lua_pushlstring(L, prefix, 4);
        lua_pushvalue(L, keyIndex);
        lua_concat(L, 2);
    }
}

// The key of an index metamethod as text: a number becomes its text, other kinds the empty text.
void keyToText(lua_State* L, int keyIndex)
{
    if(lua_type(L, keyIndex) == LUA_TSTRING)
        return;
    if(lua_type(L, keyIndex) == LUA_TNUMBER)
        lua_tolstring(L, keyIndex, nullptr);
    else {
        lua_pushlstring(L, "", 0);
        lua_replace(L, keyIndex);
    }
}

// Whether some field-method table was ever given an accessor for the key (a string at keyIndex);
// most keys have none, and then the accessor lookup through the class tree is skipped.
bool mayHaveAccessor(lua_State* L, int keyIndex, int accessorNames)
{
    lua_pushvalue(L, keyIndex);
    lua_rawget(L, accessorNames);
    const bool named = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return named;
}

// Adds the property that the key at keyIndex is an accessor of ("get_x", "set_x") to the names.
void noteAccessorName(lua_State* L, int keyIndex, int accessorNames)
{
    size_t length = 0;
    const char* key = lua_type(L, keyIndex) == LUA_TSTRING ? lua_tolstring(L, keyIndex, &length) : nullptr;
    if(key && length > 4 && (std::memcmp(key, "get_", 4) == 0 || std::memcmp(key, "set_", 4) == 0)) {
        lua_pushlstring(L, key + 4, length - 4);
        lua_pushboolean(L, 1);
        lua_rawset(L, accessorNames);
    }
}

// The __newindex of the field-method tables: stores the value and remembers accessor names.
int recordAccessor(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_settop(L, 3);
    g_lua.noteClassTablesChanged();
    noteAccessorName(L, 2, lua_upvalueindex(1));
    lua_rawset(L, 1);
    return 0;
}

enum ClassTableKind : lua_Integer { ClassTable = 1, FieldMethodTable = 2 };

// The scripts' rawset: Lua's own, and what the __newindex of a class or field-method table notes
// when the table is one, so that methods and accessors stored past it are found too.
int rawsetNoting(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    luaL_checkany(L, 3);
    lua_settop(L, 3);
    lua_pushvalue(L, 1);
    lua_rawget(L, lua_upvalueindex(1));
    const lua_Integer kind = lua_tointeger(L, -1);
    lua_pop(L, 1);
    if(kind != 0)
        g_lua.noteClassTablesChanged();
    if(kind == FieldMethodTable)
        noteAccessorName(L, 2, lua_upvalueindex(2));
    lua_rawset(L, 1);
    return 1;
}

// The __newindex of the class tables: stores the value and notes that a class may have gained a
// method, which the memos of absent methods must see.
int recordClassKey(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_settop(L, 3);
    g_lua.noteClassTablesChanged();
    lua_rawset(L, 1);
    return 0;
}

// Replaces the key on top with table[key]. Engine code looks up guarded: outside a script's own
// access a metamethod's error must not unwind it. Inside one (an object's __index) it is that
// script's error, raised to it as Lua would.
void lookUp(LuaInterface& lua, int table, bool guarded)
{
    if(guarded)
        lua.getTableGuarded(table);
    else
        lua_gettable(lua.getLuaState(), table);
}

// Leaves exactly one value: what reading the key (a string at keyIndex) of the object at
// objectIndex gives, with the class tables at the given indices.
void pushObjectFieldWith(LuaInterface& lua, int objectIndex, int keyIndex, int methods, int fieldMethods, int accessorNames,
                         bool guarded)
{
    lua_State* L = lua.getLuaState();
    if(mayHaveAccessor(L, keyIndex, accessorNames)) {
        pushPrefixedKey(L, "get_", keyIndex);
        lookUp(lua, fieldMethods, guarded);
        if(!lua_isnil(L, -1)) {
            lua_pushvalue(L, objectIndex);
            lua.dispatchCall(1, 1);
            return;
        }
        lua_pop(L, 1);
    }

    const LuaObjectPtr* held = lua.objectAt(objectIndex);
    if(held && *held && (*held)->getFieldsTableRef() != -1) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, (*held)->getFieldsTableRef());
        lua_pushvalue(L, keyIndex);
        lookUp(lua, -2, guarded);
        if(!lua_isnil(L, -1)) {
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 2);
    }

    lua_pushvalue(L, keyIndex);
    lookUp(lua, methods, guarded);
}

// The metamethods may be called by hand with fewer values than Lua passes; missing ones are nil.
int indexObject(lua_State* L)
{
    lua_settop(L, 2);
    keyToText(L, 2);
    pushObjectFieldWith(g_lua, 1, 2, lua_upvalueindex(1), lua_upvalueindex(2), lua_upvalueindex(3), false);
    return 1;
}

int newIndexObject(lua_State* L)
{
    lua_settop(L, 3);
    keyToText(L, 2);
    size_t length = 0;
    const char* key = lua_tolstring(L, 2, &length);
    const std::string_view name(key, length);

    const LuaObjectPtr* held = g_lua.objectAt(1);
    LuaObject* object = held ? held->get() : nullptr;
    if(object && name.size() >= 2 && name.starts_with("on"))
        object->markEventField(name, true);

    if(mayHaveAccessor(L, 2, lua_upvalueindex(2))) {
        pushPrefixedKey(L, "set_", 2);
        lua_gettable(L, lua_upvalueindex(1));
        if(!lua_isnil(L, -1)) {
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 3);
            g_lua.dispatchCall(2, 0);
            return 0;
        }
        lua_pop(L, 1);
    }

    if(object) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, object->ensureFieldsTable());
        lua_pushvalue(L, 2);
        lua_pushvalue(L, 3);
        lua_settable(L, -3);
        lua_pop(L, 1);
    }
    return 0;
}

int objectsEqual(lua_State* L)
{
    const LuaObjectPtr* a = g_lua.objectAt(1);
    const LuaObjectPtr* b = g_lua.objectAt(2);
    const bool equal = a && b && a->get() == b->get();
    lua_settop(L, 0);
    lua_pushboolean(L, equal);
    return 1;
}

int collectObject(lua_State* L)
{
    if(g_lua.objectAt(1)) {
        auto* block = static_cast<ObjectUserdata*>(lua_touserdata(L, 1));
        block->tag = nullptr;
        block->object.~LuaObjectPtr();
    }
    lua_settop(L, 0);
    return 0;
}

} // namespace

int LuaInterface::objectIndexMetamethod(lua_State* L) { return luahostcall::guarded<indexObject>(L, g_lua.cppCallbackDepth); }
int LuaInterface::objectNewIndexMetamethod(lua_State* L) { return luahostcall::guarded<newIndexObject>(L, g_lua.cppCallbackDepth); }
int LuaInterface::objectEqMetamethod(lua_State* L) { return luahostcall::guarded<objectsEqual>(L, g_lua.cppCallbackDepth); }
int LuaInterface::objectGcMetamethod(lua_State* L) { return luahostcall::guarded<collectObject>(L, g_lua.cppCallbackDepth); }

void LuaInterface::registerClass(std::string_view className, std::string_view baseClass)
{
    noteClassTablesChanged();
    const std::string name(className);
    const std::string fieldMethodsName = name + "_fieldmethods";

    newTable();
    setNames(*this, className, baseClass);
    pushValue(-1);
    setGlobal(name);

    newTable();
    setNames(*this, className, baseClass);
    pushValue(-1);
    setGlobal(fieldMethodsName);

    newTable();
    setNames(*this, className, baseClass);
    // The index metamethods hold the class tables as upvalues: no lookup by name per access.
    pushValue(-3);
    pushValue(-3);
    getRef(m_accessorNamesRef);
    lua_pushcclosure(luaState, &LuaInterface::objectIndexMetamethod, 3);
    setField("__index");
    pushValue(-2);
    getRef(m_accessorNamesRef);
    lua_pushcclosure(luaState, &LuaInterface::objectNewIndexMetamethod, 2);
    setField("__newindex");
    lua_pushcfunction(luaState, &LuaInterface::objectEqMetamethod);
    setField("__eq");
    lua_pushcfunction(luaState, &LuaInterface::objectGcMetamethod);
    setField("__gc");
    pushValue(-3);
    setField("methods");
    pushValue(-2);
    setField("fieldmethods");
    pushValue(-1);
    setGlobal(name + "_mt");

    const bool derived = !className.empty() && className != "LuaObject";
    newTable();
    if(derived) {
        getGlobal(std::string(baseClass));
        setField("__index");
    }
    lua_pushcfunction(luaState, recordClassKey);
    setField("__newindex");
    setMetatable(-4);
    newTable();
    if(derived) {
        getGlobal(std::string(baseClass) + "_fieldmethods");
        setField("__index");
    }
    getRef(m_accessorNamesRef);
    lua_pushcclosure(luaState, recordAccessor, 1);
    setField("__newindex");
    setMetatable(-3);

    getRef(m_classTableKindsRef);
    pushValue(-4);
    lua_pushinteger(luaState, ClassTable);
    lua_rawset(luaState, -3);
    pushValue(-3);
    lua_pushinteger(luaState, FieldMethodTable);
    lua_rawset(luaState, -3);
    pop(4);
}

int LuaInterface::classMetatableRef(const std::type_info& type)
{
    // Keyed by the type's record, not by its name, whose hash would cost more than the rest of an
    // event call: a type with two records (one per library) merely gets two refs of one table.
    const auto found = m_classMetatables.find(&type);
    if(found != m_classMetatables.end())
        return found->second;
    getFieldGuardedOf(LUA_GLOBALSINDEX, LUA_TTABLE, std::string(demangledClassName(type)) + "_mt");
    const int metatable = ref(); // nil gives -1, and stays so for the run
    m_classMetatables.emplace(&type, metatable);
    return metatable;
}

void LuaInterface::pushObject(LuaObjectPtr&& object)
{
    auto* block = static_cast<ObjectUserdata*>(lua_newuserdata(luaState, sizeof(ObjectUserdata)));
    new(block) ObjectUserdata{std::move(object), &ObjectTag};
    block->object->pushClassMetatable();
    if(isNil())
        g_logger.fatal(
            fmt::format("Metatable for class '{}' not found, did you bind the C++ class?", block->object->getClassName()));
    setMetatable();
}

const LuaObjectPtr* LuaInterface::objectAt(int index)
{
    if(lua_type(luaState, index) != LUA_TUSERDATA || lua_objlen(luaState, index) != sizeof(ObjectUserdata))
        return nullptr;
    const auto* block = static_cast<const ObjectUserdata*>(lua_touserdata(luaState, index));
    return block->tag == &ObjectTag ? &block->object : nullptr;
}

LuaObjectPtr LuaInterface::toObject(int index)
{
    const LuaObjectPtr* held = objectAt(index);
    return held ? *held : LuaObjectPtr();
}

bool LuaInterface::isObject(int index) { return objectAt(index) != nullptr; }

bool LuaInterface::pushKeyMayHaveAccessor(std::string_view key)
{
    pushKey(key);
    KeySlot& slot = keySlotOf(key);
    const bool kept = slotKeeps(slot, key);
    if(kept && slot.withoutAccessorAt == m_classTablesVersion)
        return false;
    const int top = stackSize();
    getRef(m_accessorNamesRef);
    const bool named = mayHaveAccessor(luaState, top, top + 1);
    lua_settop(luaState, top);
    if(kept && !named)
        slot.withoutAccessorAt = m_classTablesVersion;
    return named;
}

// An event handler usually lives in the object's own field table under a name that has no
// accessor: that case is read without fetching the class tables.
bool LuaInterface::pushOwnField(const LuaObject& object, std::string_view key)
{
    if(object.getFieldsTableRef() == -1)
        return false;
    const int top = stackSize();
    lua_rawgeti(luaState, LUA_REGISTRYINDEX, object.getFieldsTableRef());
    if(!pushKeyMayHaveAccessor(key)) {
        getTableGuarded(top + 1);
        if(!lua_isnil(luaState, -1)) {
            lua_replace(luaState, top + 1);
            return true;
        }
    }
    lua_settop(luaState, top);
    return false;
}

LuaInterface::HandlerLookup LuaInterface::pushHandlerWithoutObject(const LuaObject& object, std::string_view key,
                                                                   AbsentMethodMemo* memo)
{
    if(pushOwnField(object, key))
        return HandlerLookup::Pushed;
    // No key was added to a class table since the class was found without the method (an
    // accessor of the name would have been such a key too).
    if(memo && memo->lacksAt == m_classTablesVersion)
        return HandlerLookup::Absent;
    const int top = stackSize();
    const bool named = pushKeyMayHaveAccessor(key);
    // The class metatable is the one pushObject gives the object.
    getRef(classMetatableRef(typeid(object)));
    if(named || !lua_istable(luaState, top + 2)) {
        lua_settop(luaState, top);
        return HandlerLookup::NeedsObject;
    }
    pushKey("methods");
    getTableGuarded(top + 2);
    lua_pushvalue(luaState, top + 1);
    getTableGuarded(top + 3);
    if(lua_isnil(luaState, -1)) {
        lua_settop(luaState, top);
        if(memo)
            memo->lacksAt = m_classTablesVersion;
        return HandlerLookup::Absent;
    }
    lua_replace(luaState, top + 1);
    lua_settop(luaState, top + 1);
    return HandlerLookup::Pushed;
}

void LuaInterface::pushObjectField(int index, std::string_view key)
{
    const int object = index < 0 ? stackSize() + index + 1 : index;
    const LuaObjectPtr* held = objectAt(object);
    if(held && *held && lua_getmetatable(luaState, object)) {
        pop(); // an object without its metatable reads as nil
        if(pushOwnField(**held, key))
            return;
    }
    if(!getMetatable(object)) {
        pushNil();
        return;
    }
    pushKey("methods");
    getTableGuarded(-2);
    pushKey("fieldmethods");
    getTableGuarded(-3);
    getRef(m_accessorNamesRef);
    pushString(key);
    // Stack: metatable, methods, fieldmethods, accessor names, key.
    const int top = stackSize();
    pushObjectFieldWith(*this, object, top, top - 3, top - 2, top - 1, true);
    // A failing getter empties the stack of the current call, leaving only its nil.
    if(stackSize() == top + 1) {
        insert(top - 4);
        pop(5);
    }
}

void LuaInterface::registerFrameworkBaseClass()
{
    newTable();
    m_accessorNamesRef = ref();
    // tables of a class registered again are not held
    newTable();
    newTable();
    pushString("k");
    setField("__mode");
    setMetatable();
    m_classTableKindsRef = ref();
    getRef(m_classTableKindsRef);
    getRef(m_accessorNamesRef);
    lua_pushcclosure(luaState, rawsetNoting, 2);
    setGlobal("rawset");
    registerClass("LuaObject", "LuaObject");
    bindClassMemberFunction<LuaObject>("getClassName", &LuaObject::getClassName);
    registerClassMethod<LuaObject>("getFieldsTable", [](LuaInterface* lua) -> int {
        // The method-call form passes only the object: it is the last argument (nil when none).
        if(lua->stackSize() == 0)
            lua->pushNil();
        const LuaObjectPtr object = lua->popValue<LuaObjectPtr>();
        if(object)
            object->pushFieldsTable();
        else
            lua->pushNil();
        return 1;
    });
}
