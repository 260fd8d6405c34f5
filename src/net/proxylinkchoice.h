#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Which relay links a session keeps, takes on and lets go of at one check. Lower scores are
// better; a session takes on one link per check until it has its share, and when full swaps its
// worst link only for one that scores more than 20 better.
namespace ProxyLinkChoice {

struct Candidate
{
    bool ready;
    // Whether the session already uses this link.
    bool used;
    uint32_t score;
};

struct Choice
{
    // Used links that are no longer ready.
    std::vector<std::size_t> drop;
    std::optional<std::size_t> add;
    std::optional<std::size_t> remove;
};

constexpr uint32_t SwapMargin = 20;

// Candidates in the fixed order of the started links; usedCount counts every link the session
// uses, those missing from the candidates included.
Choice choose(std::span<const Candidate> candidates, std::size_t usedCount, std::size_t maxLinks);

} // namespace ProxyLinkChoice
