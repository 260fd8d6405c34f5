/*
 * Checks how timings are summed per type and name, kept in a separate list when slow, and printed
 * as plain or pretty reports. Known microsecond values go into a Stats object and the text of get
 * or getSlow is searched for exact rows, so sums can be checked without measuring anything. The
 * scope timers write to the shared g_stats instead, so their tests clear it first and leave it
 * paused. Further tests cover names joined from two texts, names held by the caller, and use from
 * several threads.
 */
#include <gtest/gtest.h>

#include "foundation/stats/stats.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <thread>

#include <fmt/format.h>

#include "foundation/stats/tickclock.h"

namespace {

class StatsTest : public ::testing::Test
{
protected:
    // Statistics start paused and drop what is added in that state, so this must come before a
    // test records.
    void SetUp() override { stats.resume(); }

    void record(int type, std::string name, int64_t micros, std::string description = {})
    {
        stats.addTimer(type, std::make_unique<StatsTimer>(StatsTimer{micros, std::move(name), std::move(description)}));
    }

    // A type's report is empty in the microsecond of its clear.
    static void afterAClear() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

    static int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

    Stats stats;
};

TEST_F(StatsTest, StartsPausedAndReportsNothingUntilResumed)
{
    Stats fresh;
    EXPECT_TRUE(fresh.isPaused());
    fresh.addTimer(1, std::make_unique<StatsTimer>(StatsTimer{500, "Poll", ""}));
    EXPECT_EQ(fresh.get(1, 10, false), "");
    fresh.resume();
    fresh.addTimer(1, std::make_unique<StatsTimer>(StatsTimer{700, "Resumed", ""}));
    const std::string report = fresh.get(1, 10, false);
    // A plain row is the name, the number of calls and the total microseconds. The leading newline
    // ties the match to the start of a row.
    EXPECT_NE(report.find("\nResumed|1|700\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Poll"), std::string::npos) << report;
}

TEST_F(StatsTest, TotalsRowsByDecreasingTime)
{
    record(1, "Slowest", 900);
    record(1, "Fast", 10);
    record(1, "Slowest", 900);
    const std::string plain = stats.get(1, 10, false);
    EXPECT_TRUE(plain.starts_with("Stats|1|10|"));
    // Two calls of 900 make one row of 1800, which sorts before the single call of 10.
    EXPECT_NE(plain.find("\nSlowest|2|1800\nFast|1|10\n"), std::string::npos) << plain;

    EXPECT_EQ(lines(stats.get(1, 0, true)), 2); // the header and one row
    EXPECT_TRUE(stats.get(1, 0, true).starts_with("Function                                     Calls Time (ms)  Time (%)   Cpu (%)\n"));
}

TEST_F(StatsTest, SlowRecordsAboveOneMillisecond)
{
    record(2, "AtLimit", 1000);
    record(2, "Above", 1001, "extra");
    const std::string slow = stats.getSlow(2, 10, 0, false);
    EXPECT_NE(slow.find("Above|1001|extra\n"), std::string::npos);
    EXPECT_EQ(slow.find("AtLimit"), std::string::npos);

    // Together with Above this makes six slow entries, more than the limit of 2 lets through, so
    // the line count below shows the cut.
    for(int i = 0; i < 5; ++i)
        record(2, "Many", 2000);
    EXPECT_EQ(lines(stats.getSlow(2, 2, 0, false)), 4); // the header and at most three rows
}

TEST_F(StatsTest, SlowListKeepsTheNewest)
{
    // One entry more than the list holds: 10002 are recorded, 10001 stay, and Event0 is the one
    // pushed out.
    for(int i = 0; i < 10002; ++i)
        record(3, "Event" + std::to_string(i), 1500);
    const std::string slow = stats.getSlow(3, 20000, 0, false);
    EXPECT_EQ(lines(slow), 1 + 10001);
    EXPECT_EQ(slow.find("Event0|"), std::string::npos);
    // The bar ends the name; without it Event10 would satisfy the search too.
    EXPECT_NE(slow.find("Event1|"), std::string::npos);
}

TEST_F(StatsTest, LongNamesAreCutInPrettyRowsOnly)
{
    // Sixty characters exceed the 45 that a pretty row allows, so the row shows 45 of them and
    // then the call count, right-aligned in five characters.
    const std::string name(60, 'n');
    record(4, name, 5000);
    EXPECT_NE(stats.get(4, 5, false).find(name), std::string::npos);
    const std::string pretty = stats.get(4, 5, true);
    EXPECT_EQ(pretty.find(name), std::string::npos);
    EXPECT_NE(pretty.find(std::string(45, 'n') + "    1"), std::string::npos) << pretty;
}

TEST_F(StatsTest, ClearingAndInvalidTypes)
{
    record(3, "Event", 5000);
    EXPECT_NE(stats.get(3, 10, false).find("\nEvent|1|5000\n"), std::string::npos);
    // Clearing a type empties its totals but leaves its slow entries, which clearAll removes as
    // well.
    stats.clear(3);
    EXPECT_EQ(stats.get(3, 10, false), "");
    EXPECT_NE(stats.getSlow(3, 10, 0, false).find("Event|5000"), std::string::npos);
    stats.clearAll();
    EXPECT_EQ(stats.getSlow(3, 10, 0, false).find("Event"), std::string::npos);

    // Both types lie outside the accepted range: what is recorded for them is dropped, and their
    // reports are empty, without even a header.
    for(int type : {-1, 7}) {
        record(type, "X", 5000);
        EXPECT_EQ(stats.get(type, 10, false), "");
        EXPECT_EQ(stats.getSlow(type, 10, 0, false), "");
        stats.clear(type);
        stats.clearSlow(type);
    }
}

TEST_F(StatsTest, AutoStatReportsOnlyWhileResumed)
{
    // g_stats outlives the test and may hold type 5 entries from another one, so it is cleared
    // before use and left paused and empty.
    g_stats.clear(5);
    g_stats.resume();
    // A known measurement keeps the report from being empty when the scopes take no microsecond.
    g_stats.addTimer(5, std::make_unique<StatsTimer>(StatsTimer{100, "Known", ""}));
    {
        // The inner block ends the timer's life before the pause below, so its measurement is in
        // by then.
        AutoStat timer(5, "Scoped");
    }
    g_stats.pause();
    {
        AutoStat timer(5, "WhilePaused");
    }
    g_stats.resume();
    const std::string report = g_stats.get(5, 10, false);
    g_stats.pause();
    g_stats.clear(5);
    EXPECT_NE(report.find("\nKnown|1|100\n"), std::string::npos) << report;
    // Only the call count is fixed here; the measured time varies from run to run.
    EXPECT_NE(report.find("\nScoped|1|"), std::string::npos) << report;
    EXPECT_EQ(report.find("WhilePaused"), std::string::npos) << report;
}

TEST_F(StatsTest, JoinedNamesCountUnderTheTextsTheyHoldNow)
{
    // The same text addresses with other contents, a new name meanwhile and a clear: each
    // measurement lands under the name its texts spell when it is added.
    char first[16] = "g_game";
    char second[16] = "onTick";
    stats.addJoinedTime(4, first, second, 5);
    stats.addJoinedTime(4, first, second, 7);
    std::strcpy(second, "onTock");
    stats.addJoinedTime(4, first, second, 11);
    stats.addTime(4, "Other", "", 1);
    std::strcpy(second, "onTick");
    stats.addJoinedTime(4, first, second, 13);
    const std::string report = stats.get(4, 10, false);
    // 5, 7 and 13 add up to 25 in three calls, although onTock was timed between them.
    EXPECT_NE(report.find("\ng_game:onTick|3|25\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\ng_game:onTock|1|11\n"), std::string::npos) << report;

    stats.clearAll();
    stats.addJoinedTime(4, first, second, 2);
    // The same texts under another type get a total of their own: 2 for type 4 and 3 for type 5.
    stats.addJoinedTime(5, first, second, 3);
    EXPECT_NE(stats.get(4, 10, false).find("\ng_game:onTick|1|2\n"), std::string::npos);
    EXPECT_NE(stats.get(5, 10, false).find("\ng_game:onTick|1|3\n"), std::string::npos);

    // A slow one is kept under its joined name, without a description; nothing counts while paused.
    stats.addJoinedTime(4, first, second, 1500);
    stats.pause();
    stats.addJoinedTime(4, first, second, 1700);
    EXPECT_NE(stats.getSlow(4, 10, 0, false).find("\ng_game:onTick|1500|\n"), std::string::npos);
    EXPECT_EQ(stats.getSlow(4, 10, 0, false).find("1700"), std::string::npos);
    // The slow 1500 counts in the totals too, next to the 2 added after the clear, which gives
    // 1502 in two calls.
    EXPECT_NE(stats.get(4, 10, false).find("\ng_game:onTick|2|1502\n"), std::string::npos);
}

TEST_F(StatsTest, JoinedNamesCountTheSameFromEveryThread)
{
    // The thread that made the statistics counts without the lock; another thread's
    // measurements and reports see the same totals, and each report counts them once.
    stats.addJoinedTime(4, "g_game", "onTick", 5);
    // Joining at once fixes the order of the calls, so this checks which totals they reach, not
    // simultaneous use.
    std::thread([&] { stats.addJoinedTime(4, "g_game", "onTick", 7); }).join();
    stats.addJoinedTime(4, "g_game", "onTick", 9);
    std::string report;
    std::thread([&] { report = stats.get(4, 10, false); }).join();
    EXPECT_NE(report.find("\ng_game:onTick|3|21\n"), std::string::npos) << report;
    stats.addJoinedTime(4, "g_game", "onTick", 1);
    EXPECT_NE(stats.get(4, 10, false).find("\ng_game:onTick|4|22\n"), std::string::npos);
    // Asking again without new measurements must give the same 22; merging a count twice would
    // raise it.
    EXPECT_NE(stats.get(4, 10, false).find("\ng_game:onTick|4|22\n"), std::string::npos);

    // What was counted before a clear is gone with it.
    stats.clearAll();
    stats.addJoinedTime(4, "g_game", "onTick", 3);
    EXPECT_NE(stats.get(4, 10, false).find("\ng_game:onTick|1|3\n"), std::string::npos);
}

TEST_F(StatsTest, HeldNamesCountUnderTheirNameThroughClears)
{
    // Held or not, a name counts in one entry; a clear lets the held entry go, and a held name
    // timed with other statistics (or with new ones in the same place) counts in theirs.
    Stats::HeldName held(4, "154 (0x9A)");
    stats.addHeldTime(held, 5);
    stats.addTime(4, "154 (0x9A)", "", 7);
    stats.addHeldTime(held, 9);
    // The held calls of 5 and 9 and the text call of 7 share one row: three calls, 21
    // microseconds.
    EXPECT_NE(stats.get(4, 10, false).find("\n154 (0x9A)|3|21\n"), std::string::npos) << stats.get(4, 10, false);

    struct Case
    {
        const char* name;
        std::function<void(Stats&)> clear;
    };
    const Case cases[]{
        {"clear", [](Stats& s) { s.clear(4); }},
        {"clearAll", [](Stats& s) { s.clearAll(); }},
        {"another type cleared", [](Stats& s) { s.clear(5); }},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stats.clearAll();
        stats.addHeldTime(held, 2);
        c.clear(stats);
        stats.addHeldTime(held, 3);
        afterAClear();
        // Clearing type 5 leaves type 4 alone, so 2 and 3 stay as two calls with 5 in total. The
        // other cases drop the 2 and leave one call of 3.
        const bool kept = std::string_view(c.name) == "another type cleared";
        EXPECT_NE(stats.get(4, 10, false).find(kept ? "\n154 (0x9A)|2|5\n" : "\n154 (0x9A)|1|3\n"), std::string::npos)
            << stats.get(4, 10, false);
    }

    Stats other;
    other.resume();
    other.addHeldTime(held, 11);
    EXPECT_NE(other.get(4, 10, false).find("\n154 (0x9A)|1|11\n"), std::string::npos) << other.get(4, 10, false);
    std::optional<Stats> inPlace;
    for(int round = 1; round <= 2; ++round) {
        // emplace destroys the previous Stats and builds a new one in the same storage, so the
        // address cannot tell them apart. In round 2 the row must read one call of 2, with nothing
        // from round 1.
        inPlace.emplace();
        inPlace->resume();
        inPlace->addHeldTime(held, round);
        EXPECT_NE(inPlace->get(4, 10, false).find(fmt::format("\n154 (0x9A)|1|{}\n", round)), std::string::npos);
    }

    // A slow one is kept under its name without a description; nothing counts while paused, nor
    // for a type out of range.
    stats.clearAll();
    stats.addHeldTime(held, 1500);
    stats.pause();
    stats.addHeldTime(held, 1700);
    EXPECT_NE(stats.getSlow(4, 10, 0, false).find("\n154 (0x9A)|1500|\n"), std::string::npos);
    EXPECT_EQ(stats.getSlow(4, 10, 0, false).find("1700"), std::string::npos);
    EXPECT_NE(stats.get(4, 10, false).find("\n154 (0x9A)|1|1500\n"), std::string::npos);
    stats.resume();
    // A held name can be made for a type outside the range; timing it then adds nothing.
    Stats::HeldName outOfRange(7, "Outside");
    stats.addHeldTime(outOfRange, 1);
    EXPECT_EQ(stats.get(7, 10, false), "");
}

TEST_F(StatsTest, HeldNameStatTimesOnlyWhileResumed)
{
    g_stats.clear(5);
    Stats::HeldName held(5, "Held");
    g_stats.resume();
    g_stats.addTimer(5, std::make_unique<StatsTimer>(StatsTimer{100, "Known", ""}));
    {
        HeldNameStat timer(held);
    }
    g_stats.pause();
    {
        HeldNameStat timer(held);
    }
    g_stats.resume();
    const std::string report = g_stats.get(5, 10, false);
    g_stats.pause();
    g_stats.clear(5);
    // A count of 1 shows that the scope run while paused added nothing, since a second call would
    // make it 2.
    EXPECT_NE(report.find("\nHeld|1|"), std::string::npos) << report;
}

TEST_F(StatsTest, HeldNamesCountFromEveryThreadAtOnce)
{
    // Threads time the same held names, and the same names by text, while another clears and reports.
    constexpr int Rounds = 5000;
    std::array<Stats::HeldName, 2> held{Stats::HeldName(3, "First"), Stats::HeldName(3, "Second")};
    // Each thread times one name through its held object and the other by text, so both names are
    // reached both ways at the same time.
    const auto time = [&](int which) {
        for(int i = 0; i < Rounds; ++i) {
            stats.addHeldTime(held[std::size_t(which)], 1);
            stats.addTime(3, which == 0 ? "Second" : "First", "", 1);
        }
    };
    {
        std::atomic<bool> done{false};
        std::thread clearing([&] {
            // Clears fall at arbitrary moments here, so no total is checked in this phase; it only
            // exercises overlapping calls.
            while(!done) {
                stats.clear(3);
                (void)stats.get(3, 10, false);
            }
        });
        std::thread a(time, 0), b(time, 1);
        a.join();
        b.join();
        // Set after both timing threads have finished, so that clearing can overlap their whole
        // run.
        done = true;
        clearing.join();
    }
    // Removes what the first phase left. With no clears running any more the totals are exact:
    // 5000 held calls from one thread and 5000 by text from the other give 10000 per name.
    stats.clear(3);
    std::thread a(time, 0), b(time, 1);
    a.join();
    b.join();
    afterAClear();
    const std::string report = stats.get(3, 10, false);
    EXPECT_NE(report.find("\nFirst|10000|10000\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\nSecond|10000|10000\n"), std::string::npos) << report;
}

TEST(TickClockTest, MeasuresWholeMicrosecondsOfTheSteadyClock)
{
    EXPECT_EQ(tickclock::microsBetween(100, 100), 0);
    // An end before the start gives 0, not a negative interval.
    EXPECT_EQ(tickclock::microsBetween(100, 50), 0);

    // The interval lies within the steady clock's, which the sleep makes at least 3 ms.
    const auto steadyStart = std::chrono::steady_clock::now();
    const int64_t start = tickclock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const int64_t end = tickclock::now();
    const auto steadyMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - steadyStart).count();
    const int64_t micros = tickclock::microsBetween(start, end);
    // The sleep is at least 3000 microseconds; one microsecond of slack on either side allows for
    // rounding between the two clocks.
    EXPECT_GE(micros, 2999);
    EXPECT_LE(micros, steadyMicros + 1);
}

} // namespace
