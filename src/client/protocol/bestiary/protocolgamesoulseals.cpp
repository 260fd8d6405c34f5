// The soulseal list: every monster race with a category, marked done when the server names it.
#include <algorithm>
#include <set>

#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/lua/records/bestiaryrecords.h"
#include "client/protocol/bestiary/huntingfeatures.h"
#include "client/protocol/protocolgame.h"
#include "client/things/thingtypemanager.h"
#include "net/inputmessage.h"

namespace {

SoulsealRecord soulsealOf(const RaceType& race, uint32_t raceId)
{
    SoulsealRecord soulseal;
    soulseal.raceId = static_cast<uint16_t>(raceId);
    soulseal.name = race.name.empty() ? std::to_string(raceId) : race.name;
    if(race.hasCategory) {
        soulseal.category = static_cast<uint8_t>(std::min<uint32_t>(race.category, 255));
        soulseal.soulsealPoints = static_cast<uint16_t>(std::min<uint64_t>(uint64_t(race.category) * 10 + 10, 65535));
    }
    soulseal.outfit = race.outfit;
    return soulseal;
}

// The older message: counts of kills and groups this client does not show.
void skipOlderSoulseals(InputMessage& msg)
{
    const uint16_t count = msg.getU16();
    for(uint16_t i = 0; i < count; ++i) {
        msg.getU16();
        msg.getU8();
    }
    const uint8_t groups = msg.getU8();
    for(uint8_t i = 0; i < groups; ++i) {
        msg.getU8();
        msg.getU8();
        for(int j = 0; j < 4; ++j)
            msg.getU16();
    }
}

} // namespace

void ProtocolGame::parseSoulsealsData(const InputMessagePtr& msg)
{
    if(!g_game.getFeature(hunting::Soulseals)) {
        skipOlderSoulseals(*msg);
        return;
    }
    // Three bytes list every known race: the list is drawn from the message's allowance.
    spendMadeEntries(g_things.getRaces().size(), "ProtocolGame::parseSoulsealsData", "entries from the known races");
    std::set<uint16_t> done;
    const uint16_t count = msg->getU16();
    for(uint16_t i = 0; i < count; ++i) {
        const uint16_t raceId = msg->getU16();
        if(raceId != 0)
            done.insert(raceId);
    }

    std::vector<SoulsealRecord> soulseals;
    for(const RaceType& race : g_things.getRaces()) {
        if(!race.hasCategory || race.boss || race.raceId < 1 || race.raceId > 65535)
            continue;
        SoulsealRecord soulseal = soulsealOf(race, race.raceId);
        soulseal.done = done.erase(soulseal.raceId) != 0 ? 1 : 0;
        soulseals.push_back(std::move(soulseal));
    }
    // Races the static data does not list (or not as a monster with a category) come last, in
    // ascending id order.
    for(const uint16_t raceId : done) {
        SoulsealRecord soulseal = soulsealOf(g_things.getRaceData(raceId), raceId);
        soulseal.done = 1;
        soulseals.push_back(std::move(soulseal));
    }
    callGameEvent("onSoulsealsData", soulseals);
}
