// The cyclopedia's character message: its first byte names the page, its second says whether the
// server could answer.
#include "client/game/game.h"
#include "client/protocol/cyclopedia/characterpages.h"
#include "client/protocol/cyclopedia/cyclopediawire.h"
#include "client/protocol/protocolgame.h"

using namespace cyclopedia::wire;

namespace {

enum CharacterInfoPage : uint8_t
{
    BasePage = 0,
    GeneralStatsPage = 1,
    CombatStatsPage = 2,
    RecentDeathsPage = 3,
    RecentKillsPage = 4,
    ItemSummaryPage = 6,
    AppearancesPage = 7,
    StoreSummaryPage = 8,
    InspectionPage = 9,
    BadgesPage = 10,
    UnusedListPage = 11,
    OffenceStatsPage = 13,
    DefenceStatsPage = 14,
    MiscStatsPage = 15
};

} // namespace

void ProtocolGame::parseCyclopediaCharacterInfo(const InputMessagePtr& msg)
{
    const uint8_t page = msg->getU8();
    if(msg->getU8() != 0)
        return; // the server has no such page for this character
    switch(page) {
        case BasePage: skipCyclopediaBasePage(msg); break;
        case GeneralStatsPage: cyclopedia::readGeneralStatsPage(*msg); break;
        case CombatStatsPage: cyclopedia::readCombatStatsPage(*msg); break;
        case RecentDeathsPage: cyclopedia::readRecentDeathsPage(*msg); break;
        case RecentKillsPage: cyclopedia::readRecentKillsPage(*msg); break;
        case ItemSummaryPage: cyclopedia::readItemSummaryPage(*msg); break;
        case AppearancesPage: cyclopedia::readAppearancesPage(*msg); break;
        case StoreSummaryPage: cyclopedia::readStoreSummaryPage(*msg); break;
        case InspectionPage: {
            const uint8_t itemCount = msg->getU8();
            g_game.processCyclopediaCharacterInspection(parseInspectionData(msg, itemCount, 0));
            break;
        }
        case BadgesPage: cyclopedia::readBadgesPage(*msg); break;
        case UnusedListPage: cyclopedia::skipUnusedListPage(*msg); break;
        case OffenceStatsPage: cyclopedia::readOffenceStatsPage(*msg); break;
        case DefenceStatsPage: cyclopedia::readDefenceStatsPage(*msg); break;
        case MiscStatsPage: cyclopedia::readMiscStatsPage(*msg); break;
        default: break; // pages that carry nothing more
    }
}

// The character's name, vocation, level and look: the client takes them from elsewhere.
void ProtocolGame::skipCyclopediaBasePage(const InputMessagePtr& msg)
{
    msg->getString();
    msg->getString();
    msg->getU16();
    getOutfit(msg, false);
    msg->getU8();
    if(g_game.getFeature(FourthCoin))
        msg->getU8();
    msg->getString();
}
