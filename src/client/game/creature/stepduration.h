#pragma once

#include <array>
#include <cstdint>

// The time of one step, in milliseconds: straight and diagonal, and the pause between two walk
// updates (one pixel or more each).
struct StepTiming
{
    uint16_t duration{0};
    uint16_t updateInterval{0};
    uint16_t diagonalDuration{0};
};

// The last computation, kept while the speed and the ground speed stay.
struct StepCache
{
    uint16_t speed{0};
    uint16_t groundSpeed{0};
    StepTiming timing;
};

// What the step time depends on besides the speeds.
struct StepRules
{
    uint16_t serverBeat{50};
    bool roundToBeat{true};
    double diagonalFactor{3.0};
    uint8_t spriteSize{32};
};

// The speed law of newer servers: the step speed for a creature speed, at least 1.
uint16_t stepSpeedByLaw(uint16_t speed, const std::array<double, 3>& coefficients);

// A step over ground of groundSpeed at the creature speed; all 0 for a speed of 0. Durations
// longer than 16 bits hold saturate.
StepTiming computeStepTiming(uint16_t groundSpeed, uint16_t speed, const StepRules& rules);
