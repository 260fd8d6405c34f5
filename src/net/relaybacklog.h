#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include <asio/io_context.hpp>

#include "net/declarations.h"

// Relayed server packets handed to the game and not yet taken by it. The links read no further
// while too many wait, so a relay cannot queue packets without end for a game that is slow to
// poll; they read on, in order, once the game has taken half of them.
class RelayBacklog
{
public:
    static constexpr std::size_t MaxWaiting = 512;

    // Resumed reads are posted to the I/O context.
    explicit RelayBacklog(asio::io_context& io);
    ~RelayBacklog();
    RelayBacklog(const RelayBacklog&) = delete;
    RelayBacklog& operator=(const RelayBacklog&) = delete;

    // The packet as the game gets it: it waits until the last reference to it is gone.
    PacketBytes handOut(const PacketBytes& packet);
    // I/O thread: false when there is room now; otherwise `resume` is posted once there is.
    bool waitForRoom(std::function<void()> resume);
    // Reads still waiting for room are given up (the links they belong to are ending).
    void forgetWaitingReads();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
