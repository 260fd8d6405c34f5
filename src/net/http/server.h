#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <system_error>

#include <asio/ip/tcp.hpp>

#include "lua/luaobject.h"
#include "net/declarations.h"

// A listening TCP socket for scripts. Each acceptNext takes one connection into a new Connection
// and hands it to the script's `onAccept` field; completions run while the network transport
// polls its I/O context, on the processing thread.
class Server : public LuaObject
{
public:
    // Without an address the server listens on the loopback interface only: a script has to
    // name a wider address to be reachable from other hosts.
    static constexpr const char* DefaultBindAddress = "127.0.0.1";

    // Null (with "Failed to initialize server: {}" logged) when the port is out of range, the
    // address is not an IPv4 address, or the socket cannot be opened, bound or put to listen.
    static std::shared_ptr<Server> create(int port, const std::string& bindAddress = "");

    explicit Server(const asio::ip::tcp::endpoint& endpoint);
    ~Server() override;

    void acceptNext();
    void close();
    bool isOpen() const { return m_open; }
    // Where it listens; an unbound endpoint once closed. With port 0 the system picks the port.
    asio::ip::tcp::endpoint localEndpoint() const;

private:
    void onAcceptComplete(const ConnectionPtr& connection, const std::error_code& error);

    bool m_open{true};
    asio::ip::tcp::acceptor m_acceptor;
};

using ServerPtr = std::shared_ptr<Server>;
