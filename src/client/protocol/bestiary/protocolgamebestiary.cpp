// The bestiary: its classes, the races of one class, one race's page and the charms.
#include "client/game/game.h"
#include "client/lua/records/bestiaryrecords.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirelists.h"
#include "net/inputmessage.h"

namespace {

// From this version races carry the animus mastery.
constexpr uint16_t AnimusMasteryVersion = 1340;
// From this version charms have tiers, slots and a reset price instead of points, and race ids
// are 32-bit.
constexpr uint16_t CharmTiersVersion = 1410;

BestiaryLootRecord readLoot(InputMessage& msg)
{
    // The fields up to the special event take four bytes, the smallest loot entry that
    // parseBestiaryMonsterData announces to wire::readList.
    BestiaryLootRecord loot;
    loot.itemId = msg.getU16();
    loot.difficulty = msg.getU8();
    loot.specialEvent = msg.getU8();
    // An unknown item is sent without name and amount.
    if(loot.itemId != 0) {
        loot.name = msg.getString();
        loot.amount = msg.getU8();
    }
    return loot;
}

void readMonsterStats(InputMessage& msg, BestiaryMonsterRecord& monster)
{
    // The calls follow the order on the wire, so none may be moved or dropped.
    monster.charmValue = msg.getU16();
    monster.attackMode = msg.getU8();
    // Read and thrown away to bring the next read to the health value.
    msg.getU8();
    monster.maxHealth = msg.getU32();
    monster.experience = msg.getU32();
    monster.speed = msg.getU16();
    monster.armor = msg.getU16();
    monster.mitigation = msg.getDouble();
}

void readMonsterCombat(InputMessage& msg, BestiaryMonsterRecord& monster)
{
    const uint8_t count = msg.getU8();
    for(uint8_t i = 0; i < count; ++i) {
        const uint8_t element = msg.getU8();
        monster.combat[element] = msg.getU16(); // a repeated element keeps the later value
    }
    // The number only tells whether a location string follows; with zero the record keeps its
    // default location.
    if(msg.getU16() != 0)
        monster.location = msg.getString();
}

CharmRecord readTieredCharm(InputMessage& msg)
{
    // This form has no byte for the assignment: an unlocked charm always brings a race id and a
    // removal cost. A locked one therefore takes 3 bytes, an unlocked one 3 + 2 + 4 = 9.
    CharmRecord charm;
    charm.id = msg.getU8();
    charm.tier = msg.getU8();
    charm.unlocked = msg.getU8() == 1;
    if(charm.unlocked) {
        charm.assignedStatus = true;
        charm.raceId = msg.getU16();
        charm.removeRuneCost = msg.getU32();
    }
    return charm;
}

CharmRecord readPricedCharm(InputMessage& msg)
{
    CharmRecord charm;
    charm.id = msg.getU8();
    charm.name = msg.getString();
    charm.description = msg.getString();
    msg.getU8();
    charm.unlockPrice = msg.getU16();
    charm.unlocked = msg.getU8() == 1;
    // This form sends no tier, so one is derived to let both charm forms fill the same field.
    charm.tier = charm.unlocked ? 1 : 0;
    const uint8_t assigned = msg.getU8(); // dropped for a locked charm
    // The race id and cost are read only when both conditions hold; a locked charm ends at the
    // assigned byte even if that is not zero.
    if(charm.unlocked && assigned != 0) {
        charm.assignedStatus = true;
        charm.raceId = msg.getU16();
        charm.removeRuneCost = msg.getU32();
    }
    return charm;
}

} // namespace

void ProtocolGame::parseBestiaryRaces(const InputMessagePtr& msg)
{
    uint8_t position = 0; // kept to 8 bits: it starts again after 256 classes
    const auto races = wire::readList<BestiaryRaceRecord>(*msg, msg->getU16(), 6, [&] {
        BestiaryRaceRecord race;
        // The message carries no class number, so the place in the list serves as one: the first
        // class is 0, the second 1.
        race.race = position++;
        race.bestClass = msg->getString();
        race.count = msg->getU16();
        race.unlockedCount = msg->getU16();
        return race;
    });
    g_game.processParseBestiaryRaces(races);
}

void ProtocolGame::parseBestiaryOverview(const InputMessagePtr& msg)
{
    // An entry's length varies with its level and the client version: 3 bytes at level 0 without
    // mastery, 4 at a higher level, and two more in either case with mastery. Testing the wrong
    // condition would shift the entries after it.
    const std::string className = msg->getString();
    const bool withMastery = g_game.getClientVersion() >= AnimusMasteryVersion;
    const auto entries = wire::readList<BestiaryOverviewEntryRecord>(*msg, msg->getU16(), 3, [&] {
        BestiaryOverviewEntryRecord entry;
        entry.id = msg->getU16();
        entry.currentLevel = msg->getU8();
        if(entry.currentLevel != 0)
            entry.occurrence = msg->getU8();
        if(withMastery)
            entry.creatureAnimusMasteryBonus = msg->getU16();
        return entry;
    });
    // The overall bonus comes after the list, so it can be read only once the entries are done;
    // older versions report 0.
    const uint16_t bonus = withMastery ? msg->getU16() : 0;
    g_game.processParseBestiaryOverview(className, entries, bonus);
}

void ProtocolGame::parseBestiaryMonsterData(const InputMessagePtr& msg)
{
    // Two things decide what is read: the client version and the race's knowledge level. The
    // stages add up, so a race at level 3 brings both stats and combat, while at level 1 the
    // message ends with the loot.
    const uint16_t version = g_game.getClientVersion();
    BestiaryMonsterRecord monster;
    monster.id = msg->getU16();
    monster.className = msg->getString();
    monster.currentLevel = msg->getU8();
    if(version >= AnimusMasteryVersion) {
        monster.animusMasteryBonus = msg->getU16();
        monster.animusMasteryPoints = msg->getU16();
    }
    monster.killCounter = msg->getU32();
    monster.thirdDifficulty = msg->getU16();
    monster.secondUnlock = msg->getU16();
    monster.lastProgressKillCount = msg->getU16();
    monster.difficulty = msg->getU8();
    monster.occurrence = msg->getU8();
    monster.loot = wire::readList<BestiaryLootRecord>(*msg, msg->getU8(), 4, [&] { return readLoot(*msg); });
    // Each knowledge stage shows more of the race.
    if(monster.currentLevel > 1)
        readMonsterStats(*msg, monster);
    if(monster.currentLevel > 2)
        readMonsterCombat(*msg, monster);
    // The older form ends with charm data that is not kept: a non-zero first byte is followed by
    // five more bytes, a zero one by a single byte.
    if(version < CharmTiersVersion && monster.currentLevel > 3) {
        if(msg->getU8() != 0) {
            msg->getU8();
            msg->getU32();
        } else {
            msg->getU8();
        }
    }
    g_game.processUpdateBestiaryMonsterData(monster);
}

void ProtocolGame::parseBestiaryCharmsData(const InputMessagePtr& msg)
{
    const bool tiered = g_game.getClientVersion() >= CharmTiersVersion;
    BestiaryCharmsRecord charms;
    if(tiered)
        charms.resetAllCharmsCost = msg->getU64();
    else
        charms.points = msg->getU32();
    charms.charms = wire::readList<CharmRecord>(*msg, msg->getU8(), 3,
                                                [&] { return tiered ? readTieredCharm(*msg) : readPricedCharm(*msg); });
    // Sent in both forms ahead of the finished races, so it is read either way and kept only in
    // the tiered one.
    const uint8_t slots = msg->getU8();
    if(tiered)
        charms.availableCharmSlots = slots;
    // Newer servers send 32-bit race ids; the list keeps them to 16 bits.
    charms.finishedMonsters = wire::readList<uint16_t>(*msg, msg->getU16(), tiered ? 4 : 2, [&] {
        // The upper half of a 32-bit id is cut off: 70000 would become 70000 - 65536 = 4464.
        return static_cast<uint16_t>(tiered ? msg->getU32() : msg->getU16());
    });
    g_game.processUpdateBestiaryCharmsData(charms);
}
