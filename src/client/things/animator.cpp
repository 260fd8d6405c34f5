/*
 * Fills an animation's timing from a binary stream and sums its length. The reads follow the byte
 * order of the record, so they cannot be rearranged.
 */
#include "client/things/animator.h"

#include <algorithm>

#include "foundation/resources/filestream.h"
#include "platform/random.h"

void Animator::unserialize(int phaseCount, FileStream& fin)
{
    m_phaseCount = static_cast<uint16_t>(phaseCount);
    m_async = fin.getU8() == 0;
    m_loopCount = static_cast<int8_t>(fin.get32());
    m_startPhase = static_cast<int8_t>(fin.getU8());

    m_phaseDurations.reserve(phaseCount);
    for(int i = 0; i < phaseCount; ++i) {
        const auto minimum = static_cast<uint16_t>(fin.getU32());
        const auto maximum = static_cast<uint16_t>(fin.getU32());
        m_phaseDurations.emplace_back(minimum, maximum);
        // Here 0 means no minimum yet, so minimums of 0, 100 and 50 give 50.
        m_minimumDuration = m_minimumDuration == 0 ? minimum : std::min(m_minimumDuration, minimum);
    }

    // A negative start phase asks for a random one; std::max keeps the range valid with no phases.
    m_currentPhase = m_startPhase < 0 ? static_cast<uint8_t>(randomRange(0, std::max(phaseCount - 1, 0)))
                                      : static_cast<uint8_t>(m_startPhase);
}

int Animator::getTotalDuration() const
{
    int total = 0;
    for(const auto& [minimum, maximum] : m_phaseDurations)
        total += maximum;
    return total * std::max<int>(m_loopCount, 1);
}
