#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include "gamesession.h"

namespace localhttp {
class Server;
}

namespace worldserver {

// The account login over plain HTTP on 127.0.0.1: a POST of the credentials as JSON, answered with
// the session, the one world (the game port, and the public half of its RSA key for the login
// block) and the account's character, or an error code.
class LoginService
{
public:
    LoginService(const Account& account, uint16_t gamePort, const testworld::WorldRsaKey& key);
    ~LoginService();
    LoginService(const LoginService&) = delete;
    LoginService& operator=(const LoginService&) = delete;

    // Listens on the port (0: one of the system's choice) and serves on a thread of its own;
    // the port taken, or 0 when it cannot listen.
    uint16_t start(uint16_t port);

private:
    const Account& m_account;
    uint16_t m_gamePort;
    const testworld::WorldRsaKey& m_key;
    std::unique_ptr<localhttp::Server> m_server;
    std::thread m_thread;
};

} // namespace worldserver
