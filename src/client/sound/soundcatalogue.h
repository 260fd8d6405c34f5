#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

// The type of a numeric sound effect, as the sounds file numbers it.
enum ClientSoundType : uint8_t
{
    SoundTypeUnknown = 0,
    SoundTypeSpellAttack,
    SoundTypeSpellHealing,
    SoundTypeSpellSupport,
    SoundTypeWeaponAttack,
    SoundTypeCreatureNoise,
    SoundTypeCreatureDeath,
    SoundTypeCreatureAttack,
    SoundTypeAmbienceStream,
    SoundTypeFoodAndDrink,
    SoundTypeItemMovement,
    SoundTypeEvent,
    SoundTypeUI,
    SoundTypeWhisperWithoutOpenChat,
    SoundTypeChatMessage,
    SoundTypeParty,
    SoundTypeVipList,
    SoundTypeRaidAnnouncement,
    SoundTypeServerMessage,
    SoundTypeSpellGeneric
};

// The game's sound catalogue: the audio files by number, the numeric sound effects the server
// names, and the ambience streams of items on the map. Files of several loads accumulate; the
// other tables hold the last sounds file loaded.
class SoundCatalogue
{
public:
    // A hearing distance of 0 in the file means this.
    static constexpr uint32_t DefaultHearingDistance = 8;
    // A catalogue cannot make the ambient sounds walk more tiles than the map keeps around the
    // player: larger hearing distances are capped.
    static constexpr uint32_t MaxHearingDistance = 16;

    struct NumericSoundEffect
    {
        uint32_t id{0};
        ClientSoundType type{SoundTypeUnknown};
        uint32_t simpleSoundId{0};
        std::vector<uint32_t> randomSoundIds;
    };
    struct AmbienceStream
    {
        uint32_t id{0};
        uint32_t loopingSoundId{0};
        std::vector<std::pair<uint32_t, uint32_t>> delayedEffects; // effect id, delay in seconds
    };
    struct CountSound
    {
        uint32_t count{0};
        uint32_t loopingSoundId{0};
    };
    struct AmbienceObjectStream
    {
        uint32_t id{0};
        std::vector<uint32_t> countedAppearanceTypes;
        std::vector<CountSound> soundEffects;
        uint32_t maxSoundDistance{DefaultHearingDistance};
    };
    struct MusicTemplate
    {
        uint32_t id{0};
        uint32_t soundId{0};
        uint8_t musicType{0};
    };

    // Reads "<directory>catalog-sound" (or its ".json") and hands each sounds file it names to the
    // loader; throws on a missing file, bad JSON or a malformed element.
    static void walkCatalogue(const std::string& directory, const std::function<void(const std::string& file)>& loadFile);
    // Reads one sounds file; false, with a logged error, when it cannot be read or parsed.
    bool loadSoundsFile(const std::string& directory, const std::string& file);

    std::string getAudioFileNameById(int soundId) const;
    std::vector<uint32_t> getRandomSoundIds(uint32_t effectId) const;
    ClientSoundType getSoundEffectType(uint32_t effectId) const
    {
        const NumericSoundEffect* effect = findEffect(effectId);
        return effect ? effect->type : SoundTypeUnknown;
    }
    const NumericSoundEffect* findEffect(uint32_t effectId) const
    {
        const auto it = m_numericSoundEffects.find(effectId);
        return it == m_numericSoundEffects.end() ? nullptr : &it->second;
    }
    std::optional<uint32_t> pickRandomSoundId(uint16_t effectId, std::mt19937& random) const;

    const AmbienceObjectStream* findObjectStream(uint32_t streamId) const;
    // The streams an item appearance counts for; null when none.
    const std::vector<uint32_t>* streamsOfAppearance(uint32_t appearanceId) const;
    bool hasAmbientItems() const { return !m_ambienceObjectStreams.empty() && !m_appearanceStreams.empty(); }
    uint32_t getMaxAmbienceDistance() const { return m_maxAmbienceDistance; }
    // The looping sound of the largest threshold that the count reaches (the later of equal ones).
    static uint32_t pickStreamSound(const AmbienceObjectStream& stream, int count);

    // The file name under "/sounds/<protocol version>/", or alone with protocol version 0.
    std::string prefixSoundPath(const std::string& fileName);

    // What terminate drops; the rest stays.
    void clearObjectStreams();
    void resetPrefix();

    const std::map<uint32_t, AmbienceStream>& getAmbienceStreams() const { return m_ambienceStreams; }
    const std::map<uint32_t, MusicTemplate>& getMusicTemplates() const { return m_musicTemplates; }

private:
    std::map<uint32_t, std::string> m_soundFiles;
    std::map<uint32_t, NumericSoundEffect> m_numericSoundEffects;
    std::map<uint32_t, AmbienceStream> m_ambienceStreams;
    std::map<uint32_t, AmbienceObjectStream> m_ambienceObjectStreams;
    std::map<uint32_t, MusicTemplate> m_musicTemplates;
    absl::flat_hash_map<uint32_t, std::vector<uint32_t>> m_appearanceStreams;
    uint32_t m_maxAmbienceDistance{0};
    std::string m_soundPathPrefix;
    int m_prefixVersion{-1};
};
