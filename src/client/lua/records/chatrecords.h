#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The buttons of an NPC's chat window and the NPCs it talks for.
struct NpcChatWindow
{
    std::vector<uint32_t> npcIds;
    std::vector<std::pair<uint8_t, std::string>> buttons;
};

// {npcIds = {...}, buttons = {{id = ..., text = ...}, ...}}.
int push_luavalue(const NpcChatWindow& window);
