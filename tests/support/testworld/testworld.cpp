/*
 * Plays the server's side of a connection in the same thread as the client, by running the
 * client's pump between short waits on the peer. Outgoing bodies pass through m_sending and
 * incoming frames through m_receiving, so the framing options have to match the client's before
 * the next message in either direction. Waits are bounded by a deadline, and running out of time
 * is reported as false or nullopt rather than thrown.
 */
#include "support/testworld/testworld.h"

#include <algorithm>
#include <thread>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "net/connection.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "net/packetplayer.h"

namespace testworld {

namespace {
// The pause between two passes of the pump, and the unit of the short waits on the peer.
constexpr auto Slice = std::chrono::milliseconds(1);

// The pump runs before the condition is tested, so a pass can fulfil it at once. With a limit of
// zero the loop is not entered: nothing is pumped and the result is false.
bool pumpWhileWaiting(const std::function<void()>& pump, const std::function<bool()>& condition,
                      std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while(std::chrono::steady_clock::now() < end) {
        pump();
        if(condition())
            return true;
        std::this_thread::sleep_for(Slice);
    }
    return false;
}
} // namespace

void pumpClient()
{
    // The clock comes first so that this pass works with the current time, and the dispatcher last
    // so that events queued by network handlers can run in the same pass.
    g_clock.update();
    Connection::poll();
    g_dispatcher.poll();
}

bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    return pumpWhileWaiting(pumpClient, condition, limit);
}

void TestWorld::enableChecksum()
{
    m_sending->enableChecksum();
    m_receiving->enableChecksum();
}

void TestWorld::enableSequencedPackets()
{
    m_sending->enableSequencedPackets();
    m_receiving->enableSequencedPackets();
}

void TestWorld::enableXtea(const Xtea::Key& key)
{
    for(PacketFraming* framing : {&*m_sending, &*m_receiving}) {
        framing->setXteaKey(key);
        framing->enableXteaEncryption();
    }
}

bool TestWorld::accept(std::chrono::milliseconds limit)
{
    // A try waits for one slice at most, which keeps the client running between tries; without
    // that it could not get on with connecting.
    return pumpWhileWaiting(m_pump, [this] { return m_peer.accept(Slice); }, limit);
}

void TestWorld::send(const std::string& body)
{
    OutputMessage message;
    message.addBytes(body);
    m_sending->frame(message, m_version);
    const auto frame = message.frameBytes();
    m_peer.send(std::string(reinterpret_cast<const char*>(frame.data()), frame.size()));
}

int64_t TestWorld::flood(const std::string& body, std::chrono::milliseconds limit)
{
    // Whole frames go out in batches, each framed in turn (a session may number its frames): one
    // system call a frame would leave the client waiting.
    constexpr int PerBatch = 256;
    int64_t sent = 0;
    const auto end = std::chrono::steady_clock::now() + limit;
    while(std::chrono::steady_clock::now() < end) {
        std::string batch;
        for(int i = 0; i < PerBatch; ++i) {
            OutputMessage message;
            message.addBytes(body);
            m_sending->frame(message, m_version);
            const auto frame = message.frameBytes();
            batch.append(reinterpret_cast<const char*>(frame.data()), frame.size());
        }
        m_pump();
        // Pumping may have used up the time, so the rest can be zero or negative; the batch still
        // gets one slice.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if(!m_peer.sendWithin(batch, std::max(left, Slice)))
            break;
        // Batches count once they are sent whole: if the fourth fails, the result is 768, even if
        // part of it went out.
        sent += PerBatch;
    }
    return sent;
}

int TestWorld::sendRecorded(std::istream& recording)
{
    int sent = 0;
    for(const auto& [time, packet] : PacketPlayer::readRecording(recording)) {
        send(std::string(packet->begin(), packet->end()));
        ++sent;
    }
    return sent;
}

// The caller passes a point in time, not a duration, so that several reads can share one limit.
// Bytes taken before the time ran out are dropped with the nullopt.
std::optional<std::string> TestWorld::read(std::size_t count, std::chrono::steady_clock::time_point end)
{
    std::string bytes;
    while(bytes.size() < count && std::chrono::steady_clock::now() < end) {
        m_pump();
        // The peer's limit counts whole milliseconds left: one slice would leave it none.
        bytes += m_peer.receive(count - bytes.size(), 2 * Slice);
    }
    if(bytes.size() < count)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> TestWorld::receive(std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    const auto sizeField = read(2, end);
    if(!sizeField)
        return std::nullopt;
    InputMessage message;
    // The header's size depends on the framing options and the version, so it is set before the
    // message is filled.
    message.setHeaderSize(m_receiving->receiveHeaderSize(m_version));
    message.fillBuffer(reinterpret_cast<const uint8_t*>(sizeField->data()), 2);
    const int remaining = PacketFraming::remainingSize(message.getU16(), m_version);
    // Checked before the cast below, which would turn a negative size into a huge count.
    if(!PacketFraming::isValidRemainingSize(remaining))
        return std::nullopt;
    const auto rest = read(static_cast<std::size_t>(remaining), end);
    if(!rest)
        return std::nullopt;
    message.fillBuffer(reinterpret_cast<const uint8_t*>(rest->data()), remaining);
    if(!m_receiving->unframe(message, m_version))
        return std::nullopt;
    // Unframing has moved the read position past the header, so what is still unread is the body.
    return std::string(reinterpret_cast<const char*>(message.readPointer()), message.getUnreadSize());
}

std::optional<std::string> TestWorld::receiveLine(std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    std::string line;
    while(true) {
        // Read byte by byte, because the first message may follow right behind the newline and
        // must be left for receive().
        const auto byte = read(1, end);
        if(!byte)
            return std::nullopt;
        if(*byte == "\n")
            return line;
        line += *byte;
    }
}

bool TestWorld::sawClientClose(std::chrono::milliseconds limit)
{
    return pumpWhileWaiting(m_pump, [this] { return m_peer.sawClose(Slice); }, limit);
}

} // namespace testworld
