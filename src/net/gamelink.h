#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The values of the game session that the transport reads: the client version chooses the frame
// form and the header room of messages, the world name opens a session from version 1200 on.
// The game layer installs its sources at start; the transport never links the game itself.
namespace GameLink {

using ClientVersionSource = std::function<uint16_t()>;
using WorldNameSource = std::function<std::string()>;

void setClientVersionSource(ClientVersionSource source);
void setWorldNameSource(WorldNameSource source);

// 0 and "" until a source is installed.
uint16_t clientVersion();
std::string worldName();

// From this client version on, frames count 8-byte blocks and carry a padding byte.
constexpr uint16_t BlockFrameVersion = 1405;
// From this client version on, a session opens with the world-name line and sequence numbers.
constexpr uint16_t WorldNameLineVersion = 1200;

constexpr bool usesBlockFrames(uint16_t version) { return version >= BlockFrameVersion; }
// Room in front of a message body for the largest frame header of the version.
constexpr uint8_t headerRoomFor(uint16_t version) { return usesBlockFrames(version) ? 7 : 8; }

} // namespace GameLink
