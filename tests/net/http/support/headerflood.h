#pragma once

#include <cstddef>
#include <string>

#include "net/http/support/hostilepeer.h"

// A peer that answers each request with a status line and then header lines, `floodBytes` of
// them, before it ends the header block with an empty JSON body. A client that bounds its headers
// hangs up long before the end.
class HeaderFloodServer : public HostilePeer
{
public:
    HeaderFloodServer(std::string statusLine, std::size_t floodBytes);
    HeaderFloodServer(std::string statusLine, std::size_t floodBytes, const TestCertificate& certificate);
};
