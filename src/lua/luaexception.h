#pragma once

#include <string>
#include <string_view>

#include "foundation/text/exception.h"

// A Lua error carried through engine code. Making one empties the stack of the current Lua call,
// so engine code never keeps values of its own on the stack across a call into Lua.
class LuaException : public stdext::exception
{
public:
    // A trace level below 0 takes the message as it is (it already holds a traceback).
    explicit LuaException(std::string_view error, int traceLevel = -1);
    ~LuaException() noexcept override = default;

    const char* what() const noexcept override { return m_message.c_str(); }

protected:
    LuaException() = default;
    void buildMessage(std::string_view error, int traceLevel);

    std::string m_message;
};

// A Lua value that does not convert to the engine type asked for. Leaves the stack alone.
class LuaBadValueCastException : public LuaException
{
public:
    LuaBadValueCastException(std::string_view luaTypeName, std::string_view cppTypeName);
};
