/*
 * Plays the remote end of a TCP connection on the loopback address with plain blocking sockets.
 * The constructor listens, `accept` takes a client, and the sending and receiving methods then
 * work on that one peer. Waits with a limit go through poll, so a silent client cannot hang them.
 */
#include "support/loopbackpeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace nettest {

LoopbackPeer::LoopbackPeer(uint16_t port)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // A chosen port is taken again at once after an earlier run ended.
    const int reuse = 1;
    if(port != 0 && m_listener >= 0)
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    if(m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(m_listener, 4) != 0)
        throw std::runtime_error("test peer cannot listen");
    // With port 0 the system picks one at the bind, so the real number is read back here.
    socklen_t length = sizeof(address);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
}

LoopbackPeer::~LoopbackPeer()
{
    closePeer();
    if(m_listener >= 0)
        ::close(m_listener);
}

// Set on the listener because accepted sockets inherit the size, so call it before the client
// connects.
void LoopbackPeer::limitReceiveBuffer(int bytes)
{
    ::setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes));
}

bool LoopbackPeer::waitReadable(int fd, std::chrono::milliseconds limit)
{
    // A closed connection also counts as readable; the read that follows then returns 0. Poll
    // skips a negative descriptor, so without a peer this waits out the limit and gives false.
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(limit.count())) == 1;
}

bool LoopbackPeer::accept(std::chrono::milliseconds limit)
{
    if(!waitReadable(m_listener, limit))
        return false;
    m_peer = ::accept(m_listener, nullptr, nullptr);
    return m_peer >= 0;
}

void LoopbackPeer::send(const std::string& bytes)
{
    std::size_t sent = 0;
    while(sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed connection into an error instead of a SIGPIPE that would end
        // the process.
        const ssize_t n = ::send(m_peer, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if(n <= 0)
            throw std::runtime_error("test peer cannot send");
        sent += static_cast<std::size_t>(n);
    }
}

bool LoopbackPeer::sendWithin(const std::string& bytes, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    std::size_t sent = 0;
    while(sent < bytes.size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd entry{m_peer, POLLOUT, 0};
        if(left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) != 1)
            return false;
        // Writable means room for some bytes, not for all that remain. MSG_DONTWAIT keeps a large
        // send from blocking past the limit. On false, part of the bytes may already have gone
        // out.
        const ssize_t n = ::send(m_peer, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if(n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string LoopbackPeer::receive(std::size_t count, std::chrono::milliseconds limit)
{
    std::string bytes;
    // One deadline covers all the reads, so a client that trickles bytes cannot extend it.
    const auto end = std::chrono::steady_clock::now() + limit;
    while(bytes.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if(left.count() <= 0 || !waitReadable(m_peer, left))
            break;
        char chunk[4096];
        // Never reads past `count`; later bytes stay for the next call. For 5000 the first read
        // takes at most 4096, and a full one leaves 904.
        const ssize_t n = ::recv(m_peer, chunk, std::min(sizeof(chunk), count - bytes.size()), 0);
        if(n <= 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
}

std::string LoopbackPeer::receiveOnce(std::chrono::milliseconds limit)
{
    if(!waitReadable(m_peer, limit))
        return {};
    char chunk[65536];
    const ssize_t n = ::recv(m_peer, chunk, sizeof(chunk), 0);
    // Empty stands for a timeout, a close or an error alike.
    return n > 0 ? std::string(chunk, static_cast<std::size_t>(n)) : std::string();
}

bool LoopbackPeer::sawClose(std::chrono::milliseconds limit)
{
    if(!waitReadable(m_peer, limit))
        return false;
    char byte;
    // Peeking leaves a waiting byte unread. Unread data gives false even if the client has closed
    // behind it.
    return ::recv(m_peer, &byte, 1, MSG_PEEK) == 0;
}

void LoopbackPeer::closePeer()
{
    if(m_peer >= 0)
        ::close(m_peer);
    // Makes a second call harmless, as when the destructor follows an explicit close.
    m_peer = -1;
}

} // namespace nettest
