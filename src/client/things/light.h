#pragma once

#include <cstdint>

// A light source's strength and its colour index in the game's 216-colour palette.
struct Light
{
    uint8_t intensity{0};
    uint8_t color{215};
};
