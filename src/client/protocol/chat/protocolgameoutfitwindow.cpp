// The outfit window: the current outfit and every look, mount and further appearance the
// player may choose.
#include <array>
#include <string>
#include <tuple>

#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirelists.h"
#include "net/inputmessage.h"

namespace {

constexpr auto LookTypeU16 = Krv::GameFeature(42);
constexpr auto OutfitNames = Krv::GameFeature(49);
constexpr auto OutfitFamiliars = Krv::GameFeature(123);
constexpr auto OutfitAppearances = Krv::GameFeature(118);
// From this version the window carries modes, wider counts and padding.
constexpr uint16_t OutfitModesVersion = 1281;
// An entry in this mode carries a 32-bit value the client has no use for.
constexpr uint8_t ModeWithValue = 1;
// The smallest entries: id and name length; an outfit adds its addons.
constexpr std::size_t MinNamedIdSize = 2 + 2;
constexpr std::size_t MinOutfitSize = MinNamedIdSize + 1;

bool withModes() { return g_game.getClientVersion() >= OutfitModesVersion; }

uint16_t readCount(InputMessage& msg) { return withModes() ? msg.getU16() : msg.getU8(); }

uint8_t readMode(InputMessage& msg)
{
    const uint8_t mode = msg.getU8();
    if(mode == ModeWithValue)
        msg.getU32();
    return mode;
}

// Named outfits cost their bytes; a range costs four bytes for up to 65536 outfits, which are
// first drawn from the server message's allowance.
template<typename SpendMade>
Game::OutfitEntries readOutfits(InputMessage& msg, const SpendMade& spendMade)
{
    if(!g_game.getFeature(OutfitNames)) {
        // Older servers name a range of look types.
        const bool wide = g_game.getFeature(LookTypeU16);
        const uint16_t first = wide ? msg.getU16() : msg.getU8();
        const uint16_t last = wide ? msg.getU16() : msg.getU8();
        const uint32_t count = last < first ? 0 : uint32_t(last) - first + 1;
        spendMade(count);
        Game::OutfitEntries outfits;
        outfits.reserve(count);
        for(uint32_t lookType = first; lookType <= last; ++lookType)
            outfits.emplace_back(static_cast<uint16_t>(lookType), "", 0, 0);
        return outfits;
    }
    using Entry = Game::OutfitEntries::value_type;
    return wire::readList<Entry>(msg, readCount(msg), MinOutfitSize, [&msg] {
        const uint16_t lookType = msg.getU16();
        std::string name = msg.getString();
        const uint8_t addons = msg.getU8();
        return Entry{lookType, std::move(name), addons, withModes() ? readMode(msg) : uint8_t{0}};
    });
}

Game::MountEntries readMounts(InputMessage& msg)
{
    if(!g_game.getFeature(Krv::GamePlayerMounts))
        return {};
    using Entry = Game::MountEntries::value_type;
    return wire::readList<Entry>(msg, readCount(msg), MinNamedIdSize, [&msg] {
        const uint16_t id = msg.getU16();
        std::string name = msg.getString();
        return Entry{id, std::move(name), withModes() ? readMode(msg) : uint8_t{0}};
    });
}

template<bool WithMode>
Game::NamedIds readNamedIds(InputMessage& msg, uint32_t count)
{
    using Entry = Game::NamedIds::value_type;
    return wire::readList<Entry>(msg, count, MinNamedIdSize + (WithMode ? 1 : 0), [&msg] {
        const uint16_t id = msg.getU16();
        std::string name = msg.getString();
        if constexpr(WithMode)
            readMode(msg);
        return Entry{id, std::move(name)};
    });
}

} // namespace

void ProtocolGame::parseOpenOutfitWindow(const InputMessagePtr& msg)
{
    const Outfit current = getOutfit(msg);
    if(withModes()) {
        if(current.getMount() == 0)
            msg->getU32(); // the colours of no mount
        msg->getU16();
    }
    const Game::OutfitEntries outfits = readOutfits(*msg, [this](uint32_t count) {
        spendMadeEntries(count, "ProtocolGame::parseOpenOutfitWindow", "outfits of a look type range");
    });
    const Game::MountEntries mounts = readMounts(*msg);
    std::array<Game::NamedIds, 5> lists;
    if(g_game.getFeature(OutfitFamiliars))
        lists[0] = readNamedIds<true>(*msg, msg->getU16());
    if(withModes()) {
        msg->getU16();
        msg->getU8();
    }
    if(g_game.getFeature(OutfitAppearances)) {
        for(std::size_t i = 1; i < lists.size(); ++i)
            lists[i] = readNamedIds<false>(*msg, msg->getU8());
    }
    g_game.processOpenOutfitWindow(current, outfits, mounts, lists);
}
