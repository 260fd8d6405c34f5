/*
 * Sets up OpenSSL peer verification in two steps: applyTo prepares a context, then expectPeer ties
 * each connection made from it to one host, before the handshake. Both are needed, as a trusted
 * chain alone would also fit a certificate issued to another host. The bundle path is shared under
 * a mutex and read at each applyTo, so a change reaches only contexts prepared later.
 */
#include "net/http/tlstrust.h"

#include <filesystem>
#include <mutex>

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "foundation/resources/resourcemanager.h"

namespace {

std::mutex s_mutex;
std::string s_caFile;

bool isAddress(const std::string& host)
{
    // Judges by shape only: "1.2.3" passes as an address too, and expectPeer then returns false
    // because OpenSSL cannot read it.
    return host.find(':') != std::string::npos ||
           host.find_first_not_of("0123456789.") == std::string::npos;
}

} // namespace

namespace TlsTrust {

void setCaFile(std::string path)
{
    std::lock_guard lock(s_mutex);
    s_caFile = std::move(path);
}

std::string caFile()
{
    {
        std::lock_guard lock(s_mutex);
        if(!s_caFile.empty())
            return s_caFile;
    }
    // Resolved against the work directory, not the process's current one, so that whoever picks
    // the starting directory does not pick the trusted authorities.
    const std::string& workDir = g_resources.getWorkDir();
    // Joined to an empty directory, the bundle's name would be looked up in the current one.
    if(workDir.empty())
        return {};
    std::error_code error;
    const std::filesystem::path bundle = std::filesystem::path(workDir) / BundleName;
    return std::filesystem::is_regular_file(bundle, error) ? bundle.string() : std::string();
}

bool applyTo(SSL_CTX* context)
{
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    const std::string bundle = caFile();
    // A bundle that fails to load makes this false; it does not fall back to the system store.
    if(!bundle.empty())
        return SSL_CTX_load_verify_locations(context, bundle.c_str(), nullptr) == 1;
    return SSL_CTX_set_default_verify_paths(context) == 1;
}

bool expectPeer(SSL* connection, const std::string& host)
{
    X509_VERIFY_PARAM* param = SSL_get0_param(connection);
    if(isAddress(host))
        return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    // "*.example.com" still matches a host, "w*.example.com" does not.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) == 1 &&
           SSL_set_tlsext_host_name(connection, host.c_str()) == 1;
}

} // namespace TlsTrust
