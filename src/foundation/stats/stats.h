#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>
#include <string>
#include <string_view>

#include <absl/container/node_hash_map.h>

#include "foundation/stats/tickclock.h"

class UIWidget;

// One measurement, in microseconds.
struct StatsTimer
{
    int64_t time{0};
    std::string name;
    std::string description;
};

// The engine's built-in profiler: per-type totals by name, the slow measurements, and counts of
// live objects. It starts paused; scripts resume it.
class Stats
{
    friend class JoinedNameStat;

    struct Totals
    {
        uint32_t calls{0};
        uint64_t total{0};
        std::string description;
    };
    // Entries stay in place while the table grows: a joined or held name holds on to its entry.
    using TotalsMap = absl::node_hash_map<std::string, Totals>;

public:
    // A name timed again and again under one type, such as each opcode of the game messages: its
    // entry is found once and then held, until a clear of the type lets it go. Touched only under
    // the statistics' lock, so any thread may time it. The name must outlive it.
    class HeldName
    {
    public:
        HeldName(int type, std::string_view name) : m_type(type), m_name(name) {}

    private:
        friend class Stats;
        int m_type;
        std::string_view m_name;
        uint64_t m_generation{0};
        TotalsMap::value_type* m_entry{nullptr};
    };

    static constexpr int TypeCount = 7;
    static constexpr int64_t SlowThreshold = 1000;      // microseconds
    static constexpr std::size_t MaxSlowRecords = 10001;

    void addTimer(int type, std::unique_ptr<StatsTimer> timer);
    // The same without a timer object: one is only made for a slow measurement.
    void addTime(int type, std::string_view name, std::string_view description, int64_t micros);
    // The same for the name first + ":" + second with an empty description; a name timed again
    // is found without joining or hashing it.
    void addJoinedTime(int type, std::string_view first, std::string_view second, int64_t micros);
    // The same for a held name, with an empty description, found without hashing it.
    void addHeldTime(HeldName& name, int64_t micros);

    std::string get(int type, int limit, bool pretty);
    std::string getSlow(int type, int limit, int minimumMillis, bool pretty);
    void clear(int type);
    void clearSlow(int type);
    void clearAll();

    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }

    int64_t getSleepTime() const { return m_sleepTime; }
    void resetSleepTime() { m_sleepTime = 0; }

    // A live widget keeps its place in the list in its slot, which the list moves with it, so
    // that leaving takes constant time however many widgets live. On the Lua thread only.
    void addWidget(UIWidget* widget, uint32_t& slot);
    void removeWidget(uint32_t slot);
    std::string getWidgetsInfo(int limit, bool pretty);
    // Every widget alive now; used on the Lua thread only.
    // In address order.
    std::vector<UIWidget*> getLiveWidgets() const;

    // The live objects counted besides widgets; made and ended on any thread.
    enum class Counted : uint8_t { Texture, Thing, Creature };
    void addObject(Counted kind) { m_objectsCreated[index(kind)].fetch_add(1, std::memory_order_relaxed); }
    void removeObject(Counted kind) { m_objectsDestroyed[index(kind)].fetch_add(1, std::memory_order_relaxed); }

private:
    struct TypeTable
    {
        TotalsMap totals;
        std::deque<std::unique_ptr<StatsTimer>> slow;
        int64_t resetInstant{0};
        // Changes with each clear, which ends the joined and held names' hold on the entries; no
        // two tables of any statistics share a value, so a held name knows its own.
        std::atomic<uint64_t> generation{freshGeneration()};
    };
    // A joined name's entry, found again by the addresses of its two texts; the name is compared
    // all the same, so a text at a reused address is looked up anew. On the thread that made the
    // statistics (the main thread, which makes the Lua calls) a measurement that is not slow is
    // counted in the slot without the lock: only that thread binds the slot (under the lock), and
    // a report, a new binding or a clear first folds into the entry what the slot counted.
    struct JoinedNameSlot
    {
        int type{-1};
        uint64_t generation{0};
        TotalsMap::value_type* entry{nullptr};
        std::string name;
        // Written by the owning thread alone.
        std::atomic<uint32_t> calls{0};
        std::atomic<uint64_t> total{0};
        // What of calls and total is in the entry already.
        uint32_t foldedCalls{0};
        uint64_t foldedTotal{0};
    };

    static bool validType(int type) { return type >= 0 && type < TypeCount; }
    static std::size_t index(Counted kind) { return static_cast<std::size_t>(kind); }
    // The line of one counted kind in the widget report.
    std::string countLine(std::string_view label, Counted kind, bool pretty) const;
    static uint64_t freshGeneration();
    // Under the lock: adds one measurement to the entry and keeps a slow one.
    static void count(TypeTable& table, TotalsMap::value_type& entry, std::string_view description, int64_t micros);
    // Under the lock: the entry of the name, made with the description when missing.
    static TotalsMap::value_type& entryOf(TypeTable& table, std::string_view name, std::string_view description);
    // Whether the slot holds an entry of the type's table (none after a clear).
    bool isBound(const JoinedNameSlot& slot, int type) const;
    // Under the lock: adds to the entry what the slot counted since the last fold, for one slot
    // or for every slot of the type.
    void fold(JoinedNameSlot& slot);
    void foldJoinedNames(int type);
    // addJoinedTime, made inline where a timed call ends.
    void countJoinedTime(int type, std::string_view first, std::string_view second, int64_t micros);
    // What addJoinedTime does besides counting a bound name on the owning thread.
    void addJoinedTimeLocked(JoinedNameSlot& slot, int type, std::string_view first, std::string_view second,
                             int64_t micros, bool owner);

    std::atomic<int64_t> m_sleepTime{0};
    std::array<TypeTable, TypeCount> m_types;
    std::array<JoinedNameSlot, 64> m_joinedNames{};
    struct LiveWidget
    {
        UIWidget* widget;
        uint32_t* slot;
    };
    std::vector<LiveWidget> m_widgets;
    std::atomic<uint32_t> m_widgetsCreated{0}, m_widgetsDestroyed{0};
    std::array<std::atomic<uint32_t>, 3> m_objectsCreated{}, m_objectsDestroyed{};
    std::atomic<bool> m_paused{true};
    std::mutex m_mutex;
    // The owning thread's identity as the thread pointer register holds it: read without a call,
    // once for every timed Lua call.
    static const void* currentThread()
    {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__aarch64__))
        return __builtin_thread_pointer();
#else
        static thread_local const char marker = 0;
        return &marker;
#endif
    }
    bool onOwnerThread() const { return currentThread() == m_owner; }
    const void* const m_owner{currentThread()};
};

extern Stats g_stats;

// A member of each kind of object the statistics count: every constructor of its owner, a copy's
// too, counts one made, and the destructor one gone.
template<Stats::Counted Kind>
class StatsCounted
{
public:
    StatsCounted() { g_stats.addObject(Kind); }
    StatsCounted(const StatsCounted&) : StatsCounted() {}
    StatsCounted& operator=(const StatsCounted&) { return *this; }
    ~StatsCounted() { g_stats.removeObject(Kind); }
};

// Times the enclosing scope and reports it to g_stats; measures nothing while statistics are paused.
class AutoStat
{
public:
    AutoStat(int type, std::string_view name, std::string_view description = {});
    ~AutoStat();
    AutoStat(const AutoStat&) = delete;
    AutoStat& operator=(const AutoStat&) = delete;

private:
    int m_type;
    bool m_timing{false};
    // Copies: the texts given may not outlive the scope.
    std::string m_name;
    std::string m_description;
    std::chrono::steady_clock::time_point m_start;
};

// Times the enclosing scope under a held name, on the clock of the timed Lua calls; while the
// statistics are paused nothing is done but one flag read.
class HeldNameStat
{
public:
    explicit HeldNameStat(Stats::HeldName& name) : m_name(name)
    {
        if(!g_stats.isPaused()) [[likely]] {
            m_timing = true;
            m_start = tickclock::now();
        }
    }
    ~HeldNameStat()
    {
        if(m_timing) [[likely]]
            g_stats.addHeldTime(m_name, tickclock::microsBetween(m_start, tickclock::now()));
    }
    HeldNameStat(const HeldNameStat&) = delete;
    HeldNameStat& operator=(const HeldNameStat&) = delete;

private:
    Stats::HeldName& m_name;
    bool m_timing{false};
    int64_t m_start{0}; // in ticks of tickclock
};

// Times the enclosing scope under a name of two texts joined by a colon ("g_game:onTick"). The
// texts must outlive the scope: they are joined only when the time is reported, and while the
// statistics are paused nothing is done but one flag read.
class JoinedNameStat
{
public:
    JoinedNameStat(int type, std::string_view first, std::string_view second)
    {
        if(!g_stats.isPaused()) [[unlikely]]
            start(type, first, second);
    }
    ~JoinedNameStat()
    {
        if(m_timing) [[unlikely]]
            finish();
    }
    JoinedNameStat(const JoinedNameStat&) = delete;
    JoinedNameStat& operator=(const JoinedNameStat&) = delete;

private:
    void start(int type, std::string_view first, std::string_view second)
    {
        m_timing = true;
        m_type = type;
        m_first = first;
        m_second = second;
        m_start = tickclock::now();
    }
    void finish();

    bool m_timing{false};
    int m_type;
    std::string_view m_first;
    std::string_view m_second;
    int64_t m_start; // in ticks of tickclock
};
