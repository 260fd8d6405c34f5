/*
 * Counts packets from handOut until their last reference goes, and holds back reads while more
 * than 512 wait. waitForRoom stores the held reads; the release that brings the count down to 256
 * posts them to the I/O context in one task. One mutex guards the count and the list, as packets
 * may be released on another thread.
 */
#include "net/relaybacklog.h"

#include <mutex>
#include <vector>

#include <asio/post.hpp>

#include "net/guarded.h"

// Packets may outlive the manager (posted work of a protocol still holds them), so what they
// count into is shared with them.
struct RelayBacklog::Shared
{
    std::mutex mutex;
    asio::io_context* io;
    std::size_t waiting{0};
    std::vector<std::function<void()>> resumes;

    void taken()
    {
        const std::lock_guard lock(mutex);
        --waiting;
        if(waiting > MaxWaiting / 2 || resumes.empty() || !io)
            return;
        asio::post(*io, [resumes = std::move(resumes)] {
            for(const auto& resume : resumes)
                runGuarded("Relay read", resume);
        });
        resumes.clear();
    }
};

RelayBacklog::RelayBacklog(asio::io_context& io) : m_shared(std::make_shared<Shared>())
{
    m_shared->io = &io;
}

RelayBacklog::~RelayBacklog()
{
    const std::lock_guard lock(m_shared->mutex);
    // Packets released later still count down but post nothing to a context that may be gone.
    m_shared->io = nullptr;
    m_shared->resumes.clear();
}

PacketBytes RelayBacklog::handOut(const PacketBytes& packet)
{
    {
        const std::lock_guard lock(m_shared->mutex);
        ++m_shared->waiting;
    }
    // The deleter frees nothing itself: its captured reference keeps the bytes alive until taken
    // has run.
    return {packet.get(), [packet, shared = m_shared](std::vector<uint8_t>*) { shared->taken(); }};
}

bool RelayBacklog::waitForRoom(std::function<void()> resume)
{
    const std::lock_guard lock(m_shared->mutex);
    if(m_shared->waiting <= MaxWaiting)
        return false;
    m_shared->resumes.push_back(std::move(resume));
    return true;
}

void RelayBacklog::forgetWaitingReads()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->resumes.clear();
}
