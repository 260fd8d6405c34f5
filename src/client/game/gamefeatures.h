#pragma once

#include <bitset>
#include <cstdint>

namespace Krv {

// Switches between the generations of the protocol and the asset files. The engine refers to
// features by number; only the ones the engine tests by name are named here, every number
// below LastGameFeature is a valid feature.
enum GameFeature : uint8_t
{
    GameProtocolChecksum = 1,     // packets carry a checksum
    GameAccountNames = 2,         // the login message names the account instead of numbering it
    GameChallengeOnLogin = 3,     // the login message waits for the server's challenge
    GamePenalityOnDeath = 4,      // the death message carries the penalty
    GamePlayerMounts = 12,        // outfits carry a mount
    GameSpriteIds32Bit = 18,      // sprite ids and the sprite count are 32-bit in the asset files
    GameFormatCreatureName = 22,  // creature names are capitalised word by word
    GameClientPing = 24,          // the client pings; 0x1D and 0x1E swap their meaning
    GameExtendedClientPing = 25,  // pings travel as extended opcode 2
    GameChangeMapAwareRange = 30, // the client may ask for a larger map range
    GameAttackSeq = 32,           // attack and follow carry the game's attack sequence
    GameLoginPending = 35,        // the server holds the login until the client enters the game
    GameNewSpeedLaw = 36,         // step speeds follow the server's logarithmic speed law
    GameMinimapRemove = 38,       // a map mark message may ask for the mark's removal
    GameContainerPagination = 40, // containers are paged; the client seeks in them
    GamePlayerAddons = 44,        // outfits carry addons
    GameNewFluids = 47,           // fluid subtypes use the newer numbering
    GamePVPMode = 50,             // the PvP mode can be changed and is sent with the fight modes
    GameSpriteAlpha = 56,         // sprite-file pixels carry an alpha byte
    GameBrowseField = 58,         // the client may browse the items of a field
    GameAnimationRecords = 59,    // animated frame groups carry a timing record
    GameMessageSizeCheck = 61,    // the first message repeats its size
    GameLoginZeroByte = 62,       // a zero byte follows the login message's versions
    GameLoginPacketEncryption = 63, // the login block is RSA-encrypted and hands over an XTEA key
    GameClientVersion = 64,       // the login message carries the client version
    GameContentRevision = 65,     // the login message carries the content revision
    GameAuthenticator = 67,       // the login message carries the authenticator token
    GameSessionKey = 69,          // the login message carries a session key instead of account and password
    GameDeathType = 70,           // the death message carries its type
    GameCreatureFrameGroups = 71, // creature types carry idle and moving frame groups
    GameSequencedPackets = 90,    // packets carry a sequence number after the login
    GameDistanceEffectKinds = 95, // the missile opcode carries effect kinds instead
    GameSpritesFromFile = 100,    // newer protocols still read the sprite file, not sprite sheets
    GameCountU16 = 104,           // counts in item messages are two bytes wide
    GameContainerFilter = 113,    // seeking in a container carries a filter byte
    GameElevationWalk = 115,      // a walker's elevation slides from the old tile's to the new one's
    GameSignedDisplacement = 116, // thing-type displacements are signed
    GameWingsAurasEffectsShader = 118, // outfits carry wings, auras, effects and a shader
    GamePlayerFamiliars = 123,    // outfits carry a familiar
    GameWeaponProficiency = 135,
    GameFightModesWithoutFightMode = 136,
    LastGameFeature = 138
};

} // namespace Krv

// The set of enabled game features. Numbers of LastGameFeature and above are refused with
// std::out_of_range "invalid bitset position".
class GameFeatures
{
public:
    // Inline: the message readers ask for features on every game message.
    bool getFeature(Krv::GameFeature feature) const
    {
        if(feature >= Krv::LastGameFeature) [[unlikely]]
            refuse();
        return m_features[feature];
    }
    void setFeature(Krv::GameFeature feature, bool enabled);
    void enableFeature(Krv::GameFeature feature) { setFeature(feature, true); }
    void disableFeature(Krv::GameFeature feature) { setFeature(feature, false); }
    void reset() { m_features.reset(); }

private:
    [[noreturn]] static void refuse();

    std::bitset<Krv::LastGameFeature> m_features;
};
