#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct rsa_st;

// The system's cryptographic operations: the RSA key of the game session's login block (raw RSA
// on fixed-size blocks), CRC-32 and SHA-256 texts, UUIDs, the machine identifier, and the sealing
// of short texts that scripts store (saved passwords).
//
// Sealing is authenticated encryption (AES-256-GCM) under a random 32-byte key kept in a file
// that only the user can read. A sealed text is the base64 of: format byte 1, a 12-byte nonce, the
// ciphertext and the 16-byte tag. The key for texts sealed "with the machine identifier" is derived
// from the file key and that identifier, so such texts open only while the same identifier is set.
class Crypt
{
public:
    using Uuid = std::array<uint8_t, 16>;
    using Key = std::array<uint8_t, 32>;

    Crypt();
    ~Crypt();
    Crypt(const Crypt&) = delete;
    Crypt& operator=(const Crypt&) = delete;

    bool rsaEncrypt(uint8_t* buffer, int size);
    bool rsaDecrypt(uint8_t* buffer, int size);
    int rsaGetSize();
    bool rsaSetPublicKey(const std::string& n, const std::string& e);
    bool rsaSetPrivateKey(const std::string& p, const std::string& q, const std::string& d);

    // Without a usable key (none set yet, or a key file that cannot be used) these give an empty
    // text and log why; nothing is thrown. Sealing without the machine identifier (the
    // identifier's own seal) is deterministic: the same text seals to the same result.
    std::string encrypt(std::string_view text, bool useMachineUUID);
    std::string decrypt(std::string_view sealed, bool useMachineUUID);
    // None, with the reason logged, while no key can be had.
    std::optional<Key> getCryptKey(bool useMachineUUID);

    std::string genUUID();
    // The identifier sealed: the same text at every call while the identifier and key stay.
    std::string getMachineUUID();
    bool setMachineUUID(std::string_view sealed);

    static std::string base64Decode(std::string_view text);
    static std::string base64Encode(std::string_view bytes);
    static std::string crc32(std::string_view text, bool upperCase);
    static std::string sha256(std::string_view text);
    static std::string uuidText(const Uuid& uuid);

    // Where the sealing key lives; set once the user directory is known. Only a missing file makes
    // a new key; a file that cannot be read leaves sealing unavailable until it is mended.
    void setKeyFile(const std::filesystem::path& path);
    // "<config home>/<compactName>/sealing.key": the user's own configuration directory, which the
    // virtual file system neither mounts nor writes. Empty when no such directory is known.
    static std::filesystem::path defaultKeyFile(const std::string& compactName);

private:
    std::optional<Key> fileKey();

    rsa_st* m_rsa;
    Uuid m_machineUuid{};
    std::filesystem::path m_keyFile;
    Key m_fileKey{};
    bool m_fileKeyLoaded{false};
    std::mutex m_keyMutex;
};

extern Crypt g_crypt;
