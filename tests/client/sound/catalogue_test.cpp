/*
 * Checks how sound definitions get from disk into the SoundCatalogue and what it answers
 * afterwards. Tests build proto::Sounds messages, write them out with a catalog-sound.json that
 * names them, load both through g_gameSounds and then query the catalogue by id. Covered are
 * repeated loads, broken input, default and capped distances, the choice of a stream's sound, and
 * path prefixes. Tests that change the client or protocol version of g_game set it back to 0 at
 * their end, since that object is shared.
 */
#include <gtest/gtest.h>

#include "client/sound/support/gamesoundsfixture.h"

using namespace soundtest;

namespace {

using CatalogueTest = GameSoundsTest;

// Effect 10 has a simple sound and a random list, 11 appears twice, 12 has sound id 0, and 99 is
// not in the file.
TEST_F(CatalogueTest, LoadsTheSoundsFileThatTheCatalogueNames)
{
    proto::Sounds sounds;
    addSound(sounds, 1, "a.ogg");
    addSound(sounds, 2, "b.ogg");
    addSound(sounds, 3, "c.ogg");
    // The simple sound 1 must not turn up in the answers for this effect; the list is returned as
    // 3, 2, in the order it was added.
    proto::NumericSoundEffect* both = addEffect(sounds, 10, proto::NUMERIC_SOUND_TYPE_SPELL_HEALING, 1);
    both->mutable_random_sound_effect()->add_random_sound_id(3);
    both->mutable_random_sound_effect()->add_random_sound_id(2);
    addEffect(sounds, 11, proto::NUMERIC_SOUND_TYPE_UI, 2);
    addEffect(sounds, 11, proto::NUMERIC_SOUND_TYPE_EVENT, 3); // the first of an id wins
    // Sound id 0 means no sound, so this effect exists but gives an empty list and nothing to
    // pick.
    addEffect(sounds, 12, proto::NUMERIC_SOUND_TYPE_ITEM_MOVEMENT, 0);
    writeCatalogue(sounds);

    ASSERT_TRUE(g_gameSounds.loadClientFiles("/"));
    const SoundCatalogue& catalogue = g_gameSounds.catalogue();
    EXPECT_EQ(catalogue.getAudioFileNameById(2), "b.ogg");
    EXPECT_EQ(catalogue.getAudioFileNameById(9), "");
    // The random list wins over the simple sound.
    EXPECT_EQ(catalogue.getRandomSoundIds(10), (std::vector<uint32_t>{3, 2}));
    EXPECT_EQ(catalogue.getRandomSoundIds(11), (std::vector<uint32_t>{2}));
    EXPECT_EQ(catalogue.getRandomSoundIds(12), (std::vector<uint32_t>{}));
    EXPECT_EQ(catalogue.getRandomSoundIds(99), (std::vector<uint32_t>{}));
    EXPECT_EQ(catalogue.getSoundEffectType(10), SoundTypeSpellHealing);
    EXPECT_EQ(catalogue.getSoundEffectType(11), SoundTypeUI);
    EXPECT_EQ(catalogue.getSoundEffectType(99), SoundTypeUnknown);

    // A fixed seed keeps the draws the same in each run on one platform. The loop only requires
    // that a pick comes from the list, not that both ids turn up.
    std::mt19937 random(7);
    for(int i = 0; i < 20; ++i) {
        const auto picked = catalogue.pickRandomSoundId(10, random);
        ASSERT_TRUE(picked);
        EXPECT_TRUE(*picked == 2 || *picked == 3);
    }
    // A list of one always gives that one. An effect without sounds and an unknown effect both
    // give nullopt, so a caller cannot tell them apart by the pick.
    EXPECT_EQ(catalogue.pickRandomSoundId(11, random), 2u);
    EXPECT_EQ(catalogue.pickRandomSoundId(12, random), std::nullopt);
    EXPECT_EQ(catalogue.pickRandomSoundId(99, random), std::nullopt);
}

// Audio file names add up over loads, while effects belong to the latest load only: file 1 is
// still known after the second load, but effect 10 is unknown.
TEST_F(CatalogueTest, ALaterLoadKeepsTheFilesAndReplacesTheEffects)
{
    proto::Sounds first;
    addSound(first, 1, "a.ogg");
    addEffect(first, 10, proto::NUMERIC_SOUND_TYPE_UI, 1);
    writeCatalogue(first, "first.dat");
    ASSERT_TRUE(g_gameSounds.loadClientFiles("/"));

    proto::Sounds second;
    addSound(second, 2, "b.ogg");
    writeCatalogue(second, "second.dat");
    ASSERT_TRUE(g_gameSounds.loadClientFiles("/"));
    EXPECT_EQ(g_gameSounds.catalogue().getAudioFileNameById(1), "a.ogg");
    EXPECT_EQ(g_gameSounds.catalogue().getAudioFileNameById(2), "b.ogg");
    EXPECT_EQ(g_gameSounds.catalogue().getSoundEffectType(10), SoundTypeUnknown);
}

// A failed load returns false in any version, but the warning is logged only from client version
// 1300 on: the same broken text gives one warning at 1300 and none at 1299.
TEST_F(CatalogueTest, ABadCatalogueFailsWithAWarningFromVersion1300)
{
    struct Case
    {
        const char* name;
        std::string json;
        uint16_t version;
        bool loaded;
        int warnings;
    };
    // The zero byte is appended as a char, so the string goes on after it; a reader that stopped
    // there would see a valid catalogue and wrongly succeed. Entries that merely lack a type or
    // file are skipped, but an element or a file value of the wrong kind fails the load.
    const std::vector<Case> cases{
        {"not JSON", "[{", 1300, false, 1},
        {"a catalogue followed by a zero byte and more", std::string(R"([{"type": "sounds", "file": "good.dat"}])") + '\0' + "]]", 1300, false, 1},
        {"an element that is not an object", R"([{"type": "sounds", "file": "good.dat"}, 3])", 1300, false, 1},
        {"a file that is not a string", R"([{"type": "sounds", "file": 5}])", 1310, false, 1},
        {"quiet before 1300", "[{", 1299, false, 0},
        {"elements without type or file are skipped", R"([{"file": "x"}, {"type": "sounds"}, {"type": "other"}])", 1300, true, 0},
        {"an object of elements", R"({"a": {"type": "sounds", "file": "good.dat"}})", 1300, true, 0},
    };
    // The sounds file itself is valid, so a case can fail only because of its catalogue text.
    proto::Sounds good;
    addSound(good, 1, "a.ogg");
    write("good.dat", good.SerializeAsString());
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The version has to be set before the load, because it decides whether a failure is
        // logged.
        g_game.setClientVersion(c.version);
        write("catalog-sound.json", c.json);
        // Starts the count afresh, so that warnings of earlier cases are not included.
        log.mark();
        EXPECT_EQ(g_gameSounds.loadClientFiles("/"), c.loaded);
        EXPECT_EQ(log.count("Failed to load '/' (Sounds): "), c.warnings);
    }
    // Sounds files read before the failing element stay loaded.
    EXPECT_EQ(g_gameSounds.catalogue().getAudioFileNameById(1), "a.ogg");
    // Back to a version that warns, because a missing catalogue must be logged too, under the
    // directory that was asked for.
    g_game.setClientVersion(1300);
    EXPECT_FALSE(g_gameSounds.loadClientFiles("/missing/"));
    EXPECT_EQ(log.count("Failed to load '/missing/' (Sounds): "), 1);
    g_game.setClientVersion(0);
}

TEST_F(CatalogueTest, ASoundsFileThatFailsIsLoggedAndTheWalkGoesOn)
{
    // Three entries that fail stand before the good one, so its sound is known only if the walk
    // goes on after each failure.
    write("catalog-sound.json", R"([{"type": "sounds", "file": "broken.dat"}, {"type": "sounds", "file": "sub/../good.dat"},
        {"type": "sounds", "file": "missing.dat"}, {"type": "sounds", "file": "good.dat"}])");
    write("broken.dat", std::string("\x0a\xff\xff", 3));
    proto::Sounds good;
    addSound(good, 4, "d.ogg");
    write("good.dat", good.SerializeAsString());
    // Creates the directory sub, so the climbing path is refused for its form and not because a
    // part of it is missing.
    write("sub/x", "");

    // The load as a whole succeeds in spite of the three failures; only the log tells of them.
    // Loading one sounds file directly, as at the end, does return false.
    EXPECT_TRUE(g_gameSounds.loadClientFiles("/"));
    EXPECT_EQ(log.count("Failed to load soundbank 'broken.dat': "), 1);
    // The file system refuses paths that climb, even to a file that exists.
    EXPECT_EQ(log.count("Failed to load soundbank 'sub/../good.dat': "), 1);
    EXPECT_EQ(log.count("Failed to load soundbank 'missing.dat': "), 1);
    EXPECT_EQ(g_gameSounds.catalogue().getAudioFileNameById(4), "d.ogg");
    EXPECT_FALSE(g_gameSounds.loadSoundsFile("/", "broken.dat"));
}

TEST_F(CatalogueTest, HearingDistancesTakeTheirDefaultAndAreCapped)
{
    proto::Sounds sounds;
    // A distance of 0 becomes the default 8, and 5 is kept. 4000000000 does not fit a signed
    // 32-bit integer, so it also shows that the cap is applied before any such conversion could
    // make it negative.
    for(const auto& [id, distance] : std::vector<std::pair<uint32_t, uint32_t>>{{1, 0}, {2, 5}, {3, 4000000000u}}) {
        proto::AmbienceObjectStream* stream = sounds.add_ambience_object_stream();
        stream->set_id(id);
        stream->add_counted_appearance_types(maptest::Plain);
        stream->set_max_sound_distance(distance);
    }
    writeCatalogue(sounds);
    ASSERT_TRUE(g_gameSounds.loadClientFiles("/"));
    const SoundCatalogue& catalogue = g_gameSounds.catalogue();
    EXPECT_EQ(catalogue.findObjectStream(1)->maxSoundDistance, 8u);
    EXPECT_EQ(catalogue.findObjectStream(2)->maxSoundDistance, 5u);
    EXPECT_EQ(catalogue.findObjectStream(3)->maxSoundDistance, SoundCatalogue::MaxHearingDistance);
    // The largest distance is taken after capping, so a single huge value in a file cannot widen
    // the search beyond the limit.
    EXPECT_EQ(catalogue.getMaxAmbienceDistance(), SoundCatalogue::MaxHearingDistance);
    // Several streams may count the same appearance; they are listed in the order of the file.
    EXPECT_EQ(*catalogue.streamsOfAppearance(maptest::Plain), (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(CatalogueTest, TheStreamSoundIsTheLargestThresholdReached)
{
    SoundCatalogue::AmbienceObjectStream stream;
    // The thresholds are deliberately out of order: a count of 4 reaches 1 and 3 and must give 13,
    // although 3 stands last. With 9 all are reached and the two entries for 5 tie.
    stream.soundEffects = {{1, 11}, {5, 15}, {5, 16}, {3, 13}};
    EXPECT_EQ(SoundCatalogue::pickStreamSound(stream, 0), 0u);
    EXPECT_EQ(SoundCatalogue::pickStreamSound(stream, 1), 11u);
    EXPECT_EQ(SoundCatalogue::pickStreamSound(stream, 4), 13u);
    EXPECT_EQ(SoundCatalogue::pickStreamSound(stream, 9), 16u); // the later of equal thresholds
}

// Without a protocol version the name is returned as it is; with one, the files of that version
// are looked up in a directory of their own.
TEST_F(CatalogueTest, FilesPlayBelowThePrefixOfTheProtocolVersion)
{
    SoundCatalogue& catalogue = g_gameSounds.catalogue();
    EXPECT_EQ(catalogue.prefixSoundPath("a.ogg"), "a.ogg");
    g_game.setProtocolVersion(1320);
    EXPECT_EQ(catalogue.prefixSoundPath("a.ogg"), "/sounds/1320/a.ogg");
    g_game.setProtocolVersion(1340);
    EXPECT_EQ(catalogue.prefixSoundPath("a.ogg"), "/sounds/1340/a.ogg");
    g_game.setProtocolVersion(0);
}

} // namespace
