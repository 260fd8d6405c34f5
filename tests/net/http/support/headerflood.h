#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "net/http/support/testcertificate.h"

// A server of the tests on 127.0.0.1 (plain, or TLS with a certificate) that answers each request
// with a status line and then header lines, `floodBytes` of them, before it ends the header block
// with an empty JSON body. A client that bounds its headers hangs up long before the end.
class HeaderFloodServer
{
public:
    HeaderFloodServer(std::string statusLine, std::size_t floodBytes);
    HeaderFloodServer(std::string statusLine, std::size_t floodBytes, const TestCertificate& certificate);
    ~HeaderFloodServer();
    HeaderFloodServer(const HeaderFloodServer&) = delete;
    HeaderFloodServer& operator=(const HeaderFloodServer&) = delete;

    int port() const;
    // Header bytes written to the last client before it hung up or the flood ended.
    std::size_t lastFloodSent() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
    std::thread m_thread;
};
