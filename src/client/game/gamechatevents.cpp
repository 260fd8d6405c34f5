// Server events of text messages, chat channels, rule violations and the VIP list.
#include <fmt/format.h>

#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/lua/thingsluacasts.h"
#include "foundation/log/logger.h"

// Nothing of the message is kept in the game. Script handlers receive the arguments in this order,
// so reordering them changes what every onTalk handler reads.
void Game::processTalk(const std::string& name, uint16_t level, uint8_t mode, const std::string& text, uint16_t channelId,
                       const Position& position)
{
    callGameEvent("onTalk", name, level, mode, text, channelId, position);
}

void Game::processTextMessage(uint8_t mode, const std::string& text) { callGameEvent("onTextMessage", mode, text); }

void Game::processChannelList(const std::vector<std::tuple<uint16_t, std::string>>& channels)
{
    callGameEvent("onChannelList", channels);
}

void Game::processOpenChannel(uint16_t channelId, const std::string& name) { callGameEvent("onOpenChannel", channelId, name); }

void Game::processOpenPrivateChannel(const std::string& name) { callGameEvent("onOpenPrivateChannel", name); }

void Game::processOpenOwnPrivateChannel(uint16_t channelId, const std::string& name)
{
    callGameEvent("onOpenOwnPrivateChannel", channelId, name);
}

void Game::processCloseChannel(uint16_t channelId) { callGameEvent("onCloseChannel", channelId); }

void Game::processRuleViolationChannel(uint16_t channelId) { callGameEvent("onRuleViolationChannel", channelId); }

void Game::processRuleViolationRemove(const std::string& name) { callGameEvent("onRuleViolationRemove", name); }

void Game::processRuleViolationCancel(const std::string& name) { callGameEvent("onRuleViolationCancel", name); }

void Game::processRuleViolationLock() { callGameEvent("onRuleViolationLock"); }

// Adding an id that is already listed replaces its whole entry and raises onAddVip again, even
// when the list is full. With MaxVips entries held, a known id is updated while a new one is
// turned away.
void Game::processVipAdd(uint32_t id, const std::string& name, uint32_t status, const std::string& description,
                         uint32_t iconId, bool notifyLogin, const std::vector<uint8_t>& groups)
{
    // An entry past the bound is neither kept nor announced: the scripts' list would grow with it.
    if(m_vips.size() >= MaxVips && !m_vips.contains(id)) {
        // The flag lets one warning stand for all refused entries, so a long list from the server
        // does not fill the log.
        if(!m_warnedOfVipBound) {
            m_warnedOfVipBound = true;
            g_logger.warning(fmt::format("The server added more than {} VIP entries; the rest are ignored", MaxVips));
        }
        return;
    }
    // The entry is stored before the event, so a handler that looks into the list already finds it
    // there.
    m_vips[id] = Vip{name, status, description, iconId, notifyLogin, groups};
    callGameEvent("onAddVip", id, name, status, description, iconId, notifyLogin, groups);
}

void Game::processVipStateChange(uint32_t id, uint32_t status)
{
    // A server may name any number of players never added: their states are passed on to the
    // scripts but kept nowhere.
    const auto vip = m_vips.find(id);
    if(vip == m_vips.end()) {
        // The empty group list keeps the event's three arguments the same for players who are not
        // listed.
        callGameEvent("onVipStateChange", id, status, std::vector<uint8_t>());
        return;
    }
    // Only the status changes; the groups handed to the scripts are the ones processVipAdd stored.
    vip->second.status = status;
    callGameEvent("onVipStateChange", id, status, vip->second.groups);
}

// The group list goes to the scripts alone. The group numbers held in m_vips stay as they were
// until processVipAdd replaces the entry.
void Game::processVipGroupChange(const std::vector<std::tuple<uint8_t, std::string, bool>>& groups, uint8_t groupsLeft)
{
    callGameEvent("onVipGroupChange", groups, groupsLeft);
}
