// A page of highscores, and the lines of the cyclopedia tracker.
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/protocol/cyclopedia/cyclopediawire.h"
#include "client/protocol/protocolgame.h"

using namespace cyclopedia::wire;

namespace {

// From this version the tracker message starts with a byte of its own.
constexpr uint16_t TrackerLeadByteVersion = 1320;

using TrackerLine = std::tuple<uint16_t, uint32_t, uint16_t, uint16_t, uint16_t, uint8_t>;

} // namespace

void ProtocolGame::parseHighscores(const InputMessagePtr& msg)
{
    if(msg->getU8() != 0)
        return; // no page to show
    msg->getU8();
    const std::string world = msg->getString();
    const std::string secondWorld = msg->getString();
    const uint8_t category = msg->getU8();
    const uint8_t second = msg->getU8();
    // The first world of the list is always sent, even when the count says there is none.
    const uint8_t worldCount = msg->getU8();
    // The first world's number and name are read only to reach what follows; they do not enter the
    // list below.
    msg->getU32();
    msg->getString();
    // worldCount includes the world just dropped, so 3 leaves two to read. A count of 0 is caught
    // first, since 0 - 1u would wrap to a huge number; 0 and 1 both give an empty list.
    const auto worlds = readEntries(*msg, worldCount > 0 ? worldCount - 1u : 0u, 4 + StringBytes, [&] {
        const uint32_t id = msg->getU32();
        return cyclopedia::HighscoreWorld{id, msg->getString()};
    });
    msg->getU32();
    const auto vocations = readEntries(*msg, msg->getU8(), 1 + StringBytes, [&] {
        const uint8_t id = msg->getU8();
        return cyclopedia::HighscoreVocation{id, msg->getString()};
    });
    msg->getU8();
    const uint16_t page = msg->getU16();
    const uint16_t pageCount = msg->getU16();
    // At least 22 bytes: 4 for the first number, 6 for three empty strings, 1 + 2 + 1 for the
    // small fields and 8 for the last number.
    const auto entries = readEntries(*msg, msg->getU8(), 4 + 3 * StringBytes + 1 + 2 + 1 + 8, [&] {
        cyclopedia::HighscoreEntry entry;
        // The fields are set by index, and the indices follow the wire order, so a field cannot be
        // moved here without moving its read.
        std::get<0>(entry) = msg->getU32();
        std::get<1>(entry) = msg->getString();
        std::get<2>(entry) = msg->getString();
        std::get<3>(entry) = msg->getU8();
        std::get<4>(entry) = msg->getString();
        std::get<5>(entry) = msg->getU16();
        std::get<6>(entry) = msg->getU8();
        std::get<7>(entry) = msg->getU64();
        return entry;
    });
    msg->getU8();
    msg->getU8();
    msg->getU8();
    const uint32_t last = msg->getU32();
    g_game.processHighscore(world, secondWorld, category, second, worlds, vocations, page, pageCount, entries, last);
}

void ProtocolGame::parseCyclopediaTracker(const InputMessagePtr& msg)
{
    // Below that version no byte is read and 0 stands in, so the event is raised with the same two
    // arguments either way.
    const uint8_t lead = g_game.getClientVersion() >= TrackerLeadByteVersion ? msg->getU8() : 0;
    // Thirteen bytes is the exact size of a line, 2 + 4 + 2 + 2 + 2 + 1, as it has no strings or
    // optional fields.
    const std::vector<TrackerLine> lines = readEntries(*msg, msg->getU8(), 13, [&] {
        TrackerLine line;
        std::get<0>(line) = msg->getU16();
        std::get<1>(line) = msg->getU32();
        std::get<2>(line) = msg->getU16();
        std::get<3>(line) = msg->getU16();
        std::get<4>(line) = msg->getU16();
        std::get<5>(line) = msg->getU8();
        return line;
    });
    callGameEvent("onParseCyclopediaTracker", lead, lines);
}
