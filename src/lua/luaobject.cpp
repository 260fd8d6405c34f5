/*
 * Keeps the fields that scripts give an object in a Lua table held by a reference number, beside a
 * C++ map telling which event names are worth looking up. Both sit in a state block made on first
 * need. Writers get the table from ensureFieldsTable and readers from pushFieldsTable; both accept
 * the number only while its stored generation matches the current Lua state. Code here that
 * changes the map also forgets the last absent name, since callLuaField would otherwise skip a
 * handler just gained.
 */
#include "lua/luaobject.h"

#include <utility>

#include <fmt/format.h>

#include "foundation/log/logger.h"

LuaObject::LuaObject(LuaObject&& other) noexcept : std::enable_shared_from_this<LuaObject>(), m_script(std::move(other.m_script)) {}

LuaObject& LuaObject::operator=(LuaObject&& other) noexcept
{
    if(this != &other) {
        releaseFieldsTable();
        m_script = std::move(other.m_script);
    }
    return *this;
}

LuaObject::~LuaObject()
{
    releaseFieldsTable();
}

LuaObject::ScriptState& LuaObject::scriptState()
{
    if(!m_script)
        m_script = std::make_unique<ScriptState>();
    return *m_script;
}

void LuaObject::releaseFieldsTable()
{
    if(!m_script)
        return;
    // A number from an earlier Lua state may stand for another value in the current one, so it is
    // dropped without unref.
    if(m_script->fieldsTableRef != -1 && m_script->fieldsTableGeneration == g_lua.stateGeneration())
        g_lua.unref(m_script->fieldsTableRef);
    m_script->fieldsTableRef = -1;
}

void LuaObject::shareFieldsTableOf(LuaObject& other)
{
    if(&other == this)
        return;
    if(other.m_script) {
        scriptState().eventFields = other.m_script->eventFields;
        m_script->forgetLastAbsent();
    } else if(m_script) {
        m_script->eventFields.clear();
        m_script->forgetLastAbsent();
    }
    if(!g_lua.getLuaState())
        return;
    releaseFieldsTable();
    // If both objects already shared one table, the release above has not freed it: the other's
    // own reference still holds it.
    g_lua.getRef(other.ensureFieldsTable());
    ScriptState& state = scriptState();
    state.fieldsTableRef = g_lua.ref();
    state.fieldsTableGeneration = g_lua.stateGeneration();
}

void LuaObject::copyFieldsOf(LuaObject& other)
{
    if(&other == this || other.getFieldsTableRef() == -1)
        return;
    // getFieldsTableRef does not compare generations, so a reference from an earlier Lua state
    // gets this far and yields nil.
    if(!other.pushFieldsTable()) {
        g_lua.pop();
        return;
    }
    g_lua.getRef(ensureFieldsTable());
    g_lua.pushNil();
    while(g_lua.next(-3)) {
        // source, copy, key, value: the key stays for the next step.
        g_lua.pushValue(-2);
        g_lua.insert(-2);
        // The stack is now source, copy, key, key, value: -4 is the copy, and rawSet takes the
        // upper key and value.
        g_lua.rawSet(-4);
    }
    g_lua.pop(2);
    scriptState().eventFields = other.m_script->eventFields;
    m_script->forgetLastAbsent();
}

int LuaObject::ensureFieldsTable()
{
    ScriptState& state = scriptState();
    if(state.fieldsTableRef == -1 || state.fieldsTableGeneration != g_lua.stateGeneration()) {
        g_lua.newTable();
        state.fieldsTableRef = g_lua.ref();
        state.fieldsTableGeneration = g_lua.stateGeneration();
    }
    return state.fieldsTableRef;
}

bool LuaObject::pushFieldsTable()
{
    // One value is pushed either way, so callers must pop after a false result too.
    if(!m_script || m_script->fieldsTableRef == -1 || m_script->fieldsTableGeneration != g_lua.stateGeneration()) {
        g_lua.pushNil();
        return false;
    }
    g_lua.getRef(m_script->fieldsTableRef);
    return true;
}

bool LuaObject::hasField(std::string_view key)
{
    if(!pushFieldsTable()) {
        g_lua.pop();
        return false;
    }
    g_lua.getFieldGuarded(key);
    // A stored false counts as present; only nil means absent.
    const bool present = !g_lua.isNil();
    g_lua.pop(2);
    return present;
}

void LuaObject::storeField(std::string_view key)
{
    g_lua.getRef(ensureFieldsTable());
    // The value was on top before the table was pushed; setField needs it above the table.
    g_lua.insert(-2);
    g_lua.setField(key);
    g_lua.pop();
    // An event that found no handler is skipped from then on (callLuaField): a handler stored
    // from C++ (a style's "@onClick", say) is looked for again, as a script's assignment is.
    if(key.size() >= 2 && key.starts_with("on"))
        markEventField(key, true);
}

void LuaObject::clearField(std::string_view key)
{
    g_lua.pushNil();
    // A cleared "on" name is still marked true, so the next event looks again and can find a class
    // method.
    storeField(key);
}

bool LuaObject::isClassMethod(std::string_view name)
{
    if(!g_lua.getLuaState())
        return false;
    pushClassMetatable();
    g_lua.getFieldGuarded("methods");
    const bool method = g_lua.getFieldGuarded(name) == LUA_TFUNCTION;
    g_lua.pop(3);
    return method;
}

void LuaObject::markEventField(std::string_view name, bool present)
{
    ScriptState& state = scriptState();
    state.eventFields.insert_or_assign(name, present);
    state.forgetLastAbsent();
}

std::string LuaObject::getClassName()
{
    return std::string(demangledClassName(typeid(*this)));
}

void LuaObject::pushClassMetatable()
{
    // Inside a base constructor or destructor, typeid gives that base class, not the final one.
    g_lua.getRef(g_lua.classMetatableRef(typeid(*this)));
}

void LuaObject::warnCallDuringConstruction()
{
    g_logger.warning(fmt::format("({}):luaCallLuaField: Calling lua during object construction is not allowed.", getClassName()));
}
