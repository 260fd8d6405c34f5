#include "net/proxylinkchoice.h"

namespace ProxyLinkChoice {

Choice choose(std::span<const Candidate> candidates, std::size_t usedCount, std::size_t maxLinks)
{
    Choice choice;
    std::optional<std::size_t> bestUnused, bestUsed, worstUsed;
    const auto score = [&](std::optional<std::size_t> index) { return candidates[*index].score; };
    for(std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& candidate = candidates[i];
        if(!candidate.ready) {
            if(candidate.used)
                choice.drop.push_back(i);
            continue;
        }
        // Strict comparisons: on equal scores the link visited first stays chosen.
        if(!candidate.used) {
            if(!bestUnused || candidate.score < score(bestUnused))
                bestUnused = i;
            continue;
        }
        if(!bestUsed || candidate.score < score(bestUsed))
            bestUsed = i;
        if(!worstUsed || candidate.score > score(worstUsed))
            worstUsed = i;
    }
    if(!bestUnused)
        return choice;

    usedCount -= choice.drop.size();
    // Compared in 64 bits so that the margin cannot wrap a score near the top round.
    const bool swap = worstUsed && worstUsed != bestUsed &&
                      static_cast<uint64_t>(score(worstUsed)) > static_cast<uint64_t>(score(bestUnused)) + SwapMargin;
    if(usedCount != maxLinks || swap) {
        choice.add = bestUnused;
        ++usedCount;
    }
    if(usedCount > maxLinks && worstUsed)
        choice.remove = worstUsed;
    return choice;
}

} // namespace ProxyLinkChoice
