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
    GameChallengeOnLogin = 3,     // the login message waits for the server's challenge
    GamePenalityOnDeath = 4,      // the death message carries the penalty
    GameSpriteIds32Bit = 18,      // sprite ids and the sprite count are 32-bit in the asset files
    GameFormatCreatureName = 22,  // creature names are capitalised word by word
    GameClientPing = 24,          // the client pings; 0x1D and 0x1E swap their meaning
    GameExtendedClientPing = 25,  // pings travel as extended opcode 2
    GameLoginPending = 35,        // the server holds the login until the client enters the game
    GamePVPMode = 50,             // the PvP mode can be changed and is sent with the fight modes
    GameSpriteAlpha = 56,         // sprite-file pixels carry an alpha byte
    GameAnimationRecords = 59,    // animated frame groups carry a timing record
    GameMessageSizeCheck = 61,    // the first message repeats its size
    GameDeathType = 70,           // the death message carries its type
    GameCreatureFrameGroups = 71, // creature types carry idle and moving frame groups
    GameDistanceEffectKinds = 95, // the missile opcode carries effect kinds instead
    GameSpritesFromFile = 100,    // newer protocols still read the sprite file, not sprite sheets
    GameSignedDisplacement = 116, // thing-type displacements are signed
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
    bool getFeature(Krv::GameFeature feature) const;
    void setFeature(Krv::GameFeature feature, bool enabled);
    void enableFeature(Krv::GameFeature feature) { setFeature(feature, true); }
    void disableFeature(Krv::GameFeature feature) { setFeature(feature, false); }
    void reset() { m_features.reset(); }

private:
    std::bitset<Krv::LastGameFeature> m_features;
};
