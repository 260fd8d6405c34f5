#pragma once

#include <functional>
#include <system_error>

#include "net/declarations.h"

// A recorded session played back in place of the network (the packet player).
class PlaybackSource
{
public:
    // One recorded, already plain server message.
    using PacketCallback = std::function<void(const PacketBytes&)>;
    using CloseCallback = std::function<void(const std::error_code&)>;

    virtual ~PlaybackSource() = default;

    virtual void start(PacketCallback onPacket, CloseCallback onClose) = 0;
    // A message the client sent during playback; it never reaches the network.
    virtual void onOutputPacket(const OutputMessagePtr& message) = 0;
};

// Records the plain messages of a session (the packet recorder).
class SessionRecorder
{
public:
    virtual ~SessionRecorder() = default;

    virtual void addInputPacket(const InputMessagePtr& message) = 0;
    virtual void addOutputPacket(const OutputMessagePtr& message) = 0;
};
