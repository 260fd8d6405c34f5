#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class FileStream;

namespace korvo::protobuf::appearances {
class SpriteAnimation;
}

// The timing of one animated frame group. Stepping through the phases at run time belongs to
// the drawing of things; the readers fill these fields.
class Animator
{
public:
    // A thing-type file animation record for a group of phaseCount phases.
    void unserialize(int phaseCount, FileStream& fin);
    // The animation of an appearance frame group.
    void unserializeAppearance(const korvo::protobuf::appearances::SpriteAnimation& animation);

    int8_t getStartPhase() const { return m_startPhase; }
    int8_t getLoopCount() const { return m_loopCount; }
    int32_t getLoopType() const { return m_loopType; }
    uint8_t getCurrentPhase() const { return m_currentPhase; }
    uint16_t getMinimumDuration() const { return m_minimumDuration; }
    uint16_t getPhaseCount() const { return m_phaseCount; }
    bool isAsync() const { return m_async; }
    // (minimum, maximum) in milliseconds, one pair per phase.
    const std::vector<std::pair<uint16_t, uint16_t>>& getPhaseDurations() const { return m_phaseDurations; }
    // Milliseconds of the whole animation: every phase at its maximum, times the loop count
    // (at least once).
    int getTotalDuration() const;

private:
    int8_t m_startPhase{0};
    int8_t m_loopCount{0};
    int32_t m_loopType{1};
    uint8_t m_currentPhase{0};
    uint16_t m_minimumDuration{0};
    uint16_t m_phaseCount{0};
    bool m_async{false};
    std::vector<std::pair<uint16_t, uint16_t>> m_phaseDurations;
};

using AnimatorPtr = std::shared_ptr<Animator>;
