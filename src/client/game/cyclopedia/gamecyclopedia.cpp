// Server events of the cyclopedia's character pages, of item inspections and of highscores:
// they only hand the server's records to the scripts.
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/lua/records/characterinforecords.h"
#include "client/lua/records/characterstatsrecords.h"

// The scripts get these arguments by position: the record, the skill lines, then the combats.
// Another order here would change what each script parameter means.
void Game::processCyclopediaCharacterGeneralStats(const CharacterGeneralStatsRecord& stats,
                                                  const std::vector<cyclopedia::SkillLine>& skills,
                                                  const std::vector<cyclopedia::TypedValue>& combats)
{
    callGameEvent("onParseCyclopediaCharacterGeneralStats", stats, skills, combats);
}

// Special skills, further skills and combats share one type, so swapping two of them still
// compiles and would show only as wrong numbers in the scripts.
void Game::processCyclopediaCharacterCombatStats(const CharacterCombatStatsRecord& stats, double mitigation,
                                                 const std::vector<cyclopedia::TypedValue>& specialSkills,
                                                 const std::vector<cyclopedia::TypedValue>& furtherSkills,
                                                 const std::vector<uint16_t>& five,
                                                 const std::vector<cyclopedia::TypedValue>& combats,
                                                 const std::vector<cyclopedia::ValuePair>& pairs)
{
    callGameEvent("onParseCyclopediaCharacterCombatStats", stats, mitigation, specialSkills, furtherSkills, five, combats,
                  pairs);
}

// The event is raised for an empty list too, so the scripts also hear of a character without
// recent deaths.
void Game::processCyclopediaCharacterRecentDeaths(const std::vector<RecentDeathRecord>& deaths)
{
    callGameEvent("onCyclopediaCharacterRecentDeaths", deaths);
}

// The event's name leaves out the Pvp of the method's name; a script has to listen for the name
// exactly as it is spelled below.
void Game::processCyclopediaCharacterRecentPvpKills(const std::vector<RecentKillRecord>& kills)
{
    callGameEvent("onCyclopediaCharacterRecentKills", kills);
}

// All five places go over inside one argument, so adding a place changes the record and not the
// event's parameters.
void Game::processCyclopediaCharacterItemSummary(const CharacterItemSummaryRecord& summary)
{
    callGameEvent("onUpdateCyclopediaCharacterItemSummary", summary);
}

// Colours that are all 0 may simply mean that no outfit or mount was listed, so the lists should
// be looked at before the colours are relied on.
void Game::processCyclopediaCharacterAppearances(const AppearanceColorsRecord& colors,
                                                 const std::vector<OutfitEntryRecord>& outfits,
                                                 const std::vector<MountEntryRecord>& mounts,
                                                 const std::vector<FamiliarEntryRecord>& familiars)
{
    callGameEvent("onParseCyclopediaCharacterAppearances", colors, outfits, mounts, familiars);
}

void Game::processCyclopediaCharacterInspection(const CharacterInspectionRecord& inspection)
{
    callGameEvent("onParseCyclopediaCharacterInspection", inspection);
}

// The three leading bytes share a type and are told apart by position only; the name and the
// badges follow them.
void Game::processCyclopediaCharacterGeneralStatsBadge(uint8_t first, uint8_t second, uint8_t third,
                                                       const std::string& name,
                                                       const std::vector<cyclopedia::Badge>& badges)
{
    callGameEvent("onParseCyclopediaCharacterBadges", first, second, third, name, badges);
}

// Offence, defence and misc stats each raise an event of their own. Nothing is kept between them,
// so they may arrive in any order or singly.
void Game::processCyclopediaCharacterOffenceStats(const CharacterOffenceStatsRecord& stats)
{
    callGameEvent("onCyclopediaCharacterOffenceStats", stats);
}

void Game::processCyclopediaCharacterDefenceStats(const CharacterDefenceStatsRecord& stats)
{
    callGameEvent("onCyclopediaCharacterDefenceStats", stats);
}

void Game::processCyclopediaCharacterMiscStats(const CharacterMiscStatsRecord& stats)
{
    callGameEvent("onCyclopediaCharacterMiscStats", stats);
}

void Game::processItemDetail(const ItemDetailRecord& detail) { callGameEvent("onParseItemDetail", detail); }

// Several neighbours share a type: the two worlds, the category and the byte after it, the page
// and the page count. The event repeats the parameter order, so both lists must be changed
// together.
void Game::processHighscore(const std::string& world, const std::string& secondWorld, uint8_t category, uint8_t second,
                            const std::vector<cyclopedia::HighscoreWorld>& worlds,
                            const std::vector<cyclopedia::HighscoreVocation>& vocations, uint16_t page,
                            uint16_t pageCount, const std::vector<cyclopedia::HighscoreEntry>& entries, uint32_t last)
{
    callGameEvent("onProcessHighscores", world, secondWorld, category, second, worlds, vocations, page, pageCount, entries,
                  last);
}
