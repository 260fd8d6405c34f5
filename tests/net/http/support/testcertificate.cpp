/*
 * Makes a P-256 key and an X.509 certificate signed with it, and returns both as PEM text. OpenSSL
 * objects are held by Owned, so they are freed when require throws halfway.
 */
#include "net/http/support/testcertificate.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace {

// The free function is part of the type, so the deleter holds no state.
template<typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

void require(bool ok, const char* what)
{
    if(!ok)
        throw std::runtime_error(what);
}

std::string pemOf(const std::function<int(BIO*)>& write)
{
    Owned<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
    require(bio && write(bio.get()) == 1, "PEM write");
    char* data = nullptr;
    // The data still belongs to the BIO, so it is copied into the string before the BIO is freed.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

} // namespace

TestCertificate TestCertificate::make(const std::string& commonName)
{
    // Counts up so that certificates made in one process differ in serial number.
    static long serial = 1;
    Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    require(key != nullptr, "key generation");
    Owned<X509, X509_free> certificate(X509_new());
    // The field counts from zero: 2 means version 3, which extensions require.
    require(X509_set_version(certificate.get(), 2) == 1, "version");
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial++);
    // Valid from an hour ago until a day from now, which tolerates a clock that is slightly off.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 86400);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs.
    X509_set_issuer_name(certificate.get(), name);

    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context names this certificate as subject, from which "hash" computes the key
    // identifier; the public key must therefore be set already.
    X509V3_set_ctx(&context, certificate.get(), certificate.get(), nullptr, nullptr, 0);
    const std::pair<int, const char*> extensions[] = {
        {NID_basic_constraints, "critical,CA:TRUE"},
        {NID_key_usage, "critical,digitalSignature,keyCertSign"},
        {NID_subject_key_identifier, "hash"},
        {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
    };
    for(const auto& [nid, value] : extensions) {
        Owned<X509_EXTENSION, X509_EXTENSION_free> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
        require(extension && X509_add_ext(certificate.get(), extension.get(), -1) == 1, "extension");
    }
    // Signing comes last because the signature covers the fields and extensions above. X509_sign
    // returns the signature's size, hence the comparison with zero.
    require(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "signature");

    return {pemOf([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate.get()); }),
            pemOf([&](BIO* bio) { return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr); })};
}
