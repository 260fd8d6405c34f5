#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/xtea.h"
#include "support/testworld/worldrsakey.h"

namespace testworld {

// What the world expects of a login message: the client version and the game features that
// shape it, as a server of that generation knows them.
struct LoginLayout
{
    uint16_t clientVersion{0};
    std::vector<int> features;
    bool has(int feature) const { return std::find(features.begin(), features.end(), feature) != features.end(); }
};

// The fields of a client's login message as the world read them.
struct LoginMessage
{
    uint16_t os{0};
    uint16_t protocolVersion{0};
    std::optional<uint32_t> clientVersion;
    std::optional<std::string> versionText;
    std::optional<std::string> assetsHash;
    std::optional<uint16_t> contentRevision;
    std::optional<Xtea::Key> xteaKey;
    // The account name, or the account number in decimal.
    std::string account;
    std::string characterName;
    std::string password;
    std::optional<std::string> authenticatorToken;
    std::optional<std::string> sessionKey;
    std::optional<uint32_t> challengeTimestamp;
    std::optional<uint8_t> challengeRandom;
    std::optional<std::string> extendedData;
    // The block after the head, decrypted, with its padding.
    std::size_t blockSize{0};
};

// Reads a login message body; with the encryption feature the block is decrypted with the key.
// Nothing when the message does not follow the layout or its block is not zero-padded.
std::optional<LoginMessage> readLogin(const std::string& body, const LoginLayout& layout, const WorldRsaKey* key);

} // namespace testworld
