#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

// The user's settings for the sounds the server names: seven volume percentages and the
// switches of their sub-channels, read from the settings file.
class ProtocolSoundSettings
{
public:
    enum Volume : uint8_t
    {
        OwnBattle, OtherPlayers, Creature, Items, EventVolume, UI, Ambience, VolumeCount
    };
    enum Switch : uint8_t
    {
        OwnAttack, OwnHealing, OwnSupport, OwnWeapons,
        OthersAttack, OthersHealing, OthersSupport, OthersWeapons,
        CreatureNoises, CreatureDeath, CreatureAttacksAndSpells,
        FoodAndBeverages, MoveItem,
        UIInteractions, UIJoinLeaveParty, UIVipLoginLogout,
        ConsoleMessages, NotifyParty, NotifyGuild, NotifyLocalChat, NotifyPrivateMessages, NotifyNPC, NotifyGlobal,
        NotifyTeamFinder, NotifyRaidAnnouncements, NotifySystemAnnouncements,
        SwitchCount
    };

    ProtocolSoundSettings() { fillAudible(); }

    void refresh();

    int getVolume(Volume volume) const { return m_volumePercents[volume]; }
    bool isOn(Switch name) const { return m_switches[name]; }
    // The volume percentage that applies to a sound of this source and type.
    int getSoundVolumePercent(uint8_t source, uint8_t type) const;
    // Whether the switches let a sound of this source and type play.
    bool allows(uint8_t source, uint8_t type) const;
    // Whether a sound of this source and type is heard at all: its volume is above 1 % (0 % and 1 %
    // both mute) and its switches let it play. A table that each refresh fills from the two rules
    // above answers, as every server sound effect asks.
    bool isAudible(uint8_t source, uint8_t type) const
    {
        return m_audible[std::min(source, LastSource)][std::min(type, LastType)];
    }

    // The rules treat every source above this one, and every type above this one, alike.
    static constexpr uint8_t LastSource = 4, LastType = 20;

private:
    void fillAudible();

    std::array<int, VolumeCount> m_volumePercents{100, 100, 100, 100, 100, 100, 100};
    std::array<bool, SwitchCount> m_switches = [] {
        std::array<bool, SwitchCount> on{};
        on.fill(true);
        return on;
    }();
    std::array<std::array<bool, LastType + 1>, LastSource + 1> m_audible{};
};

// The settings file's value of the key read leniently: an integer with an optional sign and
// anything after its digits; the default for no digits or a number out of range.
int readIntSetting(const std::string& key, int defaultValue);
// "true" or "1" and "false" or "0" in any letter case; the default for anything else.
bool readBoolSetting(const std::string& key, bool defaultValue);
