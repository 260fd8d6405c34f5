// A recording file is played back as if a server sent it: the player reads every line it can,
// and each server message it yields goes through the game protocol's dispatcher. Whatever a
// file holds (a broken line, a huge or odd-length message, a time that is no number) must end in
// messages that fit a received message, handled or logged, never a crash or hang.
//
// Input: the text of a recording file ("<" or ">", the time, the message in hex, one a line).
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../tests/support/clientluaclasses.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"
#include "lua/luainterface.h"
#include "net/inputmessage.h"
#include "net/packetplayer.h"
#include "leakcheckpause.h"

namespace {

std::filesystem::path s_records;

void tearDown()
{
    g_game.processDisconnect();
    g_lua.terminate();
    std::error_code ignored;
    std::filesystem::remove_all(s_records, ignored);
}

bool setUp()
{
    g_logger.setLevel(Fw::LogFatal);
    std::string pattern = (std::filesystem::temp_directory_path() / "korvo-recordfuzz-XXXXXX").string();
    if(!mkdtemp(pattern.data()))
        std::abort();
    s_records = pattern;
    withLeakCheckPaused([] {
        g_lua.init();
        registerSessionLuaClasses();
    });
    g_gameConfig.setLastSupportedVersion(1600);
    g_game.setClientVersion(1100);
    g_game.setProtocolVersion(1100);
    std::atexit(tearDown);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(s_records / "fuzz.rec", std::ios::binary | std::ios::trunc) << text;

    // The player reads the file as the reader of recordings does.
    const auto player = std::make_shared<PacketPlayer>("fuzz.rec", s_records);
    std::istringstream in(text);
    const auto packets = PacketPlayer::readRecording(in);
    if(player->pendingPackets() != packets.size())
        std::abort();

    // Each message reaches the protocol as a played-back one does: the whole message, no frame.
    const auto protocol = std::make_shared<ProtocolGame>();
    const auto msg = InputMessage::create();
    for(const auto& [time, packet] : packets) {
        if(!packet || packet->size() > 0xFFFF)
            std::abort();
        msg->reset();
        try {
            // A message of nearly 64 KiB passes the player's bound but not the buffer behind the
            // header room: the playback handler's guard logs it, as here.
            msg->fillBuffer(packet->data(), static_cast<int>(packet->size()));
        } catch(const std::exception&) {
            continue;
        }
        protocol->parseMessage(msg);
    }
    g_game.processDisconnect();
    g_lua.collectGarbage();
    return 0;
}
