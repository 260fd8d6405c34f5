#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class InputMessage;
class OutputMessage;
class Connection;
class Protocol;
class PlaybackSource;
class SessionRecorder;
class SessionRelay;

using InputMessagePtr = std::shared_ptr<InputMessage>;
using OutputMessagePtr = std::shared_ptr<OutputMessage>;
using ConnectionPtr = std::shared_ptr<Connection>;
using ProtocolPtr = std::shared_ptr<Protocol>;
using PlaybackSourcePtr = std::shared_ptr<PlaybackSource>;
using SessionRecorderPtr = std::shared_ptr<SessionRecorder>;
using PacketBytes = std::shared_ptr<std::vector<uint8_t>>;
