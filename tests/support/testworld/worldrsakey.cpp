/*
 * Makes an RSA key pair with OpenSSL and undoes single raw RSA blocks with its private half. The
 * constructor generates the key and reads modulus and exponent out once as decimal text; decrypt
 * works on the same key handle, which the destructor frees. A failed key generation throws, while
 * a block that can't be decrypted gives an empty optional.
 */
#include "support/testworld/worldrsakey.h"

#include <stdexcept>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace testworld {

namespace {

// Small enough to make fast, as large as the block the login needs.
constexpr unsigned KeyBits = 1024;

std::string decimalParam(EVP_PKEY* key, const char* name)
{
    // A null pointer makes OpenSSL allocate the number, so this function owns it and frees it
    // below.
    BIGNUM* value = nullptr;
    if(EVP_PKEY_get_bn_param(key, name, &value) != 1)
        throw std::runtime_error("test world: RSA key has no parameter");
    char* text = BN_bn2dec(value);
    std::string decimal(text);
    OPENSSL_free(text);
    BN_free(value);
    return decimal;
}

} // namespace

WorldRsaKey::WorldRsaKey() : m_key(EVP_RSA_gen(KeyBits))
{
    if(!m_key)
        throw std::runtime_error("test world: no RSA key");
    m_modulus = decimalParam(m_key, OSSL_PKEY_PARAM_RSA_N);
    m_exponent = decimalParam(m_key, OSSL_PKEY_PARAM_RSA_E);
}

WorldRsaKey::~WorldRsaKey() { EVP_PKEY_free(m_key); }

int WorldRsaKey::size() const { return EVP_PKEY_get_size(m_key); }

std::optional<std::string> WorldRsaKey::decrypt(const std::string& block) const
{
    // Without padding the block must be exactly as long as the modulus: 1024 bits make 128 bytes.
    if(static_cast<int>(block.size()) != size())
        return std::nullopt;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new(m_key, nullptr),
                                                                        &EVP_PKEY_CTX_free);
    std::string plain(block.size(), '\0');
    // Goes in as the room in plain and comes back as the count of bytes written.
    std::size_t length = plain.size();
    if(!context || EVP_PKEY_decrypt_init(context.get()) != 1 ||
       EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_NO_PADDING) != 1 ||
       EVP_PKEY_decrypt(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                        reinterpret_cast<const unsigned char*>(block.data()), block.size()) != 1)
        return std::nullopt;
    // The block keeps its length should the library drop leading zero bytes.
    return std::string(block.size() - length, '\0') + plain.substr(0, length);
}

} // namespace testworld
