#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>

#include "support/testworld/testworld.h"
#include "support/testworld/worldrsakey.h"
#include "worldmap.h"

namespace worldserver {

// What the login service and the game session accept.
struct Account
{
    std::string name;
    std::string password;
    std::string character;
};

// One client's stay in the world, spoken as a server of client version 1100 with account names
// and an encrypted login (and no other feature): the login block under the world's RSA key, the
// session under the XTEA key it hands over, the map around the player, steps answered with
// creature moves and the new row or column of the map, turns, said lines spoken back, and the logout.
// Like a game server it pings the client now and then, so an idle client's reads do not time
// out, and answers the client's own pings.
class GameSession
{
public:
    // Well below the client's five seconds without data, after which it warns of a failing connection.
    static constexpr std::chrono::milliseconds DefaultPingInterval{2000};

    GameSession(testworld::TestWorld& world, const WorldMap& map, const Account& account, const testworld::WorldRsaKey& key)
        : m_world(world), m_map(map), m_account(account), m_key(key) {}

    // Takes the next connection and plays it to its end; false when none came before `stopping`.
    bool playNext(const std::atomic<bool>& stopping);
    // Zero stops the pings; may be changed while a session plays.
    void setPingInterval(std::chrono::milliseconds interval) { m_pingInterval = interval.count(); }

private:
    bool login();
    void enter();
    void pingWhenDue();
    // False when the client logged out.
    bool answer(const std::string& body);
    void walk(int dx, int dy, uint8_t direction);
    void turn(uint8_t direction);
    void talk(const std::string& body);
    std::string creaturesAt(const Spot& spot);
    std::string creature(uint32_t id, const std::string& name, uint8_t type, uint8_t outfit, uint8_t direction);

    testworld::TestWorld& m_world;
    const WorldMap& m_map;
    const Account& m_account;
    const testworld::WorldRsaKey& m_key;
    Spot m_player{100, 100, 7};
    uint8_t m_direction{2};
    std::set<uint32_t> m_known;
    std::atomic<int64_t> m_pingInterval{DefaultPingInterval.count()};
    std::chrono::steady_clock::time_point m_lastPing;
};

} // namespace worldserver
