/*
 * Collects DNS queries on a loopback UDP socket and answers them with a refusal in its destructor.
 * The thread fills m_asked and the destructor reads it after the join, so the list needs no lock.
 */
#include "net/http/support/silentnameserver.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

SilentNameServer::SilentNameServer()
{
    m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at zero, so bind picks a free one and getsockname reports it.
    socklen_t length = sizeof(address);
    ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // A receive gives up after 100 ms, which lets the loop notice m_stopping.
    const timeval wait{0, 100 * 1000};
    ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    m_thread = std::thread([this] {
        char query[512];
        while(!m_stopping) {
            sockaddr_in from{};
            socklen_t fromLength = sizeof(from);
            const ssize_t got = ::recvfrom(m_socket, query, sizeof(query), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            // Covers a timeout, which returns -1, and datagrams too short to hold the flag bytes 2
            // and 3 that the destructor changes.
            if(got < 4)
                continue;
            m_asked.push_back({from, std::string(query, std::size_t(got))});
            ++m_queries;
        }
    });
}

SilentNameServer::~SilentNameServer()
{
    m_stopping = true;
    m_thread.join();
    for(auto& [from, query] : m_asked) {
        query[2] = static_cast<char>(query[2] | 0x80);         // an answer
        query[3] = static_cast<char>((query[3] & 0xf0) | 5); // refused
        ::sendto(m_socket, query.data(), query.size(), 0, reinterpret_cast<const sockaddr*>(&from), sizeof(from));
    }
    ::close(m_socket);
}
