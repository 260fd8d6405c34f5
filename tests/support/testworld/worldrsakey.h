#pragma once

#include <memory>
#include <optional>
#include <string>

struct evp_pkey_st;

namespace testworld {

// The test world's own RSA key pair, made when the test runs: the client encrypts its login
// block with the public half, the world decrypts it with the private half.
class WorldRsaKey
{
public:
    WorldRsaKey();
    ~WorldRsaKey();
    WorldRsaKey(const WorldRsaKey&) = delete;
    WorldRsaKey& operator=(const WorldRsaKey&) = delete;

    // The public key as the client's g_crypt.rsaSetPublicKey takes it: decimal texts.
    const std::string& modulus() const { return m_modulus; }
    const std::string& exponent() const { return m_exponent; }
    int size() const;
    // Raw RSA without padding; nothing when the block is not one key size long.
    std::optional<std::string> decrypt(const std::string& block) const;

private:
    evp_pkey_st* m_key{nullptr};
    std::string m_modulus;
    std::string m_exponent;
};

} // namespace testworld
