/*
 * Builds the answer that makes a HostilePeer send a flood of header lines, and leaves the serving
 * to that base class.
 */
#include "net/http/support/headerflood.h"

#include <algorithm>

namespace {

PeerAnswer headerFlood(std::string statusLine, std::size_t floodBytes)
{
    std::string lines;
    // A block of about 16 KiB, or less for a small flood, which the peer repeats; line names
    // therefore recur from one block to the next.
    for(int i = 0; lines.size() < std::min<std::size_t>(16 * 1024, floodBytes); ++i)
        lines += "X-Flood-" + std::to_string(i) + ": " + std::string(80, 'f') + "\r\n";
    return {std::move(statusLine) + "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n", std::move(lines), floodBytes, "\r\n{}"};
}

} // namespace

HeaderFloodServer::HeaderFloodServer(std::string statusLine, std::size_t floodBytes) : HostilePeer(headerFlood(std::move(statusLine), floodBytes)) {}

HeaderFloodServer::HeaderFloodServer(std::string statusLine, std::size_t floodBytes, const TestCertificate& certificate)
    : HostilePeer(headerFlood(std::move(statusLine), floodBytes), certificate)
{
}
