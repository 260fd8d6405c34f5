// The forge: its prices and rules, its window, the results of its actions and its history;
// and the trappers that older versions send under the forge window's opcode.
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/lua/records/forgerecords.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirelists.h"
#include "foundation/log/logger.h"
#include "net/inputmessage.h"

namespace {

constexpr auto ForgeConvergence = Krv::GameFeature(119);
constexpr auto ForgeRules = Krv::GameFeature(93);
// From this version the dust limits are 16 bits wide.
constexpr uint16_t WideDustVersion = 1316;
// The rule bytes servers without the full rules send all the same: 13, 2 more with
// convergence, 2 fewer with narrow dust limits.
constexpr int RuleBytes = 13, ConvergenceRuleBytes = 2, NarrowDustSaving = 2;
// Result actions: 1 is a transfer, which names no bonus.
constexpr uint8_t TransferAction = 1;
// Bonus 2 is followed by a core count, and 4 to 8 by an item id and tier; other bonuses carry
// nothing more.
constexpr uint8_t CoreBonus = 2, FirstItemBonus = 4, LastItemBonus = 8;
constexpr uint8_t MaxTrappers = 8;
// The least bytes of the lists' entries.
constexpr std::size_t ClassSize = 2, TierPriceSize = 1 + 8, GradeSize = 2, ForgeItemSize = 2 + 1 + 2;
// A group can be just its count byte and a transfer just its two 16-bit counts, so these minimums
// must allow for empty inner lists.
constexpr std::size_t FusionItemSize = 1 + ForgeItemSize, GroupSize = 1, TransferSize = 2 + 2, ReceiverSize = 2 + 2;
constexpr std::size_t HistoryEntrySize = 4 + 1 + 2 + 1, TrapperSize = 4;

std::vector<ForgeTierPrice> readTierPrices(InputMessage& msg, uint32_t count)
{
    return wire::readList<ForgeTierPrice>(msg, count, TierPriceSize, [&msg] {
        const uint8_t tier = msg.getU8();
        return ForgeTierPrice{tier, msg.getU64()};
    });
}

// Reads the five bytes that fusion items, convergence groups and transfer donors share; receivers
// lack the tier and are read apart.
ForgeItem readForgeItem(InputMessage& msg)
{
    ForgeItem item;
    item.id = msg.getU16();
    item.tier = msg.getU8();
    item.count = msg.getU16();
    return item;
}

std::vector<ForgeItem> readForgeItems(InputMessage& msg, uint32_t count)
{
    return wire::readList<ForgeItem>(msg, count, ForgeItemSize, [&msg] { return readForgeItem(msg); });
}

// Donors with their tiers, receivers without (tier 0).
std::vector<ForgeTransfer> readTransfers(InputMessage& msg)
{
    return wire::readList<ForgeTransfer>(msg, msg.getU8(), TransferSize, [&msg] {
        ForgeTransfer transfer;
        transfer.donors = readForgeItems(msg, msg.getU16());
        // A receiver is 4 bytes with no tier, so readForgeItem would take the low or high half of
        // its count for one.
        transfer.receivers = wire::readList<ForgeItem>(msg, msg.getU16(), ReceiverSize, [&msg] {
            ForgeItem receiver;
            receiver.id = msg.getU16();
            receiver.count = msg.getU16();
            return receiver;
        });
        return transfer;
    });
}

// Used for both dust limits, so versions before WideDustVersion send two bytes fewer in all, which
// is what NarrowDustSaving takes off in skipForgeRules.
uint16_t readDustLimit(InputMessage& msg)
{
    return g_game.getClientVersion() >= WideDustVersion ? msg.getU16() : msg.getU8();
}

// The reads follow the order on the wire. data.hasConvergence must already be set, because it
// decides whether the convergence prices and dust costs are read at all.
void readForgeRules(InputMessage& msg, ForgeData& data)
{
    data.fusionGrades = wire::readList<ForgeGrade>(msg, msg.getU8(), GradeSize, [&msg] {
        const uint8_t tier = msg.getU8();
        return ForgeGrade{tier, msg.getU8()};
    });
    if(data.hasConvergence) {
        data.convergenceFusionPrices = readTierPrices(msg, msg.getU8());
        data.convergenceTransferPrices = readTierPrices(msg, msg.getU8());
    }
    data.dustPercent = msg.getU8();
    data.dustToSliver = msg.getU8();
    data.sliverToCore = msg.getU8();
    data.dustPercentUpgrade = msg.getU8();
    data.maxDustLevel = readDustLimit(msg);
    data.maxDustCap = readDustLimit(msg);
    data.normalDustFusion = msg.getU8();
    if(data.hasConvergence)
        data.convergenceDustFusion = msg.getU8();
    data.normalDustTransfer = msg.getU8();
    if(data.hasConvergence)
        data.convergenceDustTransfer = msg.getU8();
    data.fusionChanceBase = msg.getU8();
    data.fusionChanceImproved = msg.getU8();
    data.fusionReduceTierLoss = msg.getU8();
}

// Skips only the single values: the grade list and the convergence price lists are not part of
// this shorter form. With convergence and narrow dust limits that is 13 + 2 - 2 = 13 bytes,
// without convergence 11. A change to the single values in readForgeRules must be matched in these
// counts.
void skipForgeRules(InputMessage& msg, bool hasConvergence)
{
    int count = RuleBytes + (hasConvergence ? ConvergenceRuleBytes : 0);
    if(g_game.getClientVersion() < WideDustVersion)
        count -= NarrowDustSaving;
    wire::skip(msg, count);
}

} // namespace

// Reads the prices by class and tier, then either reads or skips the rules. Both branches must end
// at the same place in the message, just after the last rule byte.
void ProtocolGame::parseItemClasses(const InputMessagePtr& msg)
{
    ForgeData data;
    data.classPrices = wire::readList<ForgeClassPrice>(*msg, msg->getU8(), ClassSize, [&] {
        ForgeClassPrice price;
        price.classId = msg->getU8();
        price.tiers = readTierPrices(*msg, msg->getU8());
        return price;
    });
    // Set before the rules are read, since readForgeRules chooses its fields by it.
    data.hasConvergence = g_game.getFeature(ForgeConvergence);
    if(g_game.getFeature(ForgeRules))
        readForgeRules(*msg, data);
    else
        skipForgeRules(*msg, data.hasConvergence);
    // Goes out even when the rules were skipped; then only the class prices and the convergence
    // flag have been filled in.
    callGameEvent("forgeData", data);
}

void ProtocolGame::parseForgeResult(const InputMessagePtr& msg)
{
    ForgeResult result;
    result.actionType = msg->getU8();
    result.convergence = msg->getU8() == 1;
    result.success = msg->getU8() == 1;
    result.leftItemId = msg->getU16();
    result.leftTier = msg->getU8();
    result.rightItemId = msg->getU16();
    result.rightTier = msg->getU8();
    // A transfer still sends a byte where the bonus would be. It is read and dropped, so the
    // result's bonus keeps its initial value.
    if(result.actionType == TransferAction) {
        msg->getU8();
    } else {
        result.bonus = msg->getU8();
        if(result.bonus == CoreBonus) {
            result.coreCount = msg->getU8();
        } else if(result.bonus >= FirstItemBonus && result.bonus <= LastItemBonus) {
            // The item and tier that come with the bonus replace the left ones read above, so the
            // scripts see only the later pair.
            result.leftItemId = msg->getU16();
            result.leftTier = msg->getU8();
        }
    }
    callGameEvent("forgeResultData", result);
}

void ProtocolGame::parseOpenForge(const InputMessagePtr& msg)
{
    ForgeOpenData data;
    data.fusionItems = wire::readList<ForgeItem>(*msg, msg->getU16(), FusionItemSize, [&] {
        // Each fusion entry starts with a byte that is dropped, which is why FusionItemSize is one
        // more than ForgeItemSize.
        msg->getU8();
        return readForgeItem(*msg);
    });
    // A list of lists: a 16-bit number of groups, each with its own 8-bit number of items.
    data.convergenceFusion = wire::readList<std::vector<ForgeItem>>(*msg, msg->getU16(), GroupSize,
                                                                    [&] { return readForgeItems(*msg, msg->getU8()); });
    // Both transfer lists have the same layout and differ only by position: the normal ones come
    // first, then the convergence ones.
    data.transfers = readTransfers(*msg);
    data.convergenceTransfers = readTransfers(*msg);
    // This level is 16 bits in every version, unlike the limits that readDustLimit reads.
    data.dustLevel = msg->getU16();
    callGameEvent("onOpenForge", data);
}

void ProtocolGame::parseBrowseForgeHistory(const InputMessagePtr& msg)
{
    const uint16_t first = msg->getU16();
    const uint16_t second = msg->getU16();
    const uint8_t count = msg->getU8();
    const std::vector<ForgeHistoryEntry> entries = wire::readList<ForgeHistoryEntry>(*msg, count, HistoryEntrySize, [&] {
        ForgeHistoryEntry entry;
        entry.createdAt = msg->getU32();
        entry.actionType = msg->getU8();
        entry.description = msg->getString();
        entry.bonus = msg->getU8();
        return entry;
    });
    // The count goes to the scripts beside the entries, after the two 16-bit values that open the
    // message.
    callGameEvent("onBrowseForgeHistory", first, second, count, entries);
}

void ProtocolGame::parseTrappers(const InputMessagePtr& msg)
{
    const uint8_t count = msg->getU8();
    // Too many trappers are only logged; the loop below still reads every id, so that the message
    // is consumed to its end.
    if(count > MaxTrappers)
        g_logger.traceError("ProtocolGame::parseTrappers: too many trappers");
    wire::checkedCount(*msg, count, TrapperSize);
    for(uint8_t i = 0; i < count; ++i) {
        const uint32_t creatureId = msg->getU32();
        // The creature is looked up only for the log line; nothing is stored and no event is
        // raised.
        if(!g_map.getCreatureById(creatureId))
            g_logger.traceDebug("ProtocolGame::parseTrappers: could not get creature with id {}", creatureId);
    }
}
