#pragma once

#include <memory>
#include <string>

#include "lua/luaobject.h"

// The player of the session. So far it only carries its name; the creature model grows it into
// a creature that walks and is drawn.
class LocalPlayer : public LuaObject
{
public:
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }

private:
    std::string m_name;
};

using LocalPlayerPtr = std::shared_ptr<LocalPlayer>;
