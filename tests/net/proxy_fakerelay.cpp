#include "proxy_fakerelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace nettest {

namespace {

uint32_t readU32(const std::string& bytes, std::size_t at)
{
    uint32_t value = 0;
    for(std::size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

} // namespace

std::string u16le(uint16_t value) { return {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)}; }

std::string u32le(uint32_t value) { return u16le(static_cast<uint16_t>(value)) + u16le(static_cast<uint16_t>(value >> 16)); }

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while(!condition()) {
        if(std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

FakeRelay::FakeRelay()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if(m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(m_listener, 4) != 0)
        throw std::runtime_error("fake relay cannot listen");
    socklen_t length = sizeof(address);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

FakeRelay::~FakeRelay()
{
    m_stop = true;
    m_thread.join();
    closeClient();
    ::close(m_listener);
}

void FakeRelay::run()
{
    while(!m_stop) {
        // Links are closed on this thread only, so no descriptor is closed while it is polled.
        if(m_dropRequested) {
            closeClient();
            m_dropRequested = false;
        }
        const int client = m_client;
        pollfd entries[2] = {{m_listener, POLLIN, 0}, {client, POLLIN, 0}};
        if(::poll(entries, client >= 0 ? 2 : 1, 10) <= 0)
            continue;
        if(entries[0].revents & POLLIN) {
            const int accepted = ::accept(m_listener, nullptr, nullptr);
            if(accepted >= 0) {
                closeClient();
                m_pending.clear();
                m_client = accepted;
                ++m_connections;
            }
            continue;
        }
        if(client >= 0 && entries[1].revents)
            readFrom(client);
    }
}

void FakeRelay::readFrom(int fd)
{
    char chunk[65536];
    const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
    if(n <= 0) {
        closeClient();
        return;
    }
    m_pending.append(chunk, static_cast<std::size_t>(n));
    while(m_pending.size() >= 2) {
        const std::size_t size = static_cast<uint8_t>(m_pending[0]) | (static_cast<uint8_t>(m_pending[1]) << 8);
        if(m_pending.size() < 2 + size)
            break;
        const std::string frame = m_pending.substr(0, 2 + size);
        m_pending.erase(0, 2 + size);
        const Frame parsed{readU32(frame, 2), readU32(frame, 6), readU32(frame, 10), frame.substr(14)};
        if(parsed.session == 0) {
            ++m_pings;
            if(m_answerPings) {
                std::this_thread::sleep_for(m_pingDelay.load());
                sendRaw(u16le(12) + u32le(0) + u32le(0) + u32le(0));
            }
            continue;
        }
        const std::lock_guard lock(m_mutex);
        m_frames.push_back(parsed);
    }
}

std::vector<FakeRelay::Frame> FakeRelay::frames()
{
    const std::lock_guard lock(m_mutex);
    return m_frames;
}

std::vector<FakeRelay::Frame> FakeRelay::framesOf(uint32_t session)
{
    std::vector<Frame> result;
    for(const Frame& frame : frames())
        if(frame.session == session)
            result.push_back(frame);
    return result;
}

void FakeRelay::sendRaw(const std::string& bytes)
{
    const std::lock_guard lock(m_sendMutex);
    const int fd = m_client;
    std::size_t sent = 0;
    while(fd >= 0 && sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if(n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

void FakeRelay::sendData(uint32_t session, uint32_t number, uint32_t ack, const std::string& body)
{
    const std::string frame = u32le(session) + u32le(number) + u32le(ack) + u16le(static_cast<uint16_t>(body.size())) + body;
    sendRaw(u16le(static_cast<uint16_t>(frame.size())) + frame);
}

void FakeRelay::sendClose(uint32_t session)
{
    sendRaw(u16le(12) + u32le(session) + u32le(0xFFFFFFFF) + u32le(0));
}

void FakeRelay::dropLink()
{
    m_dropRequested = true;
    waitUntil([this] { return !m_dropRequested; });
}

void FakeRelay::closeClient()
{
    const std::lock_guard lock(m_sendMutex);
    const int fd = m_client.exchange(-1);
    if(fd >= 0)
        ::close(fd);
}

bool FakeRelay::waitUnlinked(std::chrono::milliseconds limit)
{
    return waitUntil([this] { return m_client < 0; }, limit);
}

} // namespace nettest
