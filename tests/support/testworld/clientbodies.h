#pragma once

#include <functional>
#include <string>

#include <fmt/format.h>

#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "support/testworld/testworld.h"

namespace testworld {

inline std::string hexBytes(const std::string& bytes)
{
    std::string text;
    for(const char byte : bytes)
        text += fmt::format("{}{:02X}", text.empty() ? "" : " ", static_cast<uint8_t>(byte));
    return text;
}

// The bodies the world received for what the action sent, in hex and joined with " | "; a
// refresh of container 0xEE sent behind it marks where the action's messages end.
inline std::string clientBodiesOf(TestWorld& world, const std::function<void()>& action)
{
    action();
    if(!g_game.getProtocolGame())
        return "no session";
    g_game.getProtocolGame()->sendRefreshContainer(0xEE);
    std::string bodies;
    while(true) {
        const auto body = world.receive();
        if(!body)
            return bodies + " (no marker)";
        if(*body == "\xCA\xEE")
            return bodies;
        bodies += (bodies.empty() ? "" : " | ") + hexBytes(*body);
    }
}

} // namespace testworld
