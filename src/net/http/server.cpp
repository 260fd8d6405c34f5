/*
 * Opens a listening IPv4 socket on Connection's I/O context and reports each accept to a script's
 * onAccept field, one per acceptNext, so a script calls that again for a further connection.
 */
#include "net/http/server.h"

#include <asio/ip/address_v4.hpp>

#include "foundation/log/logger.h"
#include "net/connection.h"

ServerPtr Server::create(int port, const std::string& bindAddress)
{
    try {
        // Checked before the cast below: 65536 cut to sixteen bits would be 0, and the system
        // would pick a port instead of the call failing.
        if(port < 0 || port > 65535)
            throw std::out_of_range(fmt::format("port {} is out of range", port));
        const auto address = asio::ip::make_address_v4(bindAddress.empty() ? DefaultBindAddress : bindAddress);
        return std::make_shared<Server>(asio::ip::tcp::endpoint(address, uint16_t(port)));
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to initialize server: {}", e.what());
        return nullptr;
    }
}

Server::Server(const asio::ip::tcp::endpoint& endpoint) : m_acceptor(Connection::ioContext(), endpoint, true) {}

Server::~Server()
{
    std::error_code ignored;
    m_acceptor.close(ignored);
}

asio::ip::tcp::endpoint Server::localEndpoint() const
{
    std::error_code error;
    const auto endpoint = m_acceptor.local_endpoint(error);
    return error ? asio::ip::tcp::endpoint() : endpoint;
}

void Server::acceptNext()
{
    auto connection = std::make_shared<Connection>();
    connection->markAccepting();
    // The handler owns both the server and the connection, so neither goes while the accept is
    // pending.
    auto self = std::static_pointer_cast<Server>(shared_from_this());
    m_acceptor.async_accept(connection->socket(), [self, connection](const std::error_code& error) {
        self->onAcceptComplete(connection, error);
    });
}

void Server::onAcceptComplete(const ConnectionPtr& connection, const std::error_code& error)
{
    if(!error)
        connection->markAccepted();
    // Runs after a failed or cancelled accept too, with a nonzero code and a connection not marked
    // accepted.
    callLuaField("onAccept", connection, error.message(), error.value());
}

void Server::close()
{
    m_open = false;
    m_acceptor.cancel();
    m_acceptor.close();
}
