// Player actions of talking and chat channels.
#include "client/game/game.h"
#include "client/protocol/protocolgame.h"

namespace {

// The plain say mode.
constexpr uint8_t SayMode = 1;

} // namespace

// Channel id 0 goes with the plain say mode, and the checks are left to talkChannel.
void Game::talk(const std::string& message) { talkChannel(SayMode, 0, message); }

// Shares sendTalk with talkPrivate: here the receiver goes out empty, there the channel id goes
// out as 0.
void Game::talkChannel(uint8_t mode, uint16_t channelId, const std::string& message)
{
    // canAct is tested first, as in the other senders here, so m_protocolGame is reached only
    // while the game can act. An empty message is dropped without an event or a log line.
    if(canAct() && !message.empty())
        m_protocolGame->sendTalk(mode, channelId, "", message);
}

void Game::talkPrivate(uint8_t mode, const std::string& receiver, const std::string& message)
{
    if(canAct() && !receiver.empty() && !message.empty())
        m_protocolGame->sendTalk(mode, 0, receiver, message);
}

void Game::requestChannels()
{
    if(canAct())
        m_protocolGame->sendRequestChannels();
}

void Game::joinChannel(uint16_t channelId)
{
    if(canAct())
        m_protocolGame->sendJoinChannel(channelId);
}

void Game::leaveChannel(uint16_t channelId)
{
    if(canAct())
        m_protocolGame->sendLeaveChannel(channelId);
}

void Game::openPrivateChannel(const std::string& receiver)
{
    if(canAct() && !receiver.empty())
        m_protocolGame->sendOpenPrivateChannel(receiver);
}

void Game::openOwnChannel()
{
    if(canAct())
        m_protocolGame->sendOpenOwnChannel();
}

void Game::inviteToOwnChannel(const std::string& name)
{
    // An empty name sends nothing; the name is otherwise passed on as given.
    if(canAct() && !name.empty())
        m_protocolGame->sendInviteToOwnChannel(name);
}

void Game::excludeFromOwnChannel(const std::string& name)
{
    if(canAct() && !name.empty())
        m_protocolGame->sendExcludeFromOwnChannel(name);
}

void Game::closeNpcChannel()
{
    if(canAct())
        m_protocolGame->sendCloseNpcChannel();
}
