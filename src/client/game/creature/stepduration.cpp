/*
 * Computes step speeds and step times as pure functions of their arguments. Fractional results
 * pass through saturated, which fits them into 16 bits. StepRules supplies the beat, the diagonal
 * factor and the sprite size that shape a timing.
 */
#include "client/game/creature/stepduration.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr uint16_t DefaultServerBeat = 50;
constexpr uint16_t MaxUpdateInterval = 16;

uint16_t saturated(double value)
{
    // Written as a negated test so that NaN also gives 0.
    if(!(value > 0))
        return 0;
    return static_cast<uint16_t>(std::min(value, double(std::numeric_limits<uint16_t>::max())));
}

} // namespace

uint16_t stepSpeedByLaw(uint16_t speed, const std::array<double, 3>& coefficients)
{
    const auto [k1, k2, k3] = coefficients;
    // The logarithm needs a positive argument: slower speeds take the slowest step speed.
    if(2.0 * speed <= -k2 || speed + k2 <= 0)
        return 1;
    return std::max<uint16_t>(1, saturated(std::floor(k1 * std::log(speed + k2) + k3 + 0.5)));
}

StepTiming computeStepTiming(uint16_t groundSpeed, uint16_t speed, const StepRules& rules)
{
    if(speed == 0)
        return {};
    uint32_t interval = uint32_t(groundSpeed) * 1000 / speed;
    // Ground 150 at speed 220 gives 681 ms, which a beat of 50 rounds up to 700. The update
    // interval is 700 / 32 = 21, capped to 16, and a diagonal factor of 3 gives 2100.
    if(rules.roundToBeat) {
        const uint32_t beat = rules.serverBeat ? rules.serverBeat : DefaultServerBeat;
        interval = (interval + beat - 1) / beat * beat;
    }
    StepTiming timing;
    timing.duration = saturated(interval);
    timing.updateInterval = std::min<uint16_t>(timing.duration / std::max<uint8_t>(rules.spriteSize, 1), MaxUpdateInterval);
    // Taken from the interval before saturation, so a cut straight duration does not shorten the
    // diagonal one.
    timing.diagonalDuration = saturated(interval * rules.diagonalFactor);
    return timing;
}
