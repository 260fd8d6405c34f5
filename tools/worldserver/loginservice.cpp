/*
 * Answers login POSTs with JSON built afresh for each request from the account, game port and key.
 * The constructor registers the handler, start() binds and then serves on a thread, and the
 * destructor ends that thread. The account and the key are held by reference, so both must outlive
 * the service.
 */
#include "loginservice.h"

#include <nlohmann/json.hpp>

#include "support/localhttpserver.h"

namespace worldserver {

namespace {

using json = nlohmann::json;

constexpr const char* WorldName = "Korvo";

std::string answer(const Account& account, uint16_t gamePort, const testworld::WorldRsaKey& key, const std::string& request)
{
    // With exceptions turned off, malformed text yields a discarded value, which is no object and
    // so gets the error answer. The object test must come first, because value() throws on
    // anything else.
    const json credentials = json::parse(request, nullptr, false);
    if(!credentials.is_object() || credentials.value("email", "") != account.name ||
       credentials.value("password", "") != account.password)
        return json{{"errorCode", 3}, {"errorMessage", "Account name or password is not correct."}}.dump();
    // The key is this tool's own: a world entry of other services has no such fields.
    const json world = {{"id", 0}, {"name", WorldName}, {"externaladdress", "127.0.0.1"}, {"externalport", gamePort},
                        {"pvptype", 0}, {"location", "LOC"}, {"rsamodulus", key.modulus()}, {"rsaexponent", key.exponent()}};
    // The worldid has to equal the id of the world above, 0, to tie the character to it.
    const json character = {{"worldid", 0}, {"name", account.character}, {"level", 8}, {"vocation", "Knight"},
                            {"outfitid", 1}, {"ismale", true}};
    return json{{"session", {{"sessionkey", "local"}, {"lastlogintime", 0},
                             {"ispremium", true}, {"premiumuntil", 0}, {"status", "active"}}},
                {"playdata", {{"worlds", json::array({world})}, {"characters", json::array({character})}}}}
        .dump();
}

} // namespace

LoginService::LoginService(const Account& account, uint16_t gamePort, const testworld::WorldRsaKey& key)
    : m_account(account), m_gamePort(gamePort), m_key(key), m_server(std::make_unique<localhttp::Server>())
{
    // The pattern matches every path. The handler keeps this and runs on a server thread.
    m_server->Post(".*", [this](const localhttp::Request& request, localhttp::Response& response) {
        response.set_content(answer(m_account, m_gamePort, m_key, request.body), "application/json");
    });
}

LoginService::~LoginService()
{
    // Stopping makes the listen call return; joining first would wait forever. The thread is not
    // joinable if start() never launched it.
    m_server->stop();
    if(m_thread.joinable())
        m_thread.join();
}

uint16_t LoginService::start(uint16_t port)
{
    // Binding happens on the caller's thread, so the real port is known before serving begins. The
    // fixed-port call only reports success, hence the mapping to the port or -1.
    const int bound =
        port == 0 ? m_server->bind_to_any_port("127.0.0.1") : (m_server->bind_to_port("127.0.0.1", port) ? port : -1);
    if(bound <= 0)
        return 0;
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    return uint16_t(bound);
}

} // namespace worldserver
