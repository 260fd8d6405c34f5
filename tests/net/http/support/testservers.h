#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>


#include "net/http/support/testcertificate.h"
#include "support/localhttpserver.h"
#include "support/tempdir.h"

// An HTTP or HTTPS server of the tests on 127.0.0.1 with a port of its own, serving the routes
// set up before `start`.
class TestServer
{
public:
    // Plain HTTP.
    TestServer();
    // HTTPS with the certificate.
    explicit TestServer(const TestCertificate& certificate);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    localhttp::Server& routes() { return *m_server; }
    void start();
    int port() const { return m_port; }
    std::string url(const std::string& path) const;

private:
    TempDir m_files;
    bool m_secure{false};
    std::unique_ptr<localhttp::Server> m_server;
    std::thread m_thread;
    int m_port{0};
};

// The certificates of one test program: one the clients trust (written as their CA bundle) and one
// they do not.
struct TestTrust
{
    TestTrust();
    ~TestTrust();

    TempDir directory;
    TestCertificate trusted;
    TestCertificate untrusted;
};
