#include "gamesession.h"

#include <cstdio>

#include "support/testworld/loginmessage.h"
#include "support/testworld/worldmessages.h"
#include "worldassets.h"

namespace worldserver {

namespace {

namespace messages = testworld::messages;
using messages::Writer;

constexpr uint16_t ClientVersion = 1100;
constexpr int AccountNamesFeature = 2, LoginEncryptionFeature = 63;
constexpr uint32_t PlayerId = 0x10000001, GuardId = 0x40000001;
constexpr uint8_t PlayerType = 0, MonsterType = 1;
// The player stands right above the ground of its tile (walkable tiles hold no other bottom items).
constexpr uint8_t PlayerStackPos = 1;
const Spot GuardSpot{103, 99, 7};
// The area the client keeps around the player: 8 tiles to the left, 9 to the right, 6 above, 7 below.
constexpr int Left = 8, Right = 9, Top = 6, Bottom = 7, Width = Left + Right + 1, Height = Top + Bottom + 1;
constexpr uint8_t SayMode = 1;
constexpr auto Patience = std::chrono::milliseconds(200);
// Without the client-ping feature the server pings with 0x1E (the client answers with the same
// opcode) and answers the client's ping, 0x1D, with 0x1D.
constexpr uint8_t ServerPing = 0x1E, ServerPingBack = 0x1D, ClientPing = 0x1D;

uint16_t u16At(const std::string& bytes, std::size_t pos)
{
    return uint16_t(uint8_t(bytes[pos]) | (uint8_t(bytes[pos + 1]) << 8));
}

} // namespace

bool GameSession::playNext(const std::atomic<bool>& stopping)
{
    while(!m_world.accept(Patience))
        if(stopping)
            return false;
    m_player = {100, 100, 7};
    m_direction = 2;
    m_known.clear();
    if(login()) {
        enter();
        while(!stopping) {
            pingWhenDue();
            if(!m_world.hasInput(Patience))
                continue;
            // A client gone without a logout ends the stay at once.
            if(m_world.sawClientClose(std::chrono::milliseconds(1)))
                break;
            const std::optional<std::string> body = m_world.receive();
            if(!body || !answer(*body))
                break;
        }
    }
    m_world.close();
    m_world.resetFraming();
    return true;
}

bool GameSession::login()
{
    const std::optional<std::string> body = m_world.receive();
    if(!body)
        return false;
    const auto message = testworld::readLogin(*body, {ClientVersion, {AccountNamesFeature, LoginEncryptionFeature}}, &m_key);
    if(!message || !message->xteaKey || message->protocolVersion != ClientVersion) {
        m_world.send(messages::loginError(
            "This world speaks the protocol of version 1100 with account names and its own RSA key only."));
        return false;
    }
    // From here on both ways are encrypted with the client's key.
    m_world.enableXtea(*message->xteaKey);
    if(message->account != m_account.name || message->password != m_account.password ||
       message->characterName != m_account.character) {
        m_world.send(messages::loginError("Account name, password or character is not correct."));
        return false;
    }
    std::printf("%s entered the world\n", message->characterName.c_str());
    std::fflush(stdout);
    return true;
}

void GameSession::enter()
{
    // No bug reports, and the two bytes of this version after it.
    const std::string login = messages::loginSuccess(PlayerId, 50, std::string(3, '\0')) + messages::enterGame();
    const std::string map = messages::mapDescription(uint16_t(m_player.x), uint16_t(m_player.y), uint8_t(m_player.z),
                                                     m_map.describe(m_player.x - Left, m_player.y - Top, m_player.z, Width,
                                                                    Height, [this](const Spot& s) { return creaturesAt(s); }));
    // Health, capacity, experience, level, mana, magic level and the store boost of this version.
    const std::string stats =
        Writer{}.u8(0xA0).u16(185).u16(185).u16(470).u32(4200).u8(8).u8(35).u16(35).u16(90).u8(2).u8(10).u16(0).u8(0).bytes;
    // Full daylight, white.
    const std::string light = Writer{}.u8(0x82).u8(250).u8(215).bytes;
    m_world.send(login + map + light + stats);
    m_lastPing = std::chrono::steady_clock::now();
}

void GameSession::pingWhenDue()
{
    const std::chrono::milliseconds interval{m_pingInterval.load()};
    const auto now = std::chrono::steady_clock::now();
    if(interval.count() <= 0 || now - m_lastPing < interval)
        return;
    m_world.send(Writer{}.u8(ServerPing).bytes);
    m_lastPing = now;
}

bool GameSession::answer(const std::string& body)
{
    if(body.empty())
        return true;
    struct Step { uint8_t opcode; int dx, dy; uint8_t direction; };
    static constexpr Step Steps[] = {{0x65, 0, -1, 0}, {0x66, 1, 0, 1},  {0x67, 0, 1, 2},  {0x68, -1, 0, 3},
                                     {0x6A, 1, -1, 4}, {0x6B, 1, 1, 5}, {0x6C, -1, 1, 6}, {0x6D, -1, -1, 7}};
    const uint8_t opcode = uint8_t(body[0]);
    if(opcode == 0x14)
        return false;
    if(opcode == ClientPing) {
        m_world.send(Writer{}.u8(ServerPingBack).bytes);
        return true;
    }
    for(const Step& step : Steps)
        if(step.opcode == opcode)
            walk(step.dx, step.dy, step.direction);
    if(opcode >= 0x6F && opcode <= 0x72)
        turn(uint8_t(opcode - 0x6F));
    else if(opcode == 0x96)
        talk(body);
    return true;
}

void GameSession::walk(int dx, int dy, uint8_t direction)
{
    const Spot from = m_player;
    const Spot to{from.x + dx, from.y + dy, from.z};
    if(!m_map.isWalkable(to) || to == GuardSpot) {
        m_world.send(Writer{}.u8(0xB5).u8(direction < 4 ? direction : m_direction).bytes);
        return;
    }
    const std::string mapped = messages::mappedThing(uint16_t(from.x), uint16_t(from.y), uint8_t(from.z), PlayerStackPos);
    std::string reply = messages::creatureMove(mapped, uint16_t(to.x), uint16_t(to.y), uint8_t(to.z));
    m_player = to;
    const auto creatures = [this](const Spot& s) { return creaturesAt(s); };
    // The new row first, then the new column, each around the centre as it moved.
    if(dy != 0) {
        const int y = dy > 0 ? to.y + Bottom : to.y - Top;
        reply += Writer{}.u8(dy > 0 ? 0x67 : 0x65).bytes + m_map.describe(from.x - Left, y, to.z, Width, 1, creatures);
    }
    if(dx != 0) {
        const int x = dx > 0 ? to.x + Right : to.x - Left;
        reply += Writer{}.u8(dx > 0 ? 0x66 : 0x68).bytes + m_map.describe(x, to.y - Top, to.z, 1, Height, creatures);
    }
    if(direction < 4)
        m_direction = direction;
    m_world.send(reply);
}

void GameSession::turn(uint8_t direction)
{
    m_direction = direction;
    // The player's thing on its tile becomes the turned player.
    m_world.send(Writer{}.u8(0x6B).bytes +
                 messages::mappedThing(uint16_t(m_player.x), uint16_t(m_player.y), uint8_t(m_player.z), PlayerStackPos) +
                 messages::creatureTurn(PlayerId, direction, 1));
}

void GameSession::talk(const std::string& body)
{
    // The mode, then the text (other modes name a receiver or a channel first).
    if(body.size() < 4 || uint8_t(body[1]) != SayMode)
        return;
    const std::size_t size = u16At(body, 2);
    if(body.size() < 4 + size)
        return;
    const std::string text = body.substr(4, size);
    m_world.send(Writer{}.u8(0xAA).str(m_account.character).u8(SayMode).u16(uint16_t(m_player.x)).u16(uint16_t(m_player.y))
                     .u8(uint8_t(m_player.z)).str(text).bytes);
}

std::string GameSession::creaturesAt(const Spot& spot)
{
    if(spot == m_player)
        return creature(PlayerId, m_account.character, PlayerType, PlayerOutfit, m_direction);
    if(spot == GuardSpot)
        return creature(GuardId, "Guard", MonsterType, GuardOutfit, 2);
    return {};
}

std::string GameSession::creature(uint32_t id, const std::string& name, uint8_t type, uint8_t outfit, uint8_t direction)
{
    if(!m_known.insert(id).second)
        return messages::knownCreature(id, 100, direction, outfit);
    return messages::newCreature(0, id, type, name, 100, direction, outfit);
}

} // namespace worldserver
