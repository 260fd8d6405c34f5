#pragma once

#include <string>

struct lua_State;

// Each engine call into a script that calls the engine again takes a few frames of the C stack;
// a script that reaches itself again through an engine call would nest until the stack runs out.
// Every entry from the engine into Lua (protected or not, a handler, a traceback, a metamethod of
// a lookup, a finalizer) counts, and like Lua's own limit on nested C calls the entry past the
// depth is refused. The count is per thread, as the stack it guards is.
class NestedScriptCall
{
public:
    static constexpr int MaxDepth = 200;
    // Whether one more entry would pass the limit.
    static bool exhausted();

    // Raises the count for the length of one entry, whichever way it ends.
    NestedScriptCall();
    ~NestedScriptCall();
    NestedScriptCall(const NestedScriptCall&) = delete;
    NestedScriptCall& operator=(const NestedScriptCall&) = delete;

private:
    int m_saved;
};

// lua_pcall, counted for its length.
int countedProtectedCall(lua_State* L, int numArgs, int numRets, int handler);
// lua_call, counted for its length; past the limit the refusal is logged and raised as the
// callee's error would be.
void countedCall(lua_State* L, int numArgs, int numRets);
// The error of an entry refused for its nesting, with Lua's own traceback.
std::string nestingRefusal(lua_State* L);
