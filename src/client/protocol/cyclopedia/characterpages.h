#pragma once

// The pages of the cyclopedia's character message that need nothing but the wire: each reads its
// page whole, then hands it to the game.
#include "net/inputmessage.h"

namespace cyclopedia {

void readGeneralStatsPage(InputMessage& msg);
void readCombatStatsPage(InputMessage& msg);
void readOffenceStatsPage(InputMessage& msg);
void readDefenceStatsPage(InputMessage& msg);
void readMiscStatsPage(InputMessage& msg);
void readRecentDeathsPage(InputMessage& msg);
void readRecentKillsPage(InputMessage& msg);
void readItemSummaryPage(InputMessage& msg);
void readAppearancesPage(InputMessage& msg);
void readStoreSummaryPage(InputMessage& msg);
void readBadgesPage(InputMessage& msg);
// A page this client has no use for.
void skipUnusedListPage(InputMessage& msg);

} // namespace cyclopedia
