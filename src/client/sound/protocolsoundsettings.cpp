/*
 * Reads the sound volumes and switches as text and condenses them into a table that says, for each
 * source and type, whether an effect is heard. refresh loads the volumes, then the switches, and
 * then fillAudible combines getSoundVolumePercent and allows into m_audible, so a changed setting
 * counts only after the next refresh. Missing or unreadable text falls back to 100 percent for a
 * volume and to on for a switch, with one switch consulting a second key first.
 */
#include "client/sound/protocolsoundsettings.h"

#include <charconv>

#include "client/sound/soundcatalogue.h"
#include "foundation/text/stringutils.h"
#include "foundation/zrml/configmanager.h"

namespace {

// In both key arrays the position is the meaning: refresh stores the value of key i in slot i, so
// the order must match the Volume and Switch names used as indexes. Raising a count without adding
// its key still compiles but leaves a null pointer at the end.
constexpr std::array<const char*, ProtocolSoundSettings::VolumeCount> VolumeKeys{
    "battleSoundOwnBattle", "battleSoundOtherPlayers", "battleSoundCreature", "soundItems",
    "soundEventVolume", "soundUI", "soundAmbience"};

// The keys as the settings file writes them, irregular names included.
constexpr std::array<const char*, ProtocolSoundSettings::SwitchCount> SwitchKeys{
    "battleSoundOwnBattleSubChannelsAttack",
    "battleSoundOwnBattleSoundSubChannelsHealing",
    "battleSoundOwnBattleSoundSubChannelsSupport",
    "battleSoundOwnBattleSoundSubChannelsWeapons",
    "battleSoundOtherPlayersSubChannelsAttack",
    "battleSoundOtherPlayersSubChannelsHealing",
    "battleSoundOtherPlayersSubChannelsSupport",
    "battleSoundOtherPlayersSubChannelsWeapons",
    "battleSoundCreatureSubChannelsNoises",
    "battleSoundCreatureSubChannelsNoisesDeath",
    "battleSoundCreatureSubChannelsAttacksAndSpells",
    "soundFoodAndBeverages",
    "soundMoveItem",
    "soundUIsubChannelsInteractions",
    "soundUIsubChannelsJoinLeaveParty",
    "soundUIsubChannelsVipLoginLogout",
    "soundNotificationConsoleMessages",
    "soundNotificationsubChannelsParty",
    "soundNotificationsubChannelsGuild",
    "soundNotificationsubChannelsLocalChat",
    "soundNotificationsubChannelsPrivateMessages",
    "soundNotificationsubChannelsNPC",
    "soundNotificationsubChannelsGlobal",
    "soundNotificationsubChannelsTeamFinder",
    "soundNotificationsubChannelsRaidAnnouncements",
    "soundNotificationsubChannelsSystemAnnouncements"};

// Without loaded settings the text is empty, which makes both readers below return their default.
std::string settingText(const std::string& key)
{
    const ConfigPtr& settings = g_configs.getSettings();
    std::string text = settings ? settings->getValue(key) : std::string();
    stdext::trim(text);
    return text;
}

} // namespace

// "+80" and "80%" both give 80, since text after the digits is ignored. Empty text, "+-5" and a
// number too large for int give the default. The range is not checked, so negative values and
// values above 100 come through.
int readIntSetting(const std::string& key, int defaultValue)
{
    const std::string text = settingText(key);
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes a minus sign but no plus sign; one sign only ("+-5" is no number).
    if(begin != end && *begin == '+' && (begin + 1 == end || begin[1] != '-'))
        ++begin;
    int value = 0;
    const auto [next, error] = std::from_chars(begin, end, value);
    return error == std::errc() ? value : defaultValue;
}

// Upper and lower case are equal; any other word, such as "yes", gives the default.
bool readBoolSetting(const std::string& key, bool defaultValue)
{
    std::string text = settingText(key);
    stdext::tolower(text);
    if(text == "true" || text == "1")
        return true;
    if(text == "false" || text == "0")
        return false;
    return defaultValue;
}

// Ties the table's last column to the first value past SoundTypeSpellGeneric, which allows lets
// through for any source. If one of the two moves alone, the build stops.
static_assert(ProtocolSoundSettings::LastType == SoundTypeSpellGeneric + 1);

void ProtocolSoundSettings::refresh()
{
    for(std::size_t i = 0; i < VolumeKeys.size(); ++i)
        m_volumePercents[i] = readIntSetting(VolumeKeys[i], 100);
    for(std::size_t i = 0; i < SwitchKeys.size(); ++i) {
        // If the text for ConsoleMessages is missing or unreadable,
        // soundNotificationUIInteractions decides, and on is the last resort. This switch matters
        // more than its neighbours because allows requires it for every notification.
        const bool fallback = i == ConsoleMessages ? readBoolSetting("soundNotificationUIInteractions", true) : true;
        m_switches[i] = readBoolSetting(SwitchKeys[i], fallback);
    }
    // Must stay last, as the table is computed from the volumes and switches just read.
    fillAudible();
}

void ProtocolSoundSettings::fillAudible()
{
    // Both counters are uint8_t, so LastSource and LastType must stay below 255 or the loops would
    // never end. A volume of 0 or 1 percent counts as muted; 2 is the lowest that is heard.
    for(uint8_t source = 0; source <= LastSource; ++source)
        for(uint8_t type = 0; type <= LastType; ++type)
            m_audible[source][type] = getSoundVolumePercent(source, type) > 1 && allows(source, type);
}

// The type decides first, and the source matters only for types without a volume of their own.
// With own battle at 60 and creatures at 30, a spell attack gives 60 from source 1, 30 from source
// 3 and 100 from source 7.
int ProtocolSoundSettings::getSoundVolumePercent(uint8_t source, uint8_t type) const
{
    switch(type) {
        case SoundTypeAmbienceStream: return getVolume(Ambience);
        case SoundTypeFoodAndDrink:
        case SoundTypeItemMovement: return getVolume(Items);
        case SoundTypeEvent: return getVolume(EventVolume);
        default: break;
    }
    // Relies on the numeric order of the types: one inserted between these two would take the UI
    // volume.
    if(type >= SoundTypeUI && type <= SoundTypeServerMessage)
        return getVolume(UI);
    switch(source) {
        case 0:
        case 1: return getVolume(OwnBattle);
        case 2: return getVolume(OtherPlayers);
        case 3: return getVolume(Creature);
        default: return 100;
    }
}

bool ProtocolSoundSettings::allows(uint8_t source, uint8_t type) const
{
    // ConsoleMessages is the master switch: with it off, a party sound stays silent even if
    // NotifyParty is on.
    const auto notification = [this](Switch name) { return isOn(name) && isOn(ConsoleMessages); };
    switch(type) {
        case SoundTypeFoodAndDrink: return isOn(FoodAndBeverages);
        case SoundTypeItemMovement: return isOn(MoveItem);
        case SoundTypeUI: return isOn(UIInteractions);
        case SoundTypeVipList: return isOn(UIVipLoginLogout);
        case SoundTypeWhisperWithoutOpenChat: return notification(NotifyPrivateMessages);
        case SoundTypeChatMessage: return notification(NotifyLocalChat);
        case SoundTypeParty: return notification(NotifyParty);
        case SoundTypeRaidAnnouncement: return notification(NotifyRaidAnnouncements);
        case SoundTypeServerMessage: return notification(NotifySystemAnnouncements);
        case SoundTypeUnknown:
        case SoundTypeAmbienceStream:
        case SoundTypeEvent:
        case SoundTypeSpellGeneric: return true;
        default: break;
    }
    // Has to come before the switch on the source, which would otherwise subject unknown types
    // from source 3 to CreatureAttacksAndSpells.
    if(type > SoundTypeSpellGeneric)
        return true;

    // The battle types 1 to 7 by who caused them.
    const bool creatureNoise = type == SoundTypeCreatureNoise, creatureDeath = type == SoundTypeCreatureDeath;
    // A creature attack reported for source 1 or 2 follows that source's weapons switch.
    const bool weapon = type == SoundTypeWeaponAttack || type == SoundTypeCreatureAttack;
    // Types that are neither spell nor weapon pass here. For source 1 that lets creature noises
    // and deaths through, while sources 2 and 3 check them against the creature switches first.
    const auto battle = [&](Switch attack, Switch healing, Switch support, Switch weapons) {
        switch(type) {
            case SoundTypeSpellAttack: return isOn(attack);
            case SoundTypeSpellHealing: return isOn(healing);
            case SoundTypeSpellSupport: return isOn(support);
            default: return weapon ? isOn(weapons) : true;
        }
    };
    switch(source) {
        case 1: return battle(OwnAttack, OwnHealing, OwnSupport, OwnWeapons);
        case 2:
            if(creatureNoise || creatureDeath)
                return isOn(creatureNoise ? CreatureNoises : CreatureDeath);
            return battle(OthersAttack, OthersHealing, OthersSupport, OthersWeapons);
        case 3:
            if(creatureNoise || creatureDeath)
                return isOn(creatureNoise ? CreatureNoises : CreatureDeath);
            // For creatures one switch covers all remaining battle types, healing and support
            // included.
            return isOn(CreatureAttacksAndSpells);
        // Source 0 ends up here as well: it shares the own battle volume with source 1, but none
        // of the battle switches apply to it.
        default: return true;
    }
}
