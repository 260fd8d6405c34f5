// The prey slots: each slot's state with its monsters, and the rerolls, timers and price.
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/lua/records/outfitrecords.h"
#include "client/protocol/bestiary/huntingfeatures.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirelists.h"
#include "net/inputmessage.h"

namespace {

// From this version every slot state ends with a 32-bit timer and a byte, before with a 16-bit timer.
constexpr uint16_t WideTimerVersion = 1150;
// From this protocol version the reroll price carries two more bytes.
constexpr uint16_t RerollBytesProtocolVersion = 1230;

// The values are the state byte as sent, so parsePreyData can switch on it directly; renumbering
// them would break the reading.
enum PreyState : uint8_t
{
    Locked = 0,
    Inactive = 1,
    Active = 2,
    Selection = 3,
    SelectionChangeMonster = 4,
    ListSelection = 5,
    WildcardSelection = 6
};

// Holds either form of the timer, so the events get the same arguments for every version. A double
// keeps each 16-bit and 32-bit value exactly.
struct PreyTimer
{
    double value{0};
    uint8_t tail{0};
};

PreyTimer readTimer(InputMessage& msg)
{
    // Two bytes before the wide timer, five from it on; the tail is 0 where none is sent.
    if(g_game.getClientVersion() < WideTimerVersion)
        return {static_cast<double>(msg.getU16()), 0};
    const uint32_t value = msg.getU32();
    return {static_cast<double>(value), msg.getU8()};
}

std::vector<uint16_t> readRaceIds(InputMessage& msg)
{
    // A 16-bit count and then the ids: three races take 2 + 3 * 2 = 8 bytes.
    return wire::readList<uint16_t>(msg, msg.getU16(), 2, [&msg] { return msg.getU16(); });
}

} // namespace

std::pair<std::string, Outfit> ProtocolGame::getNamedOutfit(const InputMessagePtr& msg)
{
    // The name comes first on the wire, so it is taken before getOutfit reads on.
    std::string name = msg->getString();
    return {std::move(name), getOutfit(msg, false)};
}

void ProtocolGame::getNamedOutfitList(const InputMessagePtr& msg, std::vector<std::string>& names,
                                      std::vector<Outfit>& outfits)
{
    // A name's length and a one-byte look type with its item id at least.
    constexpr std::size_t SmallestMonster = 5;
    // Read as pairs first and then split into two lists that match by index: names[i] belongs to
    // outfits[i]. The entries are appended, so callers pass empty vectors.
    auto monsters = wire::readList<std::pair<std::string, Outfit>>(*msg, msg->getU8(), SmallestMonster,
                                                                   [&] { return getNamedOutfit(msg); });
    names.reserve(monsters.size());
    outfits.reserve(monsters.size());
    for(auto& [name, outfit] : monsters) {
        names.push_back(std::move(name));
        outfits.push_back(outfit);
    }
}

void ProtocolGame::parsePreyData(const InputMessagePtr& msg)
{
    // Slot and state open each message, and the state decides the layout of the rest. In every
    // known state the timer comes last and one event goes out once all is read.
    const uint8_t slot = msg->getU8();
    const uint8_t state = msg->getU8();
    switch(state) {
        case Locked: {
            // Values go into locals before the call because C++ does not fix the order in which
            // arguments are evaluated; reads placed inside the call could swap bytes.
            const uint8_t reason = msg->getU8();
            const PreyTimer timer = readTimer(*msg);
            callGameEvent("onPreyLocked", slot, reason, timer.value, timer.tail);
            break;
        }
        case Inactive: {
            const PreyTimer timer = readTimer(*msg);
            callGameEvent("onPreyInactive", slot, timer.value, timer.tail);
            break;
        }
        case Active: {
            const auto [name, outfit] = getNamedOutfit(msg);
            const uint8_t a = msg->getU8();
            const uint16_t b = msg->getU16();
            const uint8_t c = msg->getU8();
            const uint16_t d = msg->getU16();
            const PreyTimer timer = readTimer(*msg);
            // The event takes a fixed 0 between the timer's value and its tail, so scripts must
            // count that argument.
            callGameEvent("onPreyActive", slot, name, outfit, a, b, c, d, timer.value, 0, timer.tail);
            break;
        }
        case Selection: {
            std::vector<std::string> names;
            std::vector<Outfit> outfits;
            getNamedOutfitList(msg, names, outfits);
            const PreyTimer timer = readTimer(*msg);
            callGameEvent("onPreySelection", slot, names, outfits, timer.value, timer.tail);
            break;
        }
        case SelectionChangeMonster: {
            // These three values come before the monsters on the wire but are passed after them in
            // the event.
            const uint8_t a = msg->getU8();
            const uint16_t b = msg->getU16();
            const uint8_t c = msg->getU8();
            std::vector<std::string> names;
            std::vector<Outfit> outfits;
            getNamedOutfitList(msg, names, outfits);
            const PreyTimer timer = readTimer(*msg);
            callGameEvent("onPreySelectionChangeMonster", slot, names, outfits, a, b, c, timer.value, timer.tail);
            break;
        }
        case ListSelection: {
            const std::vector<uint16_t> raceIds = readRaceIds(*msg);
            const PreyTimer timer = readTimer(*msg);
            callGameEvent("onPreyListSelection", slot, raceIds, timer.value, timer.tail);
            break;
        }
        case WildcardSelection: {
            // Four bytes ahead of the race list are skipped, so this event has the same arguments
            // as onPreyListSelection.
            msg->getU8();
            msg->getU16();
            msg->getU8();
            const std::vector<uint16_t> raceIds = readRaceIds(*msg);
            const PreyTimer timer = readTimer(*msg);
            callGameEvent("onPreyWildcardSelection", slot, raceIds, timer.value, timer.tail);
            break;
        }
        default: break; // a state this client does not know: the rest of the slot is not read
    }
}

void ProtocolGame::parsePreyFreeRerolls(const InputMessagePtr& msg)
{
    // With this feature the message is a single 32-bit number without a slot, so it is read and
    // dropped and no event goes out.
    if(g_game.getFeature(hunting::PreyWildcardsOnly)) {
        msg->getU32();
        return;
    }
    const uint8_t slot = msg->getU8();
    const uint16_t value = msg->getU16();
    callGameEvent("onPreyFreeRerolls", slot, value);
}

void ProtocolGame::parsePreyTimeLeft(const InputMessagePtr& msg)
{
    const uint8_t slot = msg->getU8();
    const uint16_t timeLeft = msg->getU16();
    callGameEvent("onPreyTimeLeft", slot, timeLeft);
}

void ProtocolGame::parsePreyRerollPrice(const InputMessagePtr& msg)
{
    // The message is 4 bytes long before the reroll bytes came in, 6 with them and the Soulseals
    // feature, and 16 with them but without that feature. The last ten bytes are read only to use
    // up the message.
    const double price = msg->getU32();
    // Both stay 0 for older protocols, so the event has three arguments either way.
    uint8_t a = 0, b = 0;
    if(g_game.getProtocolVersion() >= RerollBytesProtocolVersion) {
        a = msg->getU8();
        b = msg->getU8();
        if(!g_game.getFeature(hunting::Soulseals)) {
            msg->getU32();
            msg->getU32();
            msg->getU8();
            msg->getU8();
        }
    }
    callGameEvent("onPreyRerollPrice", price, a, b);
}
