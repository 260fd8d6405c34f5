#pragma once

#include <exception>
#include <string_view>

#include "lua/luaexception.h"

// A script's own error, caught by a protected call that has logged it with its traceback already:
// callers that catch it do not log it again.
class LuaScriptError : public LuaException
{
public:
    explicit LuaScriptError(std::string_view errorWithTraceback) : LuaException(errorWithTraceback, -1) {}
};

// Whether the one who caught the error still has to log it.
inline bool isUnloggedError(const std::exception& error) { return !dynamic_cast<const LuaScriptError*>(&error); }
