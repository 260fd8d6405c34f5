/*
 * Turns a catalogue listing and the protobuf sounds files it names into lookup tables, then
 * answers questions by number. walkCatalogue stores nothing: it passes file names to a callback,
 * and loadSoundsFile takes such a name with the same directory. A load replaces the effect, stream
 * and music tables but adds to the audio file table. The find methods return pointers into the
 * tables, so a pointer must not be kept across a load or clearObjectStreams.
 */
#include "client/sound/soundcatalogue.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "client/game/game.h"
#include "client/schemas/sounds.pb.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/text/exception.h"
#include "foundation/text/wholejson.h"

namespace proto = korvo::protobuf::sounds;

void SoundCatalogue::walkCatalogue(const std::string& directory, const std::function<void(const std::string&)>& loadFile)
{
    // The directory is joined as it stands, so a non-empty one must bring its closing slash.
    std::string path = directory + "catalog-sound";
    if(!g_resources.fileExists(path))
        path += ".json";
    const nlohmann::json document = parseWholeJson(g_resources.readFileContents(path));
    for(const nlohmann::json& element : document) {
        if(!element.is_object())
            throw stdext::exception("a catalogue element is not an object");
        // Elements without a type, and sounds elements without a file, name nothing to load.
        const auto type = element.find("type");
        // The order of the tests matters: get<std::string> throws on a value that is not a string,
        // so a numeric type must be caught before it is read.
        if(type == element.end() || !type->is_string() || type->get<std::string>() != "sounds")
            continue;
        const auto file = element.find("file");
        if(file == element.end())
            continue;
        if(!file->is_string())
            throw stdext::exception("the file of a sounds element is not a string");
        loadFile(file->get<std::string>());
    }
}

bool SoundCatalogue::loadSoundsFile(const std::string& directory, const std::string& file)
{
    // Parsing goes into a local message before any table is touched, so a file that fails leaves
    // the tables of the previous load in use.
    proto::Sounds sounds;
    try {
        const std::string contents = g_resources.readFileContents(g_resources.resolvePath(fmt::format("{}{}", directory, file)));
        if(!sounds.ParseFromString(contents))
            throw stdext::exception("the file is not a sounds message");
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to load soundbank '{}': {}", file, e.what());
        return false;
    }

    m_numericSoundEffects.clear();
    m_ambienceStreams.clear();
    m_musicTemplates.clear();
    // Assignment lets a later entry replace an earlier one, within a file and across loads. The
    // other tables keep the first entry of a repeated id.
    for(const proto::Sound& sound : sounds.sound())
        m_soundFiles[sound.id()] = sound.filename();
    for(const proto::NumericSoundEffect& effect : sounds.numeric_sound_effect()) {
        const auto& random = effect.random_sound_effect().random_sound_id();
        NumericSoundEffect entry{effect.id(), ClientSoundType(effect.numeric_sound_type()),
                                 effect.simple_sound_effect().sound_id(), {random.begin(), random.end()}};
        m_numericSoundEffects.try_emplace(effect.id(), std::move(entry));
    }
    for(const proto::AmbienceStream& stream : sounds.ambience_stream()) {
        AmbienceStream entry{stream.id(), stream.looping_sound_id(), {}};
        for(const proto::DelayedSoundEffect& delayed : stream.delayed_effects())
            entry.delayedEffects.emplace_back(delayed.numeric_sound_effect_id(), delayed.delay_seconds());
        m_ambienceStreams.try_emplace(stream.id(), std::move(entry));
    }

    clearObjectStreams();
    for(const proto::AmbienceObjectStream& stream : sounds.ambience_object_stream()) {
        // A repeated id has to be dropped before the shared state below changes; otherwise the
        // dropped entry could raise m_maxAmbienceDistance and list the id twice for an appearance.
        if(m_ambienceObjectStreams.contains(stream.id()))
            continue;
        const auto& counted = stream.counted_appearance_types();
        const uint32_t distance = stream.max_sound_distance();
        // A distance of 0 becomes 8, 5 stays 5 and 40 is cut to 16.
        AmbienceObjectStream entry{stream.id(), {counted.begin(), counted.end()}, {},
                                   distance == 0 ? DefaultHearingDistance : std::min(distance, MaxHearingDistance)};
        for(const proto::AppearanceTypesCountSoundEffect& sound : stream.sound_effects())
            entry.soundEffects.push_back({sound.count(), sound.looping_sound_id()});
        m_maxAmbienceDistance = std::max(m_maxAmbienceDistance, entry.maxSoundDistance);
        // Builds the reverse index from appearance to stream ids. It must run before the entry is
        // moved into the map, which takes its list away.
        for(const uint32_t appearance : entry.countedAppearanceTypes)
            m_appearanceStreams[appearance].push_back(entry.id);
        m_ambienceObjectStreams.emplace(stream.id(), std::move(entry));
    }
    for(const proto::MusicTemplate& music : sounds.music_template())
        m_musicTemplates.try_emplace(music.id(), MusicTemplate{music.id(), music.sound_id(), uint8_t(music.music_type())});
    return true;
}

std::string SoundCatalogue::getAudioFileNameById(int soundId) const
{
    const auto it = m_soundFiles.find(uint32_t(soundId));
    return it == m_soundFiles.end() ? std::string() : it->second;
}

std::vector<uint32_t> SoundCatalogue::getRandomSoundIds(uint32_t effectId) const
{
    const NumericSoundEffect* effect = findEffect(effectId);
    if(!effect)
        return {};
    // The random list wins over the simple sound; a simple id of 0 counts as no sound.
    if(!effect->randomSoundIds.empty())
        return effect->randomSoundIds;
    if(effect->simpleSoundId != 0)
        return {effect->simpleSoundId};
    return {};
}

std::optional<uint32_t> SoundCatalogue::pickRandomSoundId(uint16_t effectId, std::mt19937& random) const
{
    const NumericSoundEffect* effect = findEffect(effectId);
    if(!effect)
        return std::nullopt;
    const std::vector<uint32_t>& list = effect->randomSoundIds;
    if(list.empty())
        return effect->simpleSoundId != 0 ? std::optional(effect->simpleSoundId) : std::nullopt;
    // One candidate needs no draw, so the generator does not advance. The distribution includes
    // both ends, hence size - 1 below, which would wrap around for the empty list handled above.
    if(list.size() == 1)
        return list.front();
    return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
}

const SoundCatalogue::AmbienceObjectStream* SoundCatalogue::findObjectStream(uint32_t streamId) const
{
    const auto it = m_ambienceObjectStreams.find(streamId);
    return it == m_ambienceObjectStreams.end() ? nullptr : &it->second;
}

const std::vector<uint32_t>* SoundCatalogue::streamsOfAppearance(uint32_t appearanceId) const
{
    const auto it = m_appearanceStreams.find(appearanceId);
    return it == m_appearanceStreams.end() ? nullptr : &it->second;
}

uint32_t SoundCatalogue::pickStreamSound(const AmbienceObjectStream& stream, int count)
{
    uint32_t sound = 0;
    uint32_t threshold = 0;
    bool found = false;
    for(const CountSound& entry : stream.soundEffects) {
        // A negative count is refused before the cast, which would turn -1 into 4294967295 and
        // reach every threshold. With thresholds 10, 1 and 5 and a count of 7, 10 is skipped, 1 is
        // taken and 5 replaces it, so the entries need no order. If none is reached the result
        // stays 0.
        if(count < 0 || entry.count > uint32_t(count) || (found && entry.count < threshold))
            continue;
        found = true;
        threshold = entry.count;
        sound = entry.loopingSoundId;
    }
    return sound;
}

std::string SoundCatalogue::prefixSoundPath(const std::string& fileName)
{
    const uint16_t version = g_game.getProtocolVersion();
    // m_prefixVersion starts at -1, which no uint16_t equals, so the first call always builds the
    // prefix; later calls reuse it until the version changes.
    if(version != m_prefixVersion) {
        m_prefixVersion = version;
        m_soundPathPrefix = version == 0 ? std::string() : fmt::format("/sounds/{}/", version);
    }
    return m_soundPathPrefix + fileName;
}

void SoundCatalogue::clearObjectStreams()
{
    m_ambienceObjectStreams.clear();
    m_appearanceStreams.clear();
    m_maxAmbienceDistance = 0;
}

void SoundCatalogue::resetPrefix()
{
    m_soundPathPrefix.clear();
    m_prefixVersion = -1;
}
