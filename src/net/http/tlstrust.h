#pragma once

#include <string>

using SSL = struct ssl_st;
using SSL_CTX = struct ssl_ctx_st;

// Where the HTTP clients take their trusted certificate authorities from: the bundle
// "cacert.pem" of the work directory when there is one, else the system's store. Peers are
// always verified, host name included.
namespace TlsTrust {

constexpr const char* BundleName = "cacert.pem";

// Replaces the bundle's path (an empty path means the default choice above).
void setCaFile(std::string path);
// The bundle to load, or empty for the system store.
std::string caFile();
// Loads the trusted authorities and turns peer verification on; false when nothing loaded.
bool applyTo(SSL_CTX* context);
// Binds a connection to the name (or address) it must present and sends it as SNI.
bool expectPeer(SSL* connection, const std::string& host);

} // namespace TlsTrust
