#pragma once

#include <cstdint>

// One revealed gem of the destiny wheel; `locked` is the server's byte, not a flag.
struct WheelGemRecord
{
    uint16_t gemId{0};
    uint8_t locked{0};
    uint8_t domain{0};
    uint8_t type{0};
    uint8_t lesserBonus{0};
    uint8_t regularBonus{0};
    uint8_t supremeBonus{0};
};

int push_luavalue(const WheelGemRecord& gem);
