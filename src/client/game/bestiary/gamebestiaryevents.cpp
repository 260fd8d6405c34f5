// Server events of the bestiary and the bosstiary: each hands its record to the scripts.
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/lua/records/bestiaryrecords.h"

// An empty list is passed on too, so handlers must cope with one.
void Game::processParseBestiaryRaces(const std::vector<BestiaryRaceRecord>& races)
{
    callGameEvent("onParseBestiaryRaces", races);
}

// Scripts get three separate arguments in this order: class name, entries, bonus. Reordering them
// here breaks the handlers.
void Game::processParseBestiaryOverview(const std::string& className,
                                        const std::vector<BestiaryOverviewEntryRecord>& entries, uint16_t bonus)
{
    callGameEvent("onParseBestiaryOverview", className, entries, bonus);
}

void Game::processUpdateBestiaryMonsterData(const BestiaryMonsterRecord& monster)
{
    callGameEvent("onUpdateBestiaryMonsterData", monster);
}

void Game::processUpdateBestiaryCharmsData(const BestiaryCharmsRecord& charms)
{
    callGameEvent("onUpdateBestiaryCharmsData", charms);
}

// The event name differs from the method's, so searching scripts for the method's name won't find
// its handlers; they listen for onParseSendBosstiary.
void Game::processBosstiaryInfo(const std::vector<BosstiaryEntryRecord>& bosses)
{
    callGameEvent("onParseSendBosstiary", bosses);
}

void Game::processBosstiarySlots(const BosstiarySlotsRecord& slots) { callGameEvent("onParseBosstiarySlots", slots); }
