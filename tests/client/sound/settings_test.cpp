/*
 * Checks how stored setting texts become numbers and switches, and how ProtocolSoundSettings turns
 * them into volumes and answers per source and type. Most tests store texts with setSetting, call
 * refreshProtocolSoundSettings and then ask g_gameSounds.settings(). The refresh is essential, as
 * the answers do not follow the stored text by themselves. A reference to the settings may be
 * taken before a refresh and shows the new values after it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "client/sound/protocolsoundsettings.h"
#include "client/sound/support/gamesoundsfixture.h"

using namespace soundtest;

namespace {

using SettingsTest = GameSoundsTest;

// Changes the stored text only. readIntSetting and readBoolSetting see it at once, the settings
// held by g_gameSounds after the next refresh.
void setSetting(const std::string& key, const std::string& value)
{
    g_configs.getSettings()->setValue(key, value);
}

TEST_F(SettingsTest, IntegersAndSwitchesAreReadLeniently)
{
    // Spaces in front are skipped, one sign is allowed, and reading stops at the first character
    // that is no digit, so "12.5" gives 12. Without digits, or beyond the range of an int, the
    // default of 100 comes back. Negative numbers are not clamped.
    const std::vector<std::pair<std::string, int>> integers{
        {" 75abc ", 75}, {"abc", 100}, {"", 100}, {"-5", -5}, {"+7", 7}, {"99999999999", 100}, {"12.5", 12},
        {"+-5", 100}, {"--5", 100}};
    for(const auto& [text, value] : integers) {
        setSetting("number", text);
        EXPECT_EQ(readIntSetting("number", 100), value) << '"' << text << '"';
    }
    EXPECT_EQ(readIntSetting("absent", 42), 42);

    const std::vector<std::pair<std::string, bool>> switches{
        {"TRUE", true}, {" true ", true}, {"1", true}, {"False", false}, {"0", false}, {"yes", false}, {"", false}};
    for(const auto& [text, value] : switches) {
        setSetting("switch", text);
        EXPECT_EQ(readBoolSetting("switch", false), value) << '"' << text << '"';
    }
    // The same text gave false above with a default of false: an unknown word yields the default,
    // not a fixed value.
    setSetting("switch", "yes");
    EXPECT_TRUE(readBoolSetting("switch", true));
}

TEST_F(SettingsTest, VolumesFollowTheTypeBeforeTheSource)
{
    // Each setting has its own value, so a result tells which setting supplied it.
    setSetting("battleSoundOwnBattle", "10");
    setSetting("battleSoundOtherPlayers", "20");
    setSetting("battleSoundCreature", "30");
    setSetting("soundItems", "40");
    setSetting("soundEventVolume", "50");
    setSetting("soundUI", "60");
    setSetting("soundAmbience", "70");
    g_gameSounds.refreshProtocolSoundSettings();
    const ProtocolSoundSettings& settings = g_gameSounds.settings();
    struct Case
    {
        uint8_t source, type;
        int percent;
    };
    // Types 8 to 12 and 18 take the volume of their kind whatever the source: source 3 with type 8
    // gets the ambience's 70, not the creature's 30. The remaining types go by source, where 0 and
    // 1 share the own battle volume. Sources 4 and 9 have no setting and get 100.
    for(const Case& c : std::vector<Case>{{3, 8, 70}, {1, 9, 40}, {2, 10, 40}, {0, 11, 50}, {3, 12, 60}, {1, 18, 60},
                                          {0, 1, 10}, {1, 19, 10}, {2, 5, 20}, {3, 7, 30}, {4, 1, 100}, {9, 0, 100}}) {
        // The casts to int make the pair print as numbers; a uint8_t would print as a character.
        EXPECT_EQ(settings.getSoundVolumePercent(c.source, c.type), c.percent) << int(c.source) << " " << int(c.type);
    }
}

TEST_F(SettingsTest, EachSwitchSilencesItsSourcesAndTypes)
{
    struct Case
    {
        const char* key;
        std::vector<std::pair<uint8_t, uint8_t>> silenced; // source, type
        std::vector<std::pair<uint8_t, uint8_t>> untouched;
    };
    // One switch per row. Weapons of the own battle, for instance, silence source 1 for types 4
    // and 7 but leave 5 and 6 alone. The creature noise switches also cover source 2. The party
    // switch of the UI silences nothing here: type 15 obeys the notification switches.
    const std::vector<Case> cases{
        {"battleSoundOwnBattleSubChannelsAttack", {{1, 1}}, {{2, 1}, {1, 2}}},
        {"battleSoundOwnBattleSoundSubChannelsHealing", {{1, 2}}, {{2, 2}}},
        {"battleSoundOwnBattleSoundSubChannelsSupport", {{1, 3}}, {{3, 3}}},
        {"battleSoundOwnBattleSoundSubChannelsWeapons", {{1, 4}, {1, 7}}, {{1, 5}, {1, 6}}},
        {"battleSoundOtherPlayersSubChannelsAttack", {{2, 1}}, {{1, 1}}},
        {"battleSoundOtherPlayersSubChannelsWeapons", {{2, 4}, {2, 7}}, {{2, 5}}},
        {"battleSoundCreatureSubChannelsNoises", {{2, 5}, {3, 5}}, {{1, 5}, {3, 6}}},
        {"battleSoundCreatureSubChannelsNoisesDeath", {{2, 6}, {3, 6}}, {{1, 6}}},
        {"battleSoundCreatureSubChannelsAttacksAndSpells", {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 7}}, {{2, 1}, {3, 5}}},
        {"soundFoodAndBeverages", {{0, 9}, {3, 9}}, {{0, 10}}},
        {"soundMoveItem", {{0, 10}}, {{0, 9}}},
        {"soundUIsubChannelsInteractions", {{0, 12}}, {{0, 16}}},
        {"soundUIsubChannelsVipLoginLogout", {{0, 16}}, {{0, 12}}},
        {"soundUIsubChannelsJoinLeaveParty", {}, {{0, 15}}},
        {"soundNotificationConsoleMessages", {{0, 13}, {0, 14}, {0, 15}, {0, 17}, {0, 18}}, {{0, 12}, {0, 16}}},
        {"soundNotificationsubChannelsPrivateMessages", {{0, 13}}, {{0, 14}}},
        {"soundNotificationsubChannelsLocalChat", {{0, 14}}, {{0, 13}}},
        {"soundNotificationsubChannelsParty", {{0, 15}}, {{0, 17}}},
        {"soundNotificationsubChannelsRaidAnnouncements", {{0, 17}}, {{0, 18}}},
        {"soundNotificationsubChannelsSystemAnnouncements", {{0, 18}}, {{0, 17}}},
    };
    const ProtocolSoundSettings& settings = g_gameSounds.settings();
    for(const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Only this switch is off during a pass. The "true" stored at the end takes effect with
        // the refresh of the next pass.
        setSetting(c.key, "false");
        g_gameSounds.refreshProtocolSoundSettings();
        for(const auto& [source, type] : c.silenced)
            EXPECT_FALSE(settings.allows(source, type)) << int(source) << " " << int(type);
        for(const auto& [source, type] : c.untouched)
            EXPECT_TRUE(settings.allows(source, type)) << int(source) << " " << int(type);
        // Types that no switch governs, and unknown sources, always pass.
        for(const uint8_t type : {0, 8, 11, 19, 20})
            EXPECT_TRUE(settings.allows(3, type));
        EXPECT_TRUE(settings.allows(7, 1));
        setSetting(c.key, "true");
    }
}

TEST_F(SettingsTest, TheConsoleSwitchDefaultsToTheInteractionsSetting)
{
    // With no console text stored, the interactions value stands in for it. Once the console has
    // its own text, that one wins, although interactions is still off.
    setSetting("soundNotificationUIInteractions", "false");
    g_gameSounds.refreshProtocolSoundSettings();
    EXPECT_FALSE(g_gameSounds.settings().isOn(ProtocolSoundSettings::ConsoleMessages));
    setSetting("soundNotificationConsoleMessages", "1");
    g_gameSounds.refreshProtocolSoundSettings();
    EXPECT_TRUE(g_gameSounds.settings().isOn(ProtocolSoundSettings::ConsoleMessages));
}

// Mismatches of the answer every effect asks for with the two rules it stands for, over every
// source and type a server can send.
int audibleMismatches(const ProtocolSoundSettings& settings)
{
    int wrong = 0;
    // Counters are int because a uint8_t could never exceed 255 and the loops would not end. All
    // 65536 pairs are compared, each mismatch adding 1.
    for(int source = 0; source <= 255; ++source)
        for(int type = 0; type <= 255; ++type)
            wrong += settings.isAudible(uint8_t(source), uint8_t(type)) !=
                     (settings.getSoundVolumePercent(uint8_t(source), uint8_t(type)) > 1 &&
                      settings.allows(uint8_t(source), uint8_t(type)));
    return wrong;
}

TEST_F(SettingsTest, WhetherASoundIsHeardFollowsItsVolumeAndSwitches)
{
    // A default-constructed object must already agree with itself, without any refresh.
    EXPECT_EQ(audibleMismatches(ProtocolSoundSettings()), 0) << "the defaults";
    // Volumes on both sides of the limit: 2 is the lowest that is heard, while 1, 0 and -4 are
    // mute. The rest are switches, so both halves of the rule get exercised.
    const std::vector<std::pair<const char*, const char*>> changes{
        {"battleSoundCreature", "1"}, {"battleSoundOwnBattle", "2"}, {"battleSoundOtherPlayers", "0"}, {"soundUI", "-4"},
        {"soundAmbience", "1"}, {"battleSoundCreatureSubChannelsNoises", "false"}, {"soundNotificationConsoleMessages", "false"},
        {"soundMoveItem", "false"}, {"battleSoundOtherPlayersSubChannelsWeapons", "false"},
        {"battleSoundOwnBattleSubChannelsAttack", "false"}};
    const ProtocolSoundSettings& settings = g_gameSounds.settings();
    for(const auto& [key, value] : changes) {
        SCOPED_TRACE(key);
        setSetting(key, value);
        g_gameSounds.refreshProtocolSoundSettings();
        EXPECT_EQ(audibleMismatches(settings), 0);
        // An empty text brings the default back, so changes do not pile up from one pass to the
        // next.
        setSetting(key, "");
    }
    // Back to the defaults, everything is heard again.
    g_gameSounds.refreshProtocolSoundSettings();
    EXPECT_TRUE(settings.isAudible(3, SoundTypeCreatureNoise));
    EXPECT_TRUE(settings.isAudible(0, SoundTypeUI));
}

// init.lua reads the settings on the main thread; the server's effects ask them on the
// processing thread.
TEST_F(SettingsTest, SettingsReadOnOneThreadAnswerOnAnother)
{
    setSetting("battleSoundCreatureSubChannelsNoises", "false");
    setSetting("soundUI", "1");
    // Joined before the second thread starts, so the order is fixed and nothing runs at the same
    // time. Values kept per thread would be lost here, and the second thread would see the
    // defaults.
    std::thread([] { g_gameSounds.refreshProtocolSoundSettings(); }).join();
    std::thread([] {
        const ProtocolSoundSettings& settings = g_gameSounds.settings();
        EXPECT_FALSE(settings.isAudible(3, SoundTypeCreatureNoise));
        // The noise switch reaches creature noises of sources 2 and 3 but not of source 1. A UI
        // volume of 1 mutes the UI type and leaves events alone.
        EXPECT_FALSE(settings.isAudible(2, SoundTypeCreatureNoise));
        EXPECT_TRUE(settings.isAudible(1, SoundTypeCreatureNoise));
        EXPECT_FALSE(settings.isAudible(0, SoundTypeUI));
        EXPECT_TRUE(settings.isAudible(0, SoundTypeEvent));
        EXPECT_EQ(audibleMismatches(settings), 0);
    }).join();
}

} // namespace
