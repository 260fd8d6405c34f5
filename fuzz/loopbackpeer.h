#pragma once

// A peer on 127.0.0.1 for the network fuzz targets: it answers every connection with what the
// target makes of the request, as a service nobody vouches for might, then ends its side and
// reads on until the client lets go. One connection at a time, on a thread of its own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class LoopbackPeer
{
public:
    // The bytes to send for a request (read up to its blank line).
    using Reply = std::function<std::string(const std::string& request)>;

    // Never destroyed: its thread serves until the process ends.
    static LoopbackPeer& get()
    {
        static LoopbackPeer* const peer = new LoopbackPeer;
        return *peer;
    }

    uint16_t port() const { return m_port; }
    void setReply(Reply reply)
    {
        std::lock_guard lock(m_mutex);
        m_reply = std::move(reply);
    }

private:
    // A client that stalls cannot hold the peer longer than this.
    static constexpr int StallSeconds = 5;
    static constexpr std::size_t MaxRequestSize = 64 * 1024;

    LoopbackPeer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if(m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
           || ::listen(m_listener, 16) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        m_port = ntohs(address.sin_port);
        std::thread([this] { serve(); }).detach();
    }

    void serve()
    {
        while(true) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if(client < 0)
                continue;
            const timeval stall{StallSeconds, 0};
            ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &stall, sizeof(stall));
            ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &stall, sizeof(stall));
            answer(client);
            ::close(client);
        }
    }

    void answer(int client)
    {
        std::string request;
        char buffer[4096];
        while(request.find("\r\n\r\n") == std::string::npos && request.size() < MaxRequestSize) {
            const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
            if(got <= 0)
                return;
            request.append(buffer, std::size_t(got));
        }
        std::string reply;
        {
            std::lock_guard lock(m_mutex);
            reply = m_reply ? m_reply(request) : std::string();
        }
        for(std::size_t sent = 0; sent < reply.size();) {
            const ssize_t put = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if(put <= 0)
                break;
            sent += std::size_t(put);
        }
        ::shutdown(client, SHUT_WR);
        while(::recv(client, buffer, sizeof(buffer), 0) > 0) {
        }
    }

    int m_listener{-1};
    uint16_t m_port{0};
    std::mutex m_mutex;
    Reply m_reply;
};
