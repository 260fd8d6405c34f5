// The task board: bounty tasks with their upgrades and preferred slots, the weekly tasks and the
// task shop, all under one opcode led by a subtype.
#include <algorithm>

#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/lua/records/taskboardrecords.h"
#include "client/protocol/bestiary/taskboardvalues.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirelists.h"
#include "client/things/thingtypemanager.h"
#include "foundation/text/exception.h"
#include "net/inputmessage.h"

namespace {

enum TaskBoardSubtype : uint8_t
{
    BountyTasks = 0,
    WeeklyTasks = 1,
    TaskShop = 2
};

// The message carries no count for the upgrades, so exactly this many are read.
constexpr int BountyUpgrades = 4;

// Two values mean active; a value not listed here leaves a task neither active nor completed.
enum BountyStatus : uint8_t
{
    BountyActive = 1,
    BountyActiveToo = 2,
    BountyCompleted = 3
};

// A type not listed here, such as 3, is read with the common layout and its value taken as an item
// id.
enum ShopOfferType : uint8_t
{
    OutfitOffer = 1,
    AddonOffer = 2,
    RerollOffer = 4
};
constexpr uint8_t ShopStateBought = 4;

// Takes 14 bytes from the message, the entry size parseBountyTaskData gives to readList; a field
// added here changes that number too.
BountyTaskRecord readBountyTask(InputMessage& msg)
{
    BountyTaskRecord task;
    task.taskIndex = msg.getU8();
    task.raceId = msg.getU16();
    task.totalKills = msg.getU16();
    task.rewardXp = msg.getU32();
    task.rewardPoints = msg.getU8();
    task.currentKills = msg.getU16();
    const uint8_t status = msg.getU8();
    // Rarities above 2 are shown as 2, so a byte of 5 becomes 2.
    task.rarity = std::min<uint8_t>(msg.getU8(), 2);
    // Not sent by the server: each task gets the same reward of 1.
    task.rewardReroll = 1;
    task.isActive = status == BountyActive || status == BountyActiveToo;
    task.isCompleted = status == BountyCompleted;
    return task;
}

// Takes five bytes: level, an unused byte, the active flag and a 16-bit cost. The index is not
// sent; the caller counts it.
NumberTable readBountyUpgrade(InputMessage& msg, uint8_t index)
{
    const uint8_t level = msg.getU8();
    msg.getU8();
    const uint8_t active = msg.getU8();
    const uint16_t cost = msg.getU16();
    // No next value is given at the cap or when the cost is 0. For index 3, whose cap is 180,
    // level 179 with a cost still has one and level 180 has none.
    const bool hasNext = level < taskboard::bountyUpgradeCap(index) && cost != 0;
    // At index 0 and level 26 the current value is 50 * 26 + 200 = 1500 and the next is 25 * 27 +
    // 850 = 1525.
    return {
        {"currentValue", taskboard::bountyUpgradeValue(level, index)},
        {"nextValue", hasNext ? taskboard::bountyUpgradeValue(level + 1, index) : 0},
        {"upgradeCost", cost},
        {"isActiveUpgrade", active},
    };
}

NumberTable readWeeklyKillTask(InputMessage& msg)
{
    const uint16_t raceId = msg.getU16();
    const uint16_t total = msg.getU16();
    const uint16_t current = msg.getU16();
    // A total of 0 never counts as done, otherwise an empty task of 0 out of 0 would show as
    // finished.
    const bool done = total != 0 && current >= total;
    return {{"raceId", raceId}, {"current", current}, {"total", total}, {"state", done ? 1 : 0}};
}

// Takes 14 bytes, two of them skipped; they must still be read to keep the following fields in
// place.
NumberTable readWeeklyDeliveryTask(InputMessage& msg)
{
    const uint8_t slotIndex = msg.getU8();
    const uint16_t itemId = msg.getU16();
    msg.getU8();
    msg.getU8();
    const uint32_t total = msg.getU32();
    const uint32_t current = msg.getU32();
    const uint8_t claimed = msg.getU8();
    // A claimed delivery is done whatever its counts say.
    const bool done = claimed != 0 || (total != 0 && current >= total);
    return {{"slotIndex", slotIndex}, {"itemId", itemId},     {"current", current},
            {"total", total},         {"claimed", claimed}, {"state", done ? 1 : 0}};
}

// The type byte decides the layout. A reroll offer takes 8 bytes in all, the smallest entry; the
// others carry two strings and at least 14 bytes.
TaskShopOfferRecord readShopOffer(InputMessage& msg, uint8_t id)
{
    TaskShopOfferRecord offer;
    offer.id = id;
    offer.offerType = msg.getU8();
    if(offer.offerType == RerollOffer) {
        const uint16_t purchases = msg.getU16();
        const uint32_t price = msg.getU32();
        const uint8_t state = msg.getU8();
        // The count is lowered by one without going below zero: 3 becomes 2, while 0 and 1 both
        // give 0.
        offer.currentPurchases = purchases == 0 ? 0 : purchases - 1;
        offer.price = offer.nextCost = price;
        // A reroll price of 0 also marks the offer as bought, whatever its state.
        offer.bought = state == ShopStateBought || price == 0;
        return offer;
    }
    offer.title = msg.getString();
    offer.description = msg.getString();
    // A look type for outfits and addons, an item id otherwise. It is assigned further down, once
    // the remaining fields are read.
    const uint32_t value = msg.getU32();
    if(offer.offerType == AddonOffer)
        offer.lookAddons = msg.getU8();
    offer.price = msg.getU32();
    offer.bought = msg.getU8() == ShopStateBought;
    if(offer.offerType == OutfitOffer || offer.offerType == AddonOffer)
        offer.lookType = value;
    else
        offer.itemId = value;
    return offer;
}

} // namespace

// Consumes the subtype byte, so each handler starts at its own first field. An unknown subtype
// throws, as its layout and length cannot be known.
void ProtocolGame::parseTaskBoardData(const InputMessagePtr& msg)
{
    const uint8_t subtype = msg->getU8();
    switch(subtype) {
        case BountyTasks: parseBountyTaskData(msg); break;
        case WeeklyTasks: parseWeeklyTaskData(msg); break;
        case TaskShop: parseTaskHuntingShopData(msg); break;
        default: throw stdext::exception("[ProtocolGame::parseTaskBoardData] Unknown subtype {}", subtype);
    }
}

void ProtocolGame::parseBountyTaskData(const InputMessagePtr& msg)
{
    const auto tasks =
        wire::readList<NumberTable>(*msg, msg->getU8(), 14, [&] { return toBountyTaskTable(readBountyTask(*msg)); });

    const uint8_t rerollPoints = msg->getU8();
    const uint8_t claim = msg->getU8();
    const uint8_t difficulty = msg->getU8();
    // The claim byte is inverted: 0 from the server becomes claimDaily 1, and anything else 0.
    const NumberTable board{{"rerollPoints", rerollPoints},
                            {"claimDaily", claim == 0 ? 1 : 0},
                            {"difficulty", taskboard::difficultyOf(difficulty)}};

    std::vector<NumberTable> upgrades;
    for(uint8_t index = 0; index < BountyUpgrades; ++index)
        upgrades.push_back(readBountyUpgrade(*msg, index));

    // Slots are numbered from 1 in the order they arrive, as the counter is raised before use.
    int slot = 0;
    const auto slots = wire::readList<NumberTable>(*msg, msg->getU8(), 5, [&]() -> NumberTable {
        const uint8_t open = msg->getU8();
        const uint16_t preferred = msg->getU16();
        const uint16_t unwanted = msg->getU16();
        return {{"slot", ++slot}, {"locked", open == 0 ? 1 : 0}, {"preferred", preferred}, {"unwanted", unwanted},
                {"price", 0}};
    });

    // The preferred list names every known race: drawn from the message's allowance before any
    // event fires.
    spendMadeEntries(g_things.getRaces().size(), "ProtocolGame::parseBountyTaskData", "entries from the known races");
    // Taken before the first event, because the scripts it runs may end the session; the check
    // between the two events compares against this serial.
    const uint32_t session = g_game.getSessionSerial();
    callGameEvent("onBountyTaskData", board, tasks, upgrades);
    stopIfSessionEnded(session);
    callGameEvent("onBountyPreferredData", slots, 0, taskboard::bountyRaceIds(g_things.getRaces()));
}

void ProtocolGame::parseWeeklyTaskData(const InputMessagePtr& msg)
{
    // Kills of any creature count towards a task of their own, shown as race 0.
    const uint16_t anyTotal = msg->getU16();
    const uint16_t anyCurrent = msg->getU16();
    // Kept apart from the list, since the insertion below can add an entry the server did not
    // count.
    const uint8_t killCount = msg->getU8();
    std::vector<NumberTable> kills =
        wire::readList<NumberTable>(*msg, killCount, 6, [&] { return readWeeklyKillTask(*msg); });
    if(anyTotal != 0 || anyCurrent != 0) {
        const bool done = anyTotal != 0 && anyCurrent >= anyTotal;
        // Put in front of the tasks the server listed, so race 0 comes first.
        kills.insert(kills.begin(), {{"raceId", 0}, {"current", anyCurrent}, {"total", anyTotal}, {"state", done ? 1 : 0}});
    }

    const uint8_t deliveryCount = msg->getU8();
    const auto deliveries =
        wire::readList<NumberTable>(*msg, deliveryCount, 14, [&] { return readWeeklyDeliveryTask(*msg); });

    // Read here to keep the wire order but used only after progressFinished, which helps decide
    // whether the board has tasks.
    const uint8_t difficulty = msg->getU8();
    WeeklyTaskBoardRecord board;
    board.maxExperience = msg->getU32();
    board.maxDeliveryExperience = msg->getU32();
    board.completedKillTasks = msg->getU8();
    board.completedDeliveryTasks = msg->getU8();
    const uint8_t progressFinished = msg->getU8();
    const uint8_t unlockedDifficulty = msg->getU8();
    const uint32_t endTime = msg->getU32();
    const uint8_t extra = msg->getU8();
    board.pointsEarned = msg->getU32();
    board.soulsealsEarned = msg->getU32();

    // A board with nothing on it has no difficulty yet.
    const bool hasTasks = anyTotal != 0 || anyCurrent != 0 || killCount != 0 || deliveryCount != 0 || progressFinished != 0;
    // 0 lies outside the 1 to 4 that difficultyOf returns, so it cannot be mistaken for a real
    // difficulty.
    board.difficulty = hasTasks ? taskboard::difficultyOf(difficulty) : 0;
    const LocalPlayerPtr& player = g_game.getLocalPlayer();
    board.currentPlayerLevel = player ? player->getLevel() : 0;
    // A started day counts whole: with 86401 seconds left the result is 2.
    board.remainingDays = taskboard::remainingDays(endTime, m_wallSeconds());
    board.extraSlot = extra != 0;
    board.totalTaskSlots = board.extraSlot ? 9 : 6;

    // The next two values are not fields set on the record, so they are put in the table after the
    // conversion.
    NumberTable table = toWeeklyTaskBoardTable(board);
    table["unlockedDifficulty"] = taskboard::difficultyOf(unlockedDifficulty);
    table["weeklyProgressFinished"] = progressFinished;
    callGameEvent("onWeeklyTaskData", table, kills, deliveries);
}

void ProtocolGame::parseTaskHuntingShopData(const InputMessagePtr& msg)
{
    // The offers carry no id of their own: each gets its position in the message, starting at 0.
    uint8_t id = 0;
    const auto offers = wire::readList<TextTable>(*msg, msg->getU8(), 8,
                                                  [&] { return toTaskShopOfferTable(readShopOffer(*msg, id++)); });
    callGameEvent("onTaskHuntingShopData", offers);
}
