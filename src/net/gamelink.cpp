#include "net/gamelink.h"

#include <utility>

namespace GameLink {

namespace {
ClientVersionSource g_clientVersionSource;
WorldNameSource g_worldNameSource;
} // namespace

void setClientVersionSource(ClientVersionSource source) { g_clientVersionSource = std::move(source); }
void setWorldNameSource(WorldNameSource source) { g_worldNameSource = std::move(source); }

uint16_t clientVersion() { return g_clientVersionSource ? g_clientVersionSource() : 0; }
std::string worldName() { return g_worldNameSource ? g_worldNameSource() : std::string(); }

} // namespace GameLink
