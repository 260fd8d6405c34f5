#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

// A relay on 127.0.0.1 with a port of the system's choice, on a thread of its own. It takes one
// link at a time, answers pings (unless told not to), keeps every other frame it reads, and sends
// the frames a test asks for.
class FakeRelay
{
public:
    struct Frame
    {
        uint32_t session;
        uint32_t number;
        // The acknowledgement of a data frame, the port of an open frame.
        uint32_t third;
        // What follows the 14-byte header: the client packet of a data frame.
        std::string payload;
        bool isOpen() const { return number == 0; }
        bool isClose() const { return number == 0xFFFFFFFF; }
    };

    FakeRelay();
    ~FakeRelay();
    FakeRelay(const FakeRelay&) = delete;
    FakeRelay& operator=(const FakeRelay&) = delete;

    uint16_t port() const { return m_port; }

    void setAnswerPings(bool answer) { m_answerPings = answer; }
    void setPingDelay(std::chrono::milliseconds delay) { m_pingDelay = delay; }

    std::vector<Frame> frames();
    std::vector<Frame> framesOf(uint32_t session);
    int pings() const { return m_pings; }
    int connections() const { return m_connections; }
    bool linked() const { return m_client >= 0; }

    // A server game packet: the 2-byte length and the body after the 14-byte header.
    void sendData(uint32_t session, uint32_t number, uint32_t ack, const std::string& body);
    void sendClose(uint32_t session);
    void sendRaw(const std::string& bytes);
    // Ends the current link from the relay's side.
    void dropLink();
    // Whether the client closed the current link (or it was dropped) within the time.
    bool waitUnlinked(std::chrono::milliseconds limit = std::chrono::seconds(5));

private:
    void run();
    void readFrom(int fd);
    void closeClient();

    int m_listener{-1};
    std::atomic<int> m_client{-1};
    uint16_t m_port{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_dropRequested{false};
    std::atomic<bool> m_answerPings{true};
    std::atomic<std::chrono::milliseconds> m_pingDelay{std::chrono::milliseconds(0)};
    std::atomic<int> m_pings{0};
    std::atomic<int> m_connections{0};
    std::string m_pending;
    std::mutex m_mutex;
    std::vector<Frame> m_frames;
    std::mutex m_sendMutex;
    std::thread m_thread;
};

// Waits on the test thread until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5));

std::string u16le(uint16_t value);
std::string u32le(uint32_t value);

} // namespace nettest
