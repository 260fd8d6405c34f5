#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "net/proxylinkchoice.h"

using ProxyLinkChoice::Candidate;
using ProxyLinkChoice::choose;

namespace {

// Applies choices to a set of used links the way a session does, one check at a time.
struct Links
{
    std::vector<uint32_t> scores;
    std::vector<bool> ready;
    std::set<std::size_t> used;
    std::size_t maxLinks;

    ProxyLinkChoice::Choice check()
    {
        std::vector<Candidate> candidates;
        for(std::size_t i = 0; i < scores.size(); ++i)
            candidates.push_back({ready[i], used.contains(i), scores[i]});
        const auto choice = choose(candidates, used.size(), maxLinks);
        for(std::size_t index : choice.drop)
            used.erase(index);
        if(choice.add)
            used.insert(*choice.add);
        if(choice.remove)
            used.erase(*choice.remove);
        return choice;
    }
};

} // namespace

TEST(RelayLinkChoice, TakesOneBestLinkPerCheckAndSwapsOnlyForAClearGain)
{
    Links links{{40, 60, 100}, {true, true, true}, {}, 2};
    links.check();
    EXPECT_EQ(links.used, (std::set<std::size_t>{0}));
    links.check();
    EXPECT_EQ(links.used, (std::set<std::size_t>{0, 1}));
    links.check();
    EXPECT_EQ(links.used, (std::set<std::size_t>{0, 1})) << "100 is never taken while the links are better";

    links.scores[0] = 200;
    const auto choice = links.check();
    EXPECT_EQ(choice.add, 2u);
    EXPECT_EQ(choice.remove, 0u) << "the worst link gets a close frame";
    EXPECT_EQ(links.used, (std::set<std::size_t>{1, 2}));
}

TEST(RelayLinkChoice, SwapNeedsMoreThanTheMarginAndTwoDistinctLinks)
{
    struct Case
    {
        uint32_t worst, candidate;
        bool swaps;
    };
    for(const Case& c : {Case{121, 100, true}, Case{120, 100, false}, Case{100, 100, false}, Case{0xFFFFFFFF, 0xFFFFFFF0, false}}) {
        Links links{{10, c.worst, c.candidate}, {true, true, true}, {0, 1}, 2};
        links.check();
        EXPECT_EQ(links.used.contains(2), c.swaps) << c.worst << " vs " << c.candidate;
    }
    // With one link in use, best and worst are the same link: no swap however large the gain.
    Links single{{500, 10}, {true, true}, {0}, 1};
    single.check();
    EXPECT_EQ(single.used, (std::set<std::size_t>{0}));
}

TEST(RelayLinkChoice, LinksThatAreNotReadyAreDroppedAndReplaced)
{
    Links links{{10, 20, 30}, {false, true, true}, {0, 1}, 2};
    const auto choice = links.check();
    EXPECT_EQ(choice.drop, (std::vector<std::size_t>{0}));
    EXPECT_EQ(links.used, (std::set<std::size_t>{1, 2}));
}

TEST(RelayLinkChoice, EqualScoresKeepTheFirstVisited)
{
    Links links{{50, 50, 50}, {true, true, true}, {}, 1};
    links.check();
    EXPECT_EQ(links.used, (std::set<std::size_t>{0}));
}

TEST(RelayLinkChoice, NegativePrioritiesRankLast)
{
    // A priority of -100 with a ping of 40 wraps round to a huge score.
    Links links{{static_cast<uint32_t>(-100 + 40), 70}, {true, true}, {}, 1};
    links.check();
    EXPECT_EQ(links.used, (std::set<std::size_t>{1}));
}
