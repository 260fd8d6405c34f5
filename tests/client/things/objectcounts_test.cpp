/*
 * Checks the object counters of g_stats by reading its text report before, during and after the
 * life of some creatures, items and a texture. The counters are shared by the whole process, so
 * only differences between two readings mean anything.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "client/game/creature/creature.h"
#include "client/game/item.h"
#include "foundation/stats/stats.h"
#include "foundation/text/stringutils.h"
#include "graphics/texture/texture.h"

namespace {

// The created and destroyed counts of the report's texture, creature and thing lines.
struct Counts
{
    std::array<int, 3> created, destroyed;
};

Counts counts()
{
    const std::vector<std::string> lines = stdext::split(g_stats.getWidgetsInfo(0, false), "\n");
    Counts counts{};
    for(std::size_t kind = 0; kind < 3; ++kind) {
        const std::vector<std::string> fields = stdext::split(lines.at(kind + 1), "|");
        counts.destroyed[kind] = std::stoi(fields.at(1));
        counts.created[kind] = std::stoi(fields.at(2));
    }
    return counts;
}

// Indexes the arrays of Counts, so the order must be that of the lines in the report.
enum Kind { Textures, Creatures, Things };

} // namespace

TEST(ObjectCountsTest, TexturesCreaturesAndThingsAreCountedWhenMadeCopiedAndGone)
{
    const Counts before = counts();
    {
        // The vectors and the texture live in this inner block, so they are gone before the last
        // reading.
        std::vector<CreaturePtr> creatures;
        std::vector<ItemPtr> items;
        for(int i = 0; i < 5; ++i) {
            creatures.push_back(std::make_shared<Creature>());
            items.push_back(Item::create(0));
        }
        items.push_back(items.front()->clone());
        // Made from a null image, as the count does not depend on pixels.
        const auto texture = std::make_shared<Texture>(ImagePtr());
        const Counts alive = counts();
        EXPECT_EQ(alive.created[Textures] - before.created[Textures], 1);
        EXPECT_EQ(alive.created[Creatures] - before.created[Creatures], 5);
        // A creature is a thing too, and so is the copy of an item.
        EXPECT_EQ(alive.created[Things] - before.created[Things], 11);
        for(const Kind kind : {Textures, Creatures, Things})
            EXPECT_EQ(alive.destroyed[kind], before.destroyed[kind]) << kind;
    }
    const Counts after = counts();
    for(const Kind kind : {Textures, Creatures, Things})
        EXPECT_EQ(after.destroyed[kind] - before.destroyed[kind], after.created[kind] - before.created[kind]) << kind;
}
