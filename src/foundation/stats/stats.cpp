#include "foundation/stats/stats.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <absl/strings/string_view.h>
#include <fmt/format.h>

#include "foundation/dispatch/clock.h"
#include "foundation/stats/tickclock.h"
#include "foundation/text/sametext.h"

namespace {

std::string_view cutName(std::string_view name)
{
    return name.substr(0, 45);
}

// Whether the entry's name is first + ":" + second.
[[gnu::always_inline]] inline bool isJoinedName(std::string_view name, std::string_view first, std::string_view second)
{
    return name.size() == first.size() + 1 + second.size() && name[first.size()] == ':' &&
           stdext::sameText(name.data(), first.data(), first.size()) &&
           stdext::sameText(name.data() + first.size() + 1, second.data(), second.size());
}

// Widgets come and go on the Lua thread alone, which keeps their list: a plain load and store
// count them, readable from other threads, without a locked increment that waits for the
// widget's own stores to leave first.
void countOnLuaThread(std::atomic<uint32_t>& counter)
{
    counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// Constant-initialised, so ready before the statistics made at start-up ask for it.
std::atomic<uint64_t> g_nextGeneration{1};

} // namespace

uint64_t Stats::freshGeneration()
{
    return g_nextGeneration.fetch_add(1, std::memory_order_relaxed);
}

void Stats::addTimer(int type, std::unique_ptr<StatsTimer> timer)
{
    addTime(type, timer->name, timer->description, timer->time);
}

void Stats::addTime(int type, std::string_view name, std::string_view description, int64_t micros)
{
    if(!validType(type) || m_paused)
        return;
    std::lock_guard lock(m_mutex);
    auto& table = m_types[type];
    count(table, entryOf(table, name, description), description, micros);
}

inline void Stats::countJoinedTime(int type, std::string_view first, std::string_view second, int64_t micros)
{
    if(!validType(type) || m_paused)
        return;
    const auto address = reinterpret_cast<std::uintptr_t>(first.data()) ^ (reinterpret_cast<std::uintptr_t>(second.data()) >> 3);
    JoinedNameSlot& slot = m_joinedNames[(address >> 3) % m_joinedNames.size()];
    const bool owner = onOwnerThread();
    if(owner && micros <= SlowThreshold && isBound(slot, type) && isJoinedName(slot.name, first, second)) [[likely]] {
        slot.calls.store(slot.calls.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        slot.total.store(slot.total.load(std::memory_order_relaxed) + static_cast<uint64_t>(micros), std::memory_order_relaxed);
        return;
    }
    addJoinedTimeLocked(slot, type, first, second, micros, owner);
}

void Stats::addJoinedTime(int type, std::string_view first, std::string_view second, int64_t micros)
{
    countJoinedTime(type, first, second, micros);
}

void Stats::addHeldTime(HeldName& name, int64_t micros)
{
    if(!validType(name.m_type) || m_paused)
        return;
    std::lock_guard lock(m_mutex);
    auto& table = m_types[name.m_type];
    const uint64_t generation = table.generation.load(std::memory_order_relaxed);
    if(name.m_generation != generation) [[unlikely]] {
        name.m_entry = &entryOf(table, name.m_name, {});
        name.m_generation = generation;
    }
    count(table, *name.m_entry, {}, micros);
}

// Out of line, so that the common count above saves and restores no more than it uses.
[[gnu::noinline]] void Stats::addJoinedTimeLocked(JoinedNameSlot& slot, int type, std::string_view first,
                                                  std::string_view second, int64_t micros, bool owner)
{
    std::string name;
    std::lock_guard lock(m_mutex);
    auto& table = m_types[type];
    if(owner && isBound(slot, type) && isJoinedName(slot.name, first, second)) {
        count(table, *slot.entry, {}, micros);
        return;
    }
    name.reserve(first.size() + 1 + second.size());
    name.append(first).append(1, ':').append(second);
    auto& entry = entryOf(table, name, {});
    count(table, entry, {}, micros);
    if(!owner)
        return;
    fold(slot);
    slot.type = type;
    slot.generation = table.generation;
    slot.entry = &entry;
    slot.name = std::move(name);
    slot.calls = 0;
    slot.total = 0;
    slot.foldedCalls = 0;
    slot.foldedTotal = 0;
}

Stats::TotalsMap::value_type& Stats::entryOf(TypeTable& table, std::string_view name, std::string_view description)
{
    auto entry = table.totals.find(absl::string_view(name.data(), name.size()));
    if(entry == table.totals.end()) {
        entry = table.totals.try_emplace(std::string(name)).first;
        entry->second.description = description;
    }
    return *entry;
}

bool Stats::isBound(const JoinedNameSlot& slot, int type) const
{
    return slot.type == type && slot.generation == m_types[type].generation.load(std::memory_order_acquire);
}

void Stats::fold(JoinedNameSlot& slot)
{
    if(slot.type < 0 || !isBound(slot, slot.type))
        return;
    const uint32_t calls = slot.calls.load(std::memory_order_relaxed);
    const uint64_t total = slot.total.load(std::memory_order_relaxed);
    slot.entry->second.calls += calls - slot.foldedCalls;
    slot.entry->second.total += total - slot.foldedTotal;
    slot.foldedCalls = calls;
    slot.foldedTotal = total;
}

void Stats::foldJoinedNames(int type)
{
    for(JoinedNameSlot& slot : m_joinedNames)
        if(slot.type == type)
            fold(slot);
}

void Stats::count(TypeTable& table, TotalsMap::value_type& entry, std::string_view description, int64_t micros)
{
    ++entry.second.calls;
    entry.second.total += static_cast<uint64_t>(micros);

    if(micros > SlowThreshold) {
        if(table.slow.size() >= MaxSlowRecords)
            table.slow.pop_front();
        table.slow.push_back(std::make_unique<StatsTimer>(StatsTimer{micros, entry.first, std::string(description)}));
    }
}

std::string Stats::get(int type, int limit, bool pretty)
{
    if(!validType(type))
        return {};
    std::lock_guard lock(m_mutex);
    foldJoinedNames(type);
    const auto& table = m_types[type];
    const int64_t now = g_clock.realMicros();
    uint64_t sum = 0;
    for(const auto& [name, totals] : table.totals)
        sum += totals.total;
    const int64_t elapsed = now - table.resetInstant;
    if(table.totals.empty() || sum == 0 || elapsed == 0)
        return {};

    std::string text = pretty ? fmt::format("Function{:>42}{:>10}{:>10}{:>10}\n", "Calls", "Time (ms)", "Time (%)", "Cpu (%)")
                              : fmt::format("Stats|{}|{}|{}|{}|{}\n", type, limit, now, sum, elapsed);

    std::vector<std::pair<std::string_view, const Totals*>> rows;
    rows.reserve(table.totals.size());
    for(const auto& [name, totals] : table.totals)
        rows.emplace_back(name, &totals);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second->total > b.second->total; });

    for(int i = 0; i < static_cast<int>(rows.size()) && i <= limit; ++i) {
        const auto& [name, totals] = rows[i];
        if(pretty) {
            const auto cut = cutName(name);
            text += fmt::format("{}{:>{}}{:>10}{:>10}{:>10}\n", cut, totals->calls, 50 - cut.size(), totals->total / 1000,
                                totals->total * 100 / sum, totals->total * 100 / static_cast<uint64_t>(elapsed));
        } else {
            text += fmt::format("{}|{}|{}\n", name, totals->calls, totals->total);
        }
    }
    return text;
}

std::string Stats::getSlow(int type, int limit, int minimumMillis, bool pretty)
{
    if(!validType(type))
        return {};
    std::lock_guard lock(m_mutex);
    const auto& table = m_types[type];
    std::string text = pretty ? fmt::format("Function{:>42}{:>20}\n", "Time (ms)", "Extra description")
                              : fmt::format("Slow|{}|{}|{}|{}\n", type, limit, minimumMillis, g_clock.realMicros());
    int printed = 0;
    for(auto it = table.slow.rbegin(); it != table.slow.rend() && printed <= limit; ++it) {
        const auto& timer = **it;
        if(timer.time < static_cast<int64_t>(minimumMillis) * 1000)
            continue;
        if(pretty) {
            const auto cut = cutName(timer.name);
            text += fmt::format("{}{:>{}}{:>20}\n", cut, timer.time / 1000, 50 - cut.size(), timer.description);
        } else {
            text += fmt::format("{}|{}|{}\n", timer.name, timer.time, timer.description);
        }
        ++printed;
    }
    return text;
}

void Stats::clear(int type)
{
    if(!validType(type))
        return;
    std::lock_guard lock(m_mutex);
    m_types[type].resetInstant = g_clock.realMicros();
    m_types[type].totals.clear();
    m_types[type].generation = freshGeneration();
}

void Stats::clearSlow(int type)
{
    if(!validType(type))
        return;
    std::lock_guard lock(m_mutex);
    m_types[type].slow.clear();
}

void Stats::clearAll()
{
    std::lock_guard lock(m_mutex);
    for(auto& table : m_types) {
        table.totals.clear();
        table.slow.clear();
        table.generation = freshGeneration();
    }
    m_sleepTime = 0;
}

void Stats::addWidget(UIWidget* widget, uint32_t& slot)
{
    slot = static_cast<uint32_t>(m_widgets.size());
    m_widgets.push_back({widget, &slot});
    countOnLuaThread(m_widgetsCreated);
}

void Stats::removeWidget(uint32_t slot)
{
    // The last widget takes the place of the one that leaves.
    LiveWidget& place = m_widgets[slot];
    place = m_widgets.back();
    *place.slot = slot;
    m_widgets.pop_back();
    countOnLuaThread(m_widgetsDestroyed);
}

std::vector<UIWidget*> Stats::getLiveWidgets() const
{
    std::vector<UIWidget*> widgets;
    widgets.reserve(m_widgets.size());
    for(const LiveWidget& live : m_widgets)
        widgets.push_back(live.widget);
    std::sort(widgets.begin(), widgets.end(), std::less<UIWidget*>());
    return widgets;
}

std::string Stats::countLine(std::string_view label, Counted kind, bool pretty) const
{
    const uint32_t created = m_objectsCreated[index(kind)];
    const uint32_t destroyed = m_objectsDestroyed[index(kind)];
    return pretty ? fmt::format("{}: {} ({}/{})\n", label, created - destroyed, destroyed, created)
                  : fmt::format("{}|{}|{}\n", created - destroyed, destroyed, created);
}

AutoStat::AutoStat(int type, std::string_view name, std::string_view description) : m_type(type)
{
    if(g_stats.isPaused())
        return;
    m_timing = true;
    m_name = name;
    m_description = description;
    m_start = std::chrono::steady_clock::now();
}

AutoStat::~AutoStat()
{
    if(!m_timing)
        return;
    const auto elapsed = std::chrono::steady_clock::now() - m_start;
    g_stats.addTime(m_type, m_name, m_description, std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 1000);
}

void JoinedNameStat::finish()
{
    g_stats.countJoinedTime(m_type, m_first, m_second, tickclock::microsBetween(m_start, tickclock::now()));
}
