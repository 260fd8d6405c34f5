// The bosstiary: the list of bosses with kills, the boss slots and the bosses' cooldowns.
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/lua/records/bestiaryrecords.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirelists.h"
#include "net/inputmessage.h"

namespace {

// From this version each boss of the list says whether the tracker follows it.
constexpr uint16_t BossTrackerVersion = 1320;

// A slot carries its boss's data only when it is open and holds a boss.
BosstiarySlot readSlot(InputMessage& msg)
{
    // A closed or empty slot still sends its flag and boss id, 5 bytes in all, and returns with
    // data unset, so whoever receives the slot can tell it from a filled one. A filled slot has 14
    // bytes more.
    BosstiarySlot slot;
    slot.unlocked = msg.getU8() != 0;
    slot.bossId = msg.getU32();
    if(!slot.unlocked || slot.bossId == 0)
        return slot;
    BosstiarySlotRecord& data = slot.data.emplace();
    data.bossRace = msg.getU8();
    data.killCount = msg.getU32();
    data.lootBonus = msg.getU16();
    data.killBonus = msg.getU8();
    data.bossRaceRepeat = msg.getU8();
    data.removePrice = msg.getU32();
    data.inactive = msg.getU8();
    return slot;
}

} // namespace

void ProtocolGame::parseBosstiaryInfo(const InputMessagePtr& msg)
{
    // An entry has 4 + 1 + 4 + 1 = 10 bytes, the smallest size given below, and an eleventh when
    // the tracker byte is sent. The byte after the kills is dropped but has to be read in either
    // case.
    const bool withTracker = g_game.getClientVersion() >= BossTrackerVersion;
    const auto bosses = wire::readList<BosstiaryEntryRecord>(*msg, msg->getU16(), 10, [&] {
        BosstiaryEntryRecord boss;
        boss.raceId = msg->getU32();
        boss.category = msg->getU8();
        boss.kills = msg->getU32();
        msg->getU8();
        if(withTracker)
            boss.trackerActive = msg->getU8();
        return boss;
    });
    g_game.processBosstiaryInfo(bosses);
}

void ProtocolGame::parseBosstiarySlots(const InputMessagePtr& msg)
{
    // The three slots follow one another with no length of their own, so each readSlot call must
    // use up exactly its slot for the next to start in the right place.
    BosstiarySlotsRecord slots;
    slots.playerPoints = msg->getU32();
    slots.totalPointsNextBonus = msg->getU32();
    slots.currentBonus = msg->getU16();
    slots.nextBonus = msg->getU16();
    slots.slotOne = readSlot(*msg);
    slots.slotTwo = readSlot(*msg);
    slots.todaySlot = readSlot(*msg);
    slots.bossesUnlocked = msg->getU8() != 0;
    // The list, its count included, is sent only when the flag is set; otherwise unlockedBosses
    // stays at its default.
    if(slots.bossesUnlocked) {
        slots.unlockedBosses = wire::readList<BosstiaryUnlockedBossRecord>(*msg, msg->getU16(), 5, [&] {
            BosstiaryUnlockedBossRecord boss;
            boss.bossId = msg->getU32();
            boss.bossRace = msg->getU8();
            return boss;
        });
    }
    g_game.processBosstiarySlots(slots);
}

void ProtocolGame::parseBossCooldown(const InputMessagePtr& msg)
{
    // Each entry is a 4-byte race id and an 8-byte time. The finished list goes straight to the
    // scripts as an event, without passing through g_game.
    const auto cooldowns = wire::readList<BossCooldownRecord>(*msg, msg->getU16(), 12, [&] {
        BossCooldownRecord cooldown;
        cooldown.bossRaceId = msg->getU32();
        cooldown.cooldownTime = msg->getU64();
        return cooldown;
    });
    callGameEvent("onBossCooldown", cooldowns);
}
