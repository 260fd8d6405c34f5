/*
 * Reads the received messages of a recording into a queue and hands them to a callback when their
 * time comes. The constructor fills the queue, start stores the callbacks and the time origin, and
 * process then delivers what is due and schedules itself again for the next message. An empty
 * queue or a logout from the client reports end-of-file through the close callback and stops the
 * timer.
 */
#include "net/packetplayer.h"

#include <asio/error.hpp>
#include <fmt/format.h>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "net/packetrecorder.h"

namespace {

// Larger messages cannot come from a server: they would not fit a received message.
constexpr std::size_t MaxPacketSize = 0xFFFF;

int hexValue(char c)
{
    if(c >= '0' && c <= '9')
        return c - '0';
    if(c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if(c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Each pair of characters is one byte; a pair read stops at its first non-digit, and an odd last
// character is a byte by itself.
PacketBytes parseHex(const std::string& text)
{
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    bytes->reserve((text.size() + 1) / 2);
    // "abc" gives 0xAB and 0x0C, while "1g" gives 0x01 and "g1" gives 0x00.
    for(std::size_t i = 0; i < text.size(); i += 2) {
        int value = 0;
        for(std::size_t j = i; j < std::min(i + 2, text.size()); ++j) {
            const int digit = hexValue(text[j]);
            if(digit < 0)
                break;
            value = value * 16 + digit;
        }
        bytes->push_back(static_cast<uint8_t>(value));
    }
    return bytes;
}

} // namespace

std::deque<std::pair<int64_t, PacketBytes>> PacketPlayer::readRecording(std::istream& in)
{
    std::deque<std::pair<int64_t, PacketBytes>> packets;
    std::string line;
    // One message a line: an empty message has no byte field, so the fields are read per line.
    while(std::getline(in, line)) {
        std::istringstream fields(line);
        // The classic locale keeps the digit grouping of a global locale out of the parsing of
        // times.
        fields.imbue(std::locale::classic());
        std::string direction, hex;
        int64_t time = 0;
        if(!(fields >> direction))
            continue;
        // A line without a readable time ends the reading, even a sent one, but the messages
        // before it are kept.
        if(!(fields >> time))
            break;
        // This may fail: hex then stays empty and the line stands for an empty message.
        fields >> hex;
        if(direction != "<")
            continue;
        if(hex.size() > 2 * MaxPacketSize) {
            g_logger.error(fmt::format("Recorded message of {} bytes at {} ms is too large, skipped", (hex.size() + 1) / 2, time));
            continue;
        }
        packets.emplace_back(time, parseHex(hex));
    }
    return packets;
}

PacketPlayer::PacketPlayer(const std::string& name) : PacketPlayer(name, PacketRecords::defaultDirectory()) {}

PacketPlayer::PacketPlayer(const std::string& name, const std::filesystem::path& directory)
{
    const auto path = PacketRecords::resolve(directory, name);
    // After a failure here or below the queue stays empty, and a start would only report
    // end-of-file at the first tick.
    if(!path) {
        m_readFailure = "it is no plain file name in the records directory";
        return;
    }
    std::error_code error;
    if(!std::filesystem::is_regular_file(*path, error)) {
        m_readFailure = fmt::format("there is no such file in '{}'", directory.string());
        return;
    }
    std::ifstream in(*path);
    if(!in) {
        m_readFailure = "the file cannot be read";
        return;
    }
    m_inputPackets = readRecording(in);
}

PacketPlayer::~PacketPlayer() { stop(); }

void PacketPlayer::start(PacketCallback onPacket, CloseCallback onClose)
{
    m_startTime = g_clock.millis();
    m_onPacket = std::move(onPacket);
    m_onDisconnect = std::move(onClose);
    schedule(StartDelay);
}

void PacketPlayer::schedule(int32_t delay)
{
    // The event holds a weak reference, so a waiting tick does not keep the player alive and does
    // nothing once it is gone. shared_from_this needs a player owned by a shared pointer, which
    // rules out calling this from the constructor.
    const std::weak_ptr<LuaObject> weak = shared_from_this();
    m_event = g_dispatcher.scheduleEvent(
        [weak] {
            if(const auto self = weak.lock())
                std::static_pointer_cast<PacketPlayer>(self)->process();
        },
        delay);
}

void PacketPlayer::process()
{
    int64_t remaining = 1;
    while(!m_inputPackets.empty()) {
        // A recording may hold any 64-bit time: the difference saturates instead of wrapping.
        const int64_t elapsed = g_clock.millis() - m_startTime;
        // An overflow after a positive elapsed time means a time far in the past, which is due at
        // once; otherwise it lies far ahead and waits.
        if(__builtin_sub_overflow(m_inputPackets.front().first, elapsed, &remaining))
            remaining = elapsed > 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        // At 50 ms elapsed, a message for 51 ms goes out now and one for 52 ms is scheduled 2 ms
        // ahead.
        if(remaining > 1)
            break;
        // Taken off the queue before the callback runs, so pendingPackets no longer counts it
        // there.
        const PacketBytes packet = std::move(m_inputPackets.front().second);
        m_inputPackets.pop_front();
        if(m_onPacket)
            m_onPacket(packet);
    }
    if(!m_inputPackets.empty()) {
        // A longer wait is cut to what the delay can hold; the tick then computes the rest anew.
        schedule(static_cast<int32_t>(std::min<int64_t>(remaining, INT32_MAX)));
        return;
    }
    if(m_onDisconnect)
        m_onDisconnect(asio::error::eof);
    stop();
}

void PacketPlayer::onOutputPacket(const OutputMessagePtr& message)
{
    const auto bytes = message->frameBytes();
    if(bytes.empty() || bytes[0] != LogoutOpcode)
        return;
    if(m_onDisconnect)
        m_onDisconnect(asio::error::eof);
    stop();
}

void PacketPlayer::stop()
{
    // Repeated calls do nothing more, and the queue and callbacks are left as they are.
    if(m_event) {
        m_event->cancel();
        m_event.reset();
    }
}
