// The destiny wheel's window: the points in its 36 slots, scrolls, gems and upgrades. The reader
// narrates what it reads at debug level and takes a message shorter or longer than it expects.
#include <array>
#include <map>
#include <string>

#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/lua/records/wheelrecords.h"
#include "client/protocol/bestiary/huntingfeatures.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirelists.h"
#include "foundation/log/logger.h"
#include "net/inputmessage.h"

namespace {

// The message gives no slot count, so exactly this many 16-bit values are read.
constexpr int WheelSlots = 36;
// From this protocol version a scroll may carry extra points, and the window ends with the
// points earned from achievements.
constexpr uint16_t ScrollPointsProtocolVersion = 1500;
// The achievement byte is read from this version on if the message still has bytes.
constexpr uint16_t AchievementPointsProtocolVersion = 1510;
// With this feature one more byte may stand between the scrolls and the gems.
constexpr auto MonkQuest = Krv::GameFeature(130);
constexpr const char* Tag = "[WheelOfDestiny]";

using Upgrades = std::map<uint8_t, uint8_t>;

// Filled by readWheel. When the window may not be viewed it stays as built here, and the zeros and
// empty lists go to the event.
struct WheelWindow
{
    uint8_t changeState{0};
    uint8_t vocationId{0};
    uint16_t points{0};
    uint16_t extraPoints{0};
    std::vector<uint16_t> investedPoints;
    std::vector<uint16_t> scrollIds;
    std::vector<uint16_t> activeGems;
    std::vector<WheelGemRecord> revealedGems;
    Upgrades basicUpgrades;
    Upgrades supremeUpgrades;
};

// Guards the optional single bytes, so a message that ends before one of them is still accepted.
bool bytesRemain(const InputMessage& msg) { return msg.getUnreadSize() > 0; }

void readScrolls(InputMessage& msg, WheelWindow& wheel)
{
    const uint16_t count = msg.getU16();
    g_logger.debugFormatted("{} scrollCount={}", Tag, count);
    const bool withPoints = g_game.getProtocolVersion() >= ScrollPointsProtocolVersion;
    uint16_t index = 0;
    // The entry size of 2 covers the id alone, because the extra points byte may be absent.
    wheel.scrollIds = wire::readList<uint16_t>(msg, count, 2, [&] {
        const uint16_t id = msg.getU16();
        // Goes to the debug log alone; the list keeps just the id. The byte still has to be
        // consumed, or the next id would start one byte early.
        const uint8_t extraPoints = withPoints && bytesRemain(msg) ? msg.getU8() : 0;
        g_logger.debugFormatted("  [Scroll {}] id={} extraPoints={}", index++, id, extraPoints);
        return id;
    });
}

// Active gems come first with an 8-bit count and two bytes each, then the revealed gems with a
// 16-bit count and entries of varying size.
void readGems(InputMessage& msg, WheelWindow& wheel)
{
    const uint8_t activeCount = msg.getU8();
    g_logger.debugFormatted("{} activeGemCount={}", Tag, activeCount);
    for(uint8_t i = 0; i < activeCount; ++i) {
        wheel.activeGems.push_back(msg.getU16());
        g_logger.debugFormatted("  [ActiveGem {}] index={}", i, wheel.activeGems.back());
    }
    const uint16_t revealedCount = msg.getU16();
    g_logger.debugFormatted("{} revealedGemCount={}", Tag, revealedCount);
    // The size of a type 0 gem: a 16-bit id and four single bytes. Type 1 takes 7 bytes, type 2
    // and above take 8.
    constexpr std::size_t SmallestGem = 6;
    uint16_t index = 0;
    wheel.revealedGems = wire::readList<WheelGemRecord>(msg, revealedCount, SmallestGem, [&] {
        WheelGemRecord gem;
        gem.gemId = msg.getU16();
        gem.locked = msg.getU8();
        gem.domain = msg.getU8();
        gem.type = msg.getU8();
        gem.lesserBonus = msg.getU8();
        // Higher gem types carry more bonuses.
        if(gem.type != 0)
            gem.regularBonus = msg.getU8();
        // The type decides how many bytes belong to this gem, so these conditions must match what
        // the server sends or each later field shifts. A bonus that is not sent keeps the record's
        // default.
        if(gem.type >= 2)
            gem.supremeBonus = msg.getU8();
        g_logger.debugFormatted("  [RevealedGem {:02}] id={} locked={} domain={} type={} lesser={} regular={} supreme={}",
                                index++, gem.gemId, gem.locked, gem.domain, gem.type, gem.lesserBonus, gem.regularBonus,
                                gem.supremeBonus);
        return gem;
    });
}

// Reads a count and that many pairs of position and value. Both upgrade lists share this layout;
// the two text arguments only label the log lines.
void readUpgrades(InputMessage& msg, Upgrades& upgrades, const char* countText, const char* entryName)
{
    const uint8_t count = msg.getU8();
    g_logger.debugFormatted("{} {} count={}", Tag, countText, count);
    for(uint8_t i = 0; i < count; ++i) {
        const uint8_t position = msg.getU8();
        const uint8_t value = msg.getU8();
        upgrades[position] = value; // a repeated position keeps the later value
        g_logger.debugFormatted("  [{} {}] pos={} val={}", entryName, i, position, value);
    }
}

// What a newer server sends beyond the known fields is read and shown, not failed.
void dropSurplus(InputMessage& msg)
{
    // Taken once before the loop, since the unread size shrinks with each byte read.
    const int surplus = msg.getUnreadSize();
    if(surplus <= 0)
        return;
    std::string hex;
    // Each byte becomes two hex digits and a space: 20 surplus bytes make 60 characters, and a
    // byte of 10 is written as 0a.
    hex.reserve(static_cast<std::size_t>(surplus) * 3);
    for(int i = 0; i < surplus; ++i)
        hex += fmt::format("{:02x} ", msg.getU8());
    g_logger.warningFormatted("{} Restaram {} bytes após parseOpenWheelWindow (descartados).", Tag, surplus);
    g_logger.warningFormatted("{} Bytes extras (hex): {}", Tag, hex);
}

// The fields have no tags, so the order of the reads is the format: points, slots, scrolls, the
// optional fields, gems, then the basic and supreme upgrades. Moving one misreads what follows.
WheelWindow readWheel(InputMessage& msg)
{
    WheelWindow wheel;
    wheel.changeState = msg.getU8();
    wheel.vocationId = msg.getU8();
    g_logger.debugFormatted("{} changeState={} vocationId={}", Tag, wheel.changeState, wheel.vocationId);
    wheel.points = msg.getU16();
    wheel.extraPoints = msg.getU16();
    g_logger.debugFormatted("{} points={} extraPoints={}", Tag, wheel.points, wheel.extraPoints);
    g_logger.debugFormatted("{} pointInvested ({} slots)", Tag, WheelSlots);
    wheel.investedPoints.reserve(WheelSlots);
    for(int slot = 0; slot < WheelSlots; ++slot) {
        wheel.investedPoints.push_back(msg.getU16());
        g_logger.debugFormatted("  [Slot {:>2}] points={}", slot, wheel.investedPoints.back());
    }
    readScrolls(msg, wheel);
    if(g_game.getFeature(MonkQuest) && bytesRemain(msg)) {
        // Logged and not kept; it is read so that the gems start at the right byte.
        const uint8_t monkQuest = msg.getU8();
        g_logger.debugFormatted("{} hasMonkQuest lido (valor={})", Tag, monkQuest);
    }
    // Two bytes present with this feature are passed over and not stored.
    if(g_game.getFeature(hunting::Soulseals))
        msg.getU16();
    readGems(msg, wheel);
    readUpgrades(msg, wheel.basicUpgrades, "basicUpgraded", "BasicUpgrade");
    readUpgrades(msg, wheel.supremeUpgrades, "supremeUpgraded", "SupremeUpgrade");
    // Must stay before dropSurplus, which would otherwise report this byte as surplus. The value
    // is logged but does not reach the event.
    if(g_game.getProtocolVersion() >= AchievementPointsProtocolVersion && bytesRemain(msg)) {
        const uint8_t earned = msg.getU8();
        g_logger.debugFormatted("{} earnedFromAchievements={}", Tag, earned);
    }
    // Comes last, when whatever is still unread lies beyond the known fields.
    dropSurplus(msg);
    return wheel;
}

} // namespace

// The player id and canView are read in both cases; the rest is read just when canView is not 0.
// The event fires either way, so the scripts also learn of a refusal.
void ProtocolGame::parseOpenWheelWindow(const InputMessagePtr& msg)
{
    const uint32_t playerId = msg->getU32();
    g_logger.debugFormatted("{} parseOpenWheelWindow -> playerId={}", Tag, playerId);
    const uint8_t canView = msg->getU8();
    g_logger.debugFormatted("{} canView={}", Tag, canView);
    WheelWindow wheel;
    if(canView == 0)
        g_logger.debugFormatted("{} Player não pode abrir a Wheel of Destiny.", Tag);
    else
        wheel = readWheel(*msg);
    // The closing 0 is a constant, not a value from the message.
    callGameEvent("onDestinyWheel", playerId, canView, wheel.changeState, wheel.vocationId, wheel.points,
                  wheel.extraPoints, wheel.investedPoints, wheel.scrollIds, wheel.activeGems, wheel.revealedGems,
                  wheel.basicUpgrades, wheel.supremeUpgrades, 0);
}
