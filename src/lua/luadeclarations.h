#pragma once

#include <functional>
#include <memory>

class LuaInterface;
class LuaObject;
struct AbsentMethodMemo;

using LuaObjectPtr = std::shared_ptr<LuaObject>;
// The callable behind every engine function that scripts can call: it works on the stack of the
// calling Lua thread and returns how many results it left on top of it.
using LuaNativeFunction = std::function<int(LuaInterface*)>;

extern LuaInterface g_lua;
