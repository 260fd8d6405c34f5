#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <absl/container/flat_hash_map.h>

#include "foundation/text/namehash.h"
#include "foundation/text/sametext.h"
#include "lua/luadeclarations.h"

// For one object and one handler name that the engine asks for very often: the count of class
// table changes (LuaInterface::classTablesVersion) at which the object's class had no method of
// that name.
struct AbsentMethodMemo
{
    uint64_t lacksAt{0};
};

// Base of every engine object that scripts can see. Scripts may store their own fields on it
// (kept in a Lua table created on the first write); the engine reads event handlers back from
// those fields.
class LuaObject : public std::enable_shared_from_this<LuaObject>
{
public:
    LuaObject() = default;
    LuaObject(const LuaObject&) = delete;
    LuaObject& operator=(const LuaObject&) = delete;
    // A moved object takes the fields over; its shared self reference starts anew.
    LuaObject(LuaObject&& other) noexcept;
    LuaObject& operator=(LuaObject&& other) noexcept;
    virtual ~LuaObject();

    // The engine's calls of the object's event fields. The void form remembers names that the
    // object has no handler for and skips them without entering Lua.
    template<typename R = void, typename... T>
    R callLuaField(std::string_view field, const T&... args);
    template<typename... T>
    int luaCallLuaField(std::string_view field, const T&... args);
    // The same for a handler asked for on every message: while the statistics are paused, an
    // object without a field table whose class is known to lack the method answers -1 without
    // entering Lua. Only for an object held by a shared reference (not under construction).
    template<typename... T>
    int luaCallLuaField(AbsentMethodMemo& memo, std::string_view field, const T&... args);

    bool hasField(std::string_view key);
    // Pops the top value into the field table.
    void storeField(std::string_view key);
    void clearField(std::string_view key);
    // Whether the object's class (or a base class) has a method of that name, bound by the engine
    // or added by a script to the class table.
    bool isClassMethod(std::string_view name);
    void releaseFieldsTable();
    // Uses the other object's field table (made when missing) and its known event names; each
    // holds its own reference, so the table lives while any of them does.
    void shareFieldsTableOf(LuaObject& other);
    // A table of its own holding the other object's fields (a shallow copy).
    void copyFieldsOf(LuaObject& other);
    // Pushes the field table (nil when the object has none) and returns whether it exists.
    bool pushFieldsTable();
    int getFieldsTableRef() const { return m_script ? m_script->fieldsTableRef : -1; }
    // The field table, created when missing; for the index metamethods.
    int ensureFieldsTable();

    void markEventField(std::string_view name, bool present);

    std::string getClassName();

    void pushClassMetatable();

private:
    // What scripts gave the object; most objects (queued events, say) never get any, so it is
    // made on the first need and the object itself stays small.
    struct ScriptState
    {
        // Whether the engine should look for a handler of each name: see callLuaField. Every
        // change of an entry but the first record of a name forgets the last absent name.
        absl::flat_hash_map<std::string, bool, stdext::NameHash, stdext::NameEqual> eventFields;
        int fieldsTableRef{-1};
        int fieldsTableGeneration{0}; // the Lua state the field table belongs to
        // The name last found without a handler, kept whole: an object fired with the same event
        // over and over (a widget re-styled on every change of its states) skips the lookup.
        std::array<char, 23> lastAbsentName{};
        uint8_t lastAbsentSize{0}; // 0: none kept

        bool isLastAbsent(std::string_view name) const
        {
            return name.size() == lastAbsentSize && stdext::sameText(lastAbsentName.data(), name.data(), name.size());
        }
        void keepLastAbsent(std::string_view name)
        {
            if(name.size() > lastAbsentName.size())
                return;
            std::copy(name.begin(), name.end(), lastAbsentName.begin());
            lastAbsentSize = static_cast<uint8_t>(name.size());
        }
        void forgetLastAbsent() { lastAbsentSize = 0; }
    };

    void warnCallDuringConstruction();
    template<typename... T>
    int luaCallLuaFieldWith(AbsentMethodMemo* memo, std::string_view field, const T&... args);
    ScriptState& scriptState();

    std::unique_ptr<ScriptState> m_script;

    friend class LuaInterface;
};

#include "lua/luainterface.h"
