#pragma once

#include <memory>

#include "lua/luaobject.h"

// Base of what attached effects, particles and widgets can hang on: things and tiles. The hooks
// are filled by creatures.
class AttachableObject : public LuaObject
{
public:
    ~AttachableObject() override = default;

    // The object's own shared reference.
    virtual std::shared_ptr<LuaObject> asLuaObject() = 0;
    virtual bool isTile() const { return false; }
    virtual bool isThing() const { return false; }
    virtual void onAttachEffect() {}
    virtual void onAttachEffectDeferred() {}
    virtual void onDetachEffect() {}
};
