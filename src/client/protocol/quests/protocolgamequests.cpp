// The quest log, the missions of one quest and the quest tracker.
#include <string>
#include <tuple>

#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirelists.h"
#include "net/inputmessage.h"

namespace {

// From this version missions carry their id.
constexpr uint16_t MissionIdsVersion = 1200;
// From this version the tracker carries a second number and a leading text.
constexpr uint16_t TrackerDetailsVersion = 1410;
// The tracker's kinds: one mission changed, or the whole tracked list.
constexpr uint8_t TrackerUpdate = 0, TrackerList = 1;
// The smallest entries: a quest (id, name length, flag), a mission (two text lengths), a
// tracked mission (id and three text lengths).
constexpr std::size_t MinQuestSize = 2 + 2 + 1;
constexpr std::size_t MinMissionSize = 2 + 2;
constexpr std::size_t MinTrackedSize = 2 + 3 * 2;

bool withTrackerDetails() { return g_game.getClientVersion() >= TrackerDetailsVersion; }

} // namespace

void ProtocolGame::parseQuestLog(const InputMessagePtr& msg)
{
    using Quest = std::tuple<uint16_t, std::string, bool>;
    const auto quests = wire::readList<Quest>(*msg, msg->getU16(), MinQuestSize, [&msg] {
        const uint16_t id = msg->getU16();
        std::string name = msg->getString();
        return Quest{id, std::move(name), msg->getU8() != 0};
    });
    g_game.processQuestLog(quests);
}

void ProtocolGame::parseQuestLine(const InputMessagePtr& msg)
{
    const uint16_t questId = msg->getU16();
    const bool withIds = g_game.getClientVersion() >= MissionIdsVersion;
    using Mission = std::tuple<std::string, std::string, uint16_t>;
    const auto missions = wire::readList<Mission>(*msg, msg->getU8(), MinMissionSize + (withIds ? 2 : 0), [&] {
        const uint16_t id = withIds ? msg->getU16() : 0;
        std::string name = msg->getString();
        return Mission{std::move(name), msg->getString(), id};
    });
    g_game.processQuestLine(questId, missions);
}

void ProtocolGame::parseQuestTracker(const InputMessagePtr& msg)
{
    const uint8_t kind = msg->getU8();
    if(kind == TrackerUpdate) {
        const uint16_t leading = withTrackerDetails() ? msg->getU16() : 0;
        const uint16_t missionId = msg->getU16();
        const std::string text = withTrackerDetails() ? msg->getString() : std::string();
        const std::string name = msg->getString();
        const std::string description = msg->getString();
        callGameEvent("onUpdateQuestTracker", leading, missionId, text, name, description);
    } else if(kind == TrackerList) {
        const uint8_t remainingSlots = msg->getU8();
        using Tracked = std::tuple<uint16_t, uint16_t, std::string, std::string, std::string>;
        const std::size_t minSize = MinTrackedSize + (withTrackerDetails() ? 2 : 0);
        const auto missions = wire::readList<Tracked>(*msg, msg->getU8(), minSize, [&msg] {
            const uint16_t missionId = msg->getU16();
            const uint16_t second = withTrackerDetails() ? msg->getU16() : 0;
            std::string first = msg->getString();
            std::string middle = msg->getString();
            return Tracked{second, missionId, std::move(first), std::move(middle), msg->getString()};
        });
        callGameEvent("onQuestTracker", remainingSlots, missions);
    }
}
