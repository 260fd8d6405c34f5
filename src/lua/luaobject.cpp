#include "lua/luaobject.h"

#include <utility>

#include <fmt/format.h>

#include "foundation/log/logger.h"

LuaObject::LuaObject(LuaObject&& other) noexcept
    : std::enable_shared_from_this<LuaObject>(), eventFields(std::move(other.eventFields)),
      fieldsTableRef(std::exchange(other.fieldsTableRef, -1)), fieldsTableGeneration(other.fieldsTableGeneration)
{}

LuaObject& LuaObject::operator=(LuaObject&& other) noexcept
{
    if(this != &other) {
        releaseFieldsTable();
        eventFields = std::move(other.eventFields);
        fieldsTableRef = std::exchange(other.fieldsTableRef, -1);
        fieldsTableGeneration = other.fieldsTableGeneration;
    }
    return *this;
}

LuaObject::~LuaObject()
{
    releaseFieldsTable();
}

void LuaObject::releaseFieldsTable()
{
    if(fieldsTableRef != -1 && fieldsTableGeneration == g_lua.stateGeneration())
        g_lua.unref(fieldsTableRef);
    fieldsTableRef = -1;
}

void LuaObject::shareFieldsTableOf(LuaObject& other)
{
    if(&other == this)
        return;
    eventFields = other.eventFields;
    if(!g_lua.getLuaState())
        return;
    releaseFieldsTable();
    g_lua.getRef(other.ensureFieldsTable());
    fieldsTableRef = g_lua.ref();
    fieldsTableGeneration = g_lua.stateGeneration();
}

void LuaObject::copyFieldsOf(LuaObject& other)
{
    if(&other == this || other.fieldsTableRef == -1)
        return;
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
        g_lua.rawSet(-4);
    }
    g_lua.pop(2);
    eventFields = other.eventFields;
}

int LuaObject::ensureFieldsTable()
{
    if(fieldsTableRef == -1 || fieldsTableGeneration != g_lua.stateGeneration()) {
        g_lua.newTable();
        fieldsTableRef = g_lua.ref();
        fieldsTableGeneration = g_lua.stateGeneration();
    }
    return fieldsTableRef;
}

bool LuaObject::pushFieldsTable()
{
    if(fieldsTableRef == -1 || fieldsTableGeneration != g_lua.stateGeneration()) {
        g_lua.pushNil();
        return false;
    }
    g_lua.getRef(fieldsTableRef);
    return true;
}

bool LuaObject::hasField(std::string_view key)
{
    if(!pushFieldsTable()) {
        g_lua.pop();
        return false;
    }
    g_lua.getFieldGuarded(key);
    const bool present = !g_lua.isNil();
    g_lua.pop(2);
    return present;
}

void LuaObject::storeField(std::string_view key)
{
    g_lua.getRef(ensureFieldsTable());
    g_lua.insert(-2);
    g_lua.setField(key);
    g_lua.pop();
}

void LuaObject::clearField(std::string_view key)
{
    g_lua.pushNil();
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
    eventFields.insert_or_assign(name, present);
}

std::string LuaObject::getClassName()
{
    return std::string(demangledClassName(typeid(*this)));
}

void LuaObject::pushClassMetatable()
{
    g_lua.getRef(g_lua.classMetatableRef(typeid(*this)));
}

void LuaObject::warnCallDuringConstruction()
{
    g_logger.warning(fmt::format("({}):luaCallLuaField: Calling lua during object construction is not allowed.", getClassName()));
}
