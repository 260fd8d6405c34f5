/*
 * Runs a local HTTP or HTTPS server on its own thread, and sets up the CA file that clients check
 * certificates against. TestTrust changes a process-wide setting and clears it in its destructor.
 */
#include "net/http/support/testservers.h"

#include <chrono>

#include <fmt/format.h>

#include "net/http/tlstrust.h"

TestServer::TestServer() : m_server(std::make_unique<localhttp::Server>()) {}

TestServer::TestServer(const TestCertificate& certificate) : m_secure(true)
{
    const std::string cert = m_files.write("server.pem", certificate.certificatePem).string();
    const std::string key = m_files.write("server.key", certificate.privateKeyPem).string();
    m_server = std::make_unique<localhttp::Server>(cert, key);
}

TestServer::~TestServer()
{
    m_server->stop();
    // The thread exists only after start(), and joining one that was not started would throw.
    if(m_thread.joinable())
        m_thread.join();
}

void TestServer::start()
{
    // Binding happens before the thread starts, so the port is known when start() returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Waits for the server to run, for 2000 rounds of 1 ms at least.
    for(int i = 0; i < 2000 && !m_server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string TestServer::url(const std::string& path) const
{
    return fmt::format("{}://127.0.0.1:{}{}", m_secure ? "https" : "http", m_port, path);
}

TestTrust::TestTrust() : trusted(TestCertificate::make("Korvo test authority")), untrusted(TestCertificate::make("Stranger"))
{
    TlsTrust::setCaFile(directory.write("cacert.pem", trusted.certificatePem).string());
}

TestTrust::~TestTrust() { TlsTrust::setCaFile({}); }
