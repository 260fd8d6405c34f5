/*
 * Fills an Animator from a protobuf animation, the counterpart of the binary reader unserialize.
 * It copies the phase timings first and then repairs those without a duration.
 */
#include <algorithm>

#include "client/schemas/appearances.pb.h"
#include "client/things/animator.h"
#include "platform/random.h"

using korvo::protobuf::appearances::SpriteAnimation;

void Animator::unserializeAppearance(const SpriteAnimation& animation)
{
    m_phaseCount = static_cast<uint16_t>(animation.sprite_phase_size());
    m_async = !animation.synchronized();
    m_loopCount = static_cast<int8_t>(animation.loop_count());
    // An absent loop type gives 0, not the 1 the field starts with.
    m_loopType = animation.has_loop_type() ? animation.loop_type() : 0;
    m_startPhase = static_cast<int8_t>(animation.default_start_phase());

    m_phaseDurations.reserve(m_phaseCount);
    for(const auto& phase : animation.sprite_phase())
        m_phaseDurations.emplace_back(static_cast<uint16_t>(phase.duration_min()), static_cast<uint16_t>(phase.duration_max()));

    // Phases without a duration take the first real one, so no phase is skipped in no time.
    const auto timed = std::find_if(m_phaseDurations.begin(), m_phaseDurations.end(),
                                    [](const auto& d) { return d.first > 0 || d.second > d.first; });
    // Phases of (0, 0), (100, 200) and (0, 0) all become (100, 200). If no phase has a duration,
    // each gets 1 ms.
    const std::pair<uint16_t, uint16_t> fallback = timed != m_phaseDurations.end() ? *timed : std::pair<uint16_t, uint16_t>{1, 1};
    for(auto& duration : m_phaseDurations) {
        if(duration.first == 0 && duration.second == 0)
            duration = fallback;
    }

    // A negative start phase picks a random one; std::max keeps the range at 0 to 0 when there are
    // no phases.
    m_currentPhase = m_startPhase < 0 ? static_cast<uint8_t>(randomRange(0, std::max(int(m_phaseCount) - 1, 0)))
                                      : static_cast<uint8_t>(m_startPhase);
}
