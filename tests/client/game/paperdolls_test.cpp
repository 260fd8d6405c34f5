/*
 * Takes paperdolls from registration to detachment: templates in g_paperdolls are cloned, attached
 * to creatures in priority order and taken off again, with Lua handlers told about it. Attach
 * handlers run from the dispatcher, so the clock must advance before their trace is read, whereas
 * detach handlers have already run when the detaching call returns. The detach tests pass their
 * trace through the Lua global told, which is reset for each case. The last two tests need no
 * creature and check the values a single Paperdoll stores.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "client/game/creature/paperdollmanager.h"
#include "support/creaturetest.h"
#include "support/logsince.h"

using namespace creaturetest;

namespace {

class PaperdollsTest : public CreatureTest
{
protected:
    void TearDown() override
    {
        // The registry outlives a test, and several tests register id 5, which would be refused if
        // an earlier template were still there.
        g_paperdolls.clear();
        CreatureTest::TearDown();
    }
    // Builds a paperdoll without the registry, so its id needs no template and no handlers are
    // involved.
    static PaperdollPtr doll(uint16_t id, uint8_t priority)
    {
        auto made = std::make_shared<Paperdoll>(id, StillLook);
        made->setPriority(priority);
        return made;
    }
};

} // namespace

TEST_F(PaperdollsTest, ASecondRegistrationIsRefusedAndTheFirstTemplateStays)
{
    EXPECT_TRUE(evalLua<bool>("return g_paperdolls.register(5, 1) ~= nil"));
    EXPECT_TRUE(evalLua<bool>("return g_paperdolls.register(5, 2) == nil"));
    ASSERT_FALSE(errors().empty());
    EXPECT_EQ(errors().back(), "PaperdollManager::register(5, 2): has already been registered.");
    ASSERT_TRUE(g_paperdolls.getById(5));
    // Look 1 comes from the first registration; the refused one asked for 2.
    EXPECT_EQ(g_paperdolls.getById(5)->getThingType(), g_things.getThingType(1, Krv::ThingCategoryCreature));
    EXPECT_EQ(g_paperdolls.getById(5), g_paperdolls.getById(5)) << "the template itself";

    // An unknown look is noticed at lookup, not by a missing entry: id 6 fails with the invalid
    // thing message, while id 7, which was never registered, is reported as not found. Both
    // lookups return null.
    g_paperdolls.registerPaperdoll(6, 900);
    EXPECT_FALSE(g_paperdolls.getById(6));
    EXPECT_EQ(errors().back(), "PaperdollManager::getById(6): invalid thing with id 900.");
    EXPECT_FALSE(g_paperdolls.getById(7));
    EXPECT_EQ(errors().back(), "PaperdollManager::getById(7): not found.");
    // Counting with select tells a call that returns nothing, which gives 0, from one that returns
    // nil, which would give 1.
    EXPECT_EQ(evalLua<int>("return select('#', g_paperdolls.remove(5))"), 0) << "no result for scripts";
    EXPECT_EQ(g_paperdolls.remove(5), 0u) << "removed by the script";
}

TEST_F(PaperdollsTest, PaperdollsKeepPriorityOrderAndEqualOnesTheirOrderOfAttachment)
{
    auto c = creature(7);
    const PaperdollPtr first = doll(1, 2), low = doll(2, 1), second = doll(3, 2);
    // Attached with priorities 2, 1 and 2: low moves ahead of first, and second goes behind first
    // because equal priorities keep their order.
    for(const PaperdollPtr& p : {first, low, second})
        c->attachPaperdoll(p);
    EXPECT_EQ(c->getPaperdolls(), (std::vector<PaperdollPtr>{low, first, second}));
    EXPECT_TRUE(c->hasPaperdoll(3));
    // The argument is a priority, not an id. It takes off first and second, both of priority 2,
    // and leaves low, whose id happens to be 2.
    EXPECT_TRUE(c->detachPaperdoll(2));
    EXPECT_EQ(c->getPaperdolls(), (std::vector<PaperdollPtr>{low}));
    EXPECT_FALSE(c->detachPaperdollById(9));
    EXPECT_TRUE(c->detachPaperdollById(2));
    EXPECT_TRUE(c->getPaperdolls().empty());
}

TEST_F(PaperdollsTest, ACopyAnswersTheHandlersOfItsTemplate)
{
    auto c = creature(7);
    runLua(R"(
        attached = ''
        local template = g_paperdolls.register(5, 1)
        template.onAttach = function(doll, creature) attached = attached .. 'attach ' .. creature:getId() .. ';' end
        template.onDetach = function(doll, creature) attached = attached .. 'detach ' .. doll:getId() .. ';' end
    )");
    PaperdollPtr copy = g_paperdolls.getById(5)->clone();
    // From here the copy is on its own: the registry is empty and Lua has collected its garbage,
    // so the handlers can answer only through what the copy itself keeps alive.
    g_paperdolls.clear();
    runLua("collectgarbage()");
    c->attachPaperdoll(copy);
    EXPECT_EQ(evalLua<std::string>("return attached"), "") << "fired by the dispatcher";
    advance(0);
    // The detach handler runs inside this call, so the trace is complete without another advance.
    c->clearPaperdolls();
    EXPECT_EQ(evalLua<std::string>("return attached"), "attach 7;detach 5;");
}

// Each way of detaching tells the handlers while the creature still carries the leaving
// paperdolls; a handler cannot detach its own paperdoll a second time, and one that it attaches
// meanwhile stays.
TEST_F(PaperdollsTest, DetachHandlersSeeTheirPaperdollStillCarriedAndItLeavesOnce)
{
    // For each leaving paperdoll, tell writes its id, how many the creature carries at that
    // moment, whether it can still be found by id, and the result of trying to detach it again.
    // Only the handler of 5 attaches joining, and it clears the global at once so that this
    // happens a single time.
    runLua(R"(
        function tell(doll, creature)
            told = told .. doll:getId() .. ' sees ' .. #creature:getPaperdolls() .. ' '
                   .. tostring(creature:getPaperdollById(doll:getId()) ~= nil)
                   .. ', again ' .. tostring(creature:detachPaperdollById(doll:getId())) .. '; '
            if doll:getId() == 5 and joining then creature:attachPaperdoll(joining) joining = nil end
        end
        g_paperdolls.register(5, 1).onDetach = tell
        g_paperdolls.register(6, 1).onDetach = tell
        g_paperdolls.register(7, 1)
    )");
    struct Case
    {
        const char* way;
        uint16_t joins; // what 5's handler attaches: 0 nothing, 7 a new paperdoll, 5 itself again
        std::function<bool(Creature&)> detach;
        const char* told;
        std::vector<uint16_t> left;
    };
    // Both handlers count 2 because the paperdolls leave only after the last handler has been
    // told. With 7 joining during the first call, the second one counts 3.
    const char* both = "5 sees 2 true, again false; 6 sees 2 true, again false; ";
    // Neither template sets a priority, and detachPaperdoll(1) reaches both, so 1 is what they
    // start with. In the second row, 5 ends up behind 6 since attaching it again places it after
    // its equals.
    const Case cases[] = {
        {"by id", 0, [](Creature& c) { return c.detachPaperdollById(5); }, "5 sees 2 true, again false; ", {6}},
        {"by id, attached again", 5, [](Creature& c) { return c.detachPaperdollById(5); }, "5 sees 2 true, again false; ", {6, 5}},
        {"by priority", 0, [](Creature& c) { return c.detachPaperdoll(1); }, both, {}},
        {"all", 0, [](Creature& c) { c.clearPaperdolls(); return true; }, both, {}},
        {"all, one joining", 7, [](Creature& c) { c.clearPaperdolls(); return true; },
         "5 sees 2 true, again false; 6 sees 3 true, again false; ", {7}},
    };
    for(const Case& row : cases) {
        auto c = creature(9);
        c->attachPaperdoll(g_paperdolls.getById(5)->clone());
        c->attachPaperdoll(g_paperdolls.getById(6)->clone());
        runLua("told = '' joining = nil");
        if(row.joins != 0) {
            // For 5 the very instance that is about to leave is handed over, not a clone; for 7 it
            // is a fresh copy.
            g_lua.pushObject(row.joins == 5 ? c->getPaperdollById(5) : g_paperdolls.getById(7)->clone());
            g_lua.setGlobal("joining");
        }
        EXPECT_TRUE(row.detach(*c)) << row.way;
        EXPECT_EQ(evalLua<std::string>("return told"), row.told) << row.way;
        std::vector<uint16_t> left;
        for(const PaperdollPtr& p : c->getPaperdolls())
            left.push_back(p->getId());
        EXPECT_EQ(left, row.left) << row.way;
        // Any 5 or 6 still carried calls tell once more here, which does no harm to the next row
        // because told is reset there. Advancing runs what the attachments queued before another
        // creature is used.
        c->clearPaperdolls();
        advance(0);
    }
}

// One paperdoll carried by two creatures: the handler told that it leaves the first detaches it
// from the second, where it is not leaving yet, whichever way the first lets it go.
TEST_F(PaperdollsTest, APaperdollLeavingOneCreatureIsDetachedFromAnotherByTheHandler)
{
    const struct
    {
        const char* way;
        std::function<bool(Creature&)> detach;
    } cases[] = {
        {"by id", [](Creature& c) { return c.detachPaperdollById(5); }},
        {"by priority", [](Creature& c) { return c.detachPaperdoll(1); }},
        {"all", [](Creature& c) { c.clearPaperdolls(); return true; }},
    };
    // The inner detach calls this handler again for the second creature before it returns, so
    // "detach 10" is written ahead of "true". The comparison with first ends the nesting there.
    runLua(R"(
        handler = function(doll, creature)
            told = told .. 'detach ' .. creature:getId() .. '; '
            if creature == first then
                local detached = second:detachPaperdollById(doll:getId())
                told = told .. tostring(detached) .. '; '
            end
        end
        g_paperdolls.register(5, 1).onDetach = handler
    )");
    for(const auto& row : cases) {
        auto a = creature(9), b = creature(10);
        // A single clone goes to both creatures, so they carry the same object and not two equal
        // ones.
        const PaperdollPtr shared = g_paperdolls.getById(5)->clone();
        a->attachPaperdoll(shared);
        b->attachPaperdoll(shared);
        g_lua.pushObject(a);
        g_lua.setGlobal("first");
        g_lua.pushObject(b);
        g_lua.setGlobal("second");
        runLua("told = ''");
        EXPECT_TRUE(row.detach(*a)) << row.way;
        EXPECT_EQ(evalLua<std::string>("return told"), "detach 9; detach 10; true; ") << row.way;
        EXPECT_TRUE(a->getPaperdolls().empty()) << row.way;
        EXPECT_TRUE(b->getPaperdolls().empty()) << row.way;
        advance(0);
    }
}

TEST_F(PaperdollsTest, SpeedsAndOpacitiesAreWholePercentsAndAddonsAreBits)
{
    Paperdoll p;
    p.setSpeed(0.5f);
    EXPECT_FLOAT_EQ(p.getSpeed(), 0.5f);
    // Values are held as whole percents from 0 to 255: -1 is raised to 0, 9.0 is cut to 255
    // percent, and 0.019 makes 1.9 percent, which loses its fraction and reads back as 0.01.
    for(const auto& [given, stored] : {std::pair{-1.0f, 0.0f}, std::pair{9.0f, 2.55f}, std::pair{0.019f, 0.01f}}) {
        p.setOpacity(given);
        EXPECT_FLOAT_EQ(p.getOpacity(), stored) << given;
    }
    // hasAddon wants every bit of its mask. A mask of 0 asks for nothing and holds even on a new
    // paperdoll; with 2 stored, 3 fails because bit 1 is missing.
    EXPECT_TRUE(p.hasAddon(0));
    p.setAddon(2);
    p.removeAddon(4);
    EXPECT_EQ(p.getAddons(), 2u);
    EXPECT_FALSE(p.hasAddon(3));
    p.setDirOffset(1, -3, 4, false);
    // There are four directions, 0 to 3, and this call for 9 leaves the offset just set for 1
    // untouched.
    p.setDirOffset(9, 1, 1, true);
    p.setDirection(1);
    EXPECT_EQ(p.getOffset(false).x, -3);
    EXPECT_FALSE(p.getOffset(false).onTop);
    // Changes a direction other than the current one, on the mount layer, so that reset has to
    // reach beyond the placement in use.
    p.setMountDirOffset(3, 5, -6, false);
    p.reset();
    EXPECT_EQ(p.getAddons(), 0u);
    // Every direction of both layers is back on top at no offset.
    for(uint8_t direction = 0; direction < 4; ++direction) {
        p.setDirection(direction);
        for(const bool mounted : {false, true}) {
            const Paperdoll::Offset& offset = p.getOffset(mounted);
            EXPECT_TRUE(offset.onTop && offset.x == 0 && offset.y == 0) << int(direction) << " mounted " << mounted;
        }
    }
}

TEST_F(PaperdollsTest, OnTopByDirectionTouchesOneLayerAndIgnoresOtherDirections)
{
    Paperdoll p;
    // Clears the flag for each direction on both layers, the starting point for the single changes
    // below.
    p.setOnTop(false);
    p.setDirection(2);
    EXPECT_FALSE(p.getOffset(false).onTop);
    EXPECT_FALSE(p.getOffset(true).onTop);
    p.setOnTopByDir(2, true);
    EXPECT_TRUE(p.getOffset(false).onTop);
    EXPECT_FALSE(p.getOffset(true).onTop);
    p.setMountOnTopByDir(2, true);
    EXPECT_TRUE(p.getOffset(true).onTop);

    LogSince log;
    log.mark();
    // 4 is the first value past the directions and 255 the largest a byte holds; each is logged
    // under the name of the method called.
    p.setOnTopByDir(4, false);
    p.setMountOnTopByDir(255, false);
    EXPECT_EQ(log.count("Paperdoll::setOnTopByDir: direction 4 has no placement, ignored"), 1);
    EXPECT_EQ(log.count("Paperdoll::setMountOnTopByDir: direction 255 has no placement, ignored"), 1);
    for(uint8_t direction = 0; direction < 4; ++direction) {
        p.setDirection(direction);
        EXPECT_EQ(p.getOffset(false).onTop, direction == 2) << int(direction);
        EXPECT_EQ(p.getOffset(true).onTop, direction == 2) << int(direction);
    }
}
