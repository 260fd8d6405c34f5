/*
 * Passes the summary's eleven fields to the scripts as separate positional arguments, so
 * reordering them here changes what each handler parameter receives.
 */
#include "client/protocol/cyclopedia/storesummary.h"

#include "client/lua/gameevents.h"

void raiseCyclopediaStoreSummary(const CyclopediaStoreSummary& summary)
{
    callGameEvent("onParseCyclopediaStoreSummary", summary.firstTime, summary.secondTime, summary.namedValues,
                  summary.first, summary.second, summary.firstFlag, summary.third, summary.secondFlag, summary.fourth,
                  summary.ids, summary.entries);
}
