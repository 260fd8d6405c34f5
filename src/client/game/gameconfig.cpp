/*
 * Fills the tuning values in layers: the built-in defaults, then the setup file's game and font
 * sections, then the font names of the public config, which win over the file. load runs the steps
 * in a fixed order: read, replace unusable numbers, override fonts, and last copy some of the
 * values into the shared thing rules. Sections are read through tables that pair a key with a
 * function writing one field, so a new key needs one more row. A failed read is logged, and the
 * later steps still run on whatever was read before it.
 */
#include "client/game/gameconfig.h"

#include <exception>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "client/things/thingrules.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/zrml/configmanager.h"
#include "foundation/zrml/zrmldocument.h"
#include "foundation/zrml/zrmlnode.h"

namespace {

// One key of a section and what reading it does.
using KeyReader = std::pair<std::string_view, std::function<void(const ZRMLNode&)>>;

// Integers keep only the low bits that fit their field.
template<typename T>
auto integer(T& field)
{
    // The reader holds a reference to the field, so it must not outlive the config object. For an
    // 8-bit field 300 becomes 44, and 256 becomes 0, which for the sprite size is then refused as
    // unusable.
    return [&field](const ZRMLNode& node) { field = static_cast<T>(node.value<int>()); };
}

// For fields whose own type is read directly, such as bool, double, string and Size, with no
// narrowing step.
template<typename T>
auto plain(T& field)
{
    return [&field](const ZRMLNode& node) { field = node.value<T>(); };
}

// A later key of the same name wins; unknown tags are passed over.
void readKeys(const ZRMLNode& section, const std::vector<KeyReader>& keys)
{
    // Sections given twice are merged: a second "map" node overwrites only the fields it names and
    // leaves the rest of the first one in place.
    for(const auto& child : section.children()) {
        for(const auto& [key, read] : keys) {
            if(child->tag() == key)
                read(*child);
        }
    }
}

} // namespace

void GameConfig::init() { load(ResourceManager::guessFilePath(SetupFile, "zrml")); }

void GameConfig::load(const std::string& file)
{
    // Fields are written while the nodes are walked, so an exception halfway leaves the earlier
    // keys applied and the later ones untouched. Nothing is set back first either: a second load
    // builds on the values of the first unless reset is called in between.
    try {
        // The file is optional: without it every value keeps its default, which is no fault.
        if(g_resources.fileExists(file) || g_resources.directoryExists(file)) {
            const auto document = ZRMLDocument::parse(file);
            for(const auto& node : document->children()) {
                if(node->tag() == "game")
                    readGameSection(*node);
                else if(node->tag() == "font")
                    readFontSection(*node);
            }
        }
    } catch(const std::exception& error) {
        g_logger.error(fmt::format("Failed to read config zrml '{}': {}", file, error.what()));
    }
    // Stands after the catch so that it also covers a partly read file, and before the copy below
    // so that the thing rules get the corrected numbers.
    refuseUnusableValues(file);
    applyConfigIniFonts();

    // These are assigned once per load: GameConfig::reset does not touch the thing rules, which
    // change again only with the next load.
    ThingRules& rules = thingRules();
    rules.spriteSize = m_spriteSize;
    rules.maxThings = m_maxThings;
    rules.maxElevation = m_maxElevation;
    rules.maxZ = m_maxZ;
    rules.staticDurationPerCharacter = m_staticDurationPerCharacter;
    rules.minStaticTextDuration = m_minStaticTextDuration;
}

void GameConfig::readGameSection(const ZRMLNode& game)
{
    // The tables need names because the section readers below keep references to them; they must
    // live until the final readKeys call returns.
    const std::vector<KeyReader> map{
        {"viewport", plain(m_viewport)},
        {"max-z", integer(m_maxZ)},
        {"sea-floor", integer(m_seaFloor)},
        {"underground-floor", integer(m_undergroundFloor)},
        {"aware-underground-floor-range", integer(m_awareUndergroundFloorRange)},
        {"extended-view-ui", plain(m_extendedViewUI)},
    };
    const std::vector<KeyReader> tile{
        {"max-elevation", integer(m_maxElevation)},
        {"max-things", integer(m_maxThings)},
        {"transparent-floor-view-range", integer(m_transparentFloorViewRange)},
    };
    const std::vector<KeyReader> creature{
        {"draw-information-by-widget-beta", plain(m_drawInformationByWidget)},
        {"force-new-walking-formula", plain(m_forceNewWalkingFormula)},
        {"adjust-creature-information-based-crop-size", plain(m_adjustCreatureInformationBasedCropSize)},
        {"use-crop-size-for-ui-draw", plain(m_useCropSizeForUIDraw)},
        {"shield-blink-ticks", integer(m_shieldBlinkTicks)},
        {"volatile-square-duration", integer(m_volatileSquareDuration)},
        {"diagonal-walk-speed", plain(m_creatureDiagonalWalkSpeed)},
    };
    const std::vector<KeyReader> player{
        {"diagonal-walk-speed", plain(m_playerDiagonalWalkSpeed)},
    };
    const std::vector<KeyReader> render{
        {"invisible-ticks-per-frame", integer(m_invisibleTicksPerFrame)},
        {"item-ticks-per-frame", integer(m_itemTicksPerFrame)},
        {"effect-ticks-per-frame", integer(m_effectTicksPerFrame)},
        {"missile-ticks-per-frame", integer(m_missileTicksPerFrame)},
        {"animated-text-duration", integer(m_animatedTextDuration)},
        {"static-duration-per-character", integer(m_staticDurationPerCharacter)},
        {"min-static-text-duration", integer(m_minStaticTextDuration)},
    };
    // Turns a table into a reader for a nested node. A "max-z" inside "map" thus passes from the
    // outer readKeys to the inner one, which writes m_maxZ.
    const auto section = [](const std::vector<KeyReader>& keys) {
        return [&keys](const ZRMLNode& node) { readKeys(node, keys); };
    };
    readKeys(game, {
        {"sprite-size", integer(m_spriteSize)},
        {"draw-typing", plain(m_drawTyping)},
        {"typing-icon", plain(m_typingIcon)},
        {"map", section(map)},
        {"tile", section(tile)},
        {"creature", section(creature)},
        {"player", section(player)},
        {"render", section(render)},
    });
}

// Only stores the text; loadFonts later resolves it and fetches the fonts.
void GameConfig::readFontSection(const ZRMLNode& fonts)
{
    readKeys(fonts, {
        {"widget", plain(m_widgetTextFontName)},
        {"static-text", plain(m_staticTextFontName)},
        {"animated-text", plain(m_animatedTextFontName)},
        {"creature-text", plain(m_creatureNameFontName)},
        {"item-count", plain(m_itemCountFontName)},
    });
}

void GameConfig::applyConfigIniFonts()
{
    const PublicConfig& config = g_configs.getPublicConfig();
    // Both halves are references, so assigning to the second one in the loop writes the member
    // itself.
    const std::pair<const std::string&, std::string&> overrides[]{
        {config.widgetFont, m_widgetTextFontName},
        {config.staticTextFont, m_staticTextFontName},
        {config.animatedTextFont, m_animatedTextFontName},
        {config.creatureTextFont, m_creatureNameFontName},
        {config.itemCountFont, m_itemCountFontName},
    };
    for(const auto& [name, field] : overrides) {
        // An empty name means no override, and the name from the setup file or the default stays.
        if(!name.empty())
            field = name;
    }
}

void GameConfig::refuseUnusableValues(const std::string& file)
{
    // A fresh object supplies the built-in values, so a number left by an earlier load never
    // serves as the fallback.
    const GameConfig defaults;
    const auto refuse = [&](std::string_view key, auto& field, auto fallback, bool usable) {
        if(usable)
            return;
        // Logged before the assignment, since the message shows the refused value.
        g_logger.error(fmt::format("Config zrml '{}': unusable value {} for '{}', keeping {}", file, +field, key, +fallback));
        field = fallback;
    };
    // Pixel sizes and frame times are divided by; floors are counted up to the highest one, whose
    // number must stay below the invalid floor 255.
    refuse("sprite-size", m_spriteSize, defaults.m_spriteSize, m_spriteSize > 0);
    refuse("invisible-ticks-per-frame", m_invisibleTicksPerFrame, defaults.m_invisibleTicksPerFrame, m_invisibleTicksPerFrame > 0);
    refuse("item-ticks-per-frame", m_itemTicksPerFrame, defaults.m_itemTicksPerFrame, m_itemTicksPerFrame > 0);
    refuse("effect-ticks-per-frame", m_effectTicksPerFrame, defaults.m_effectTicksPerFrame, m_effectTicksPerFrame > 0);
    refuse("missile-ticks-per-frame", m_missileTicksPerFrame, defaults.m_missileTicksPerFrame, m_missileTicksPerFrame > 0);
    refuse("animated-text-duration", m_animatedTextDuration, defaults.m_animatedTextDuration, m_animatedTextDuration > 0);
    refuse("shield-blink-ticks", m_shieldBlinkTicks, defaults.m_shieldBlinkTicks, m_shieldBlinkTicks > 0);
    // Must come before the two floor checks, which measure against the corrected highest floor.
    refuse("max-z", m_maxZ, defaults.m_maxZ, m_maxZ < 255);
    // With max-z 5 and no other floor keys, the default sea floor 7 is too high and becomes min(7,
    // 5) = 5.
    refuse("sea-floor", m_seaFloor, std::min(defaults.m_seaFloor, m_maxZ), m_seaFloor <= m_maxZ);
    // Uses the sea floor as corrected just above. With max-z 5 the default 8 is refused and
    // becomes min(5 + 1, 5) = 5. The sum is an int, so the plus brings m_maxZ to the same type for
    // std::min.
    refuse("underground-floor", m_undergroundFloor, static_cast<uint8_t>(std::min(m_seaFloor + 1, +m_maxZ)),
           m_undergroundFloor <= m_maxZ);
}

// Drops this object's hold on the fonts but keeps the names, so the font name getters fall back to
// the stored settings.
void GameConfig::terminate()
{
    m_creatureNameFont.reset();
    m_animatedTextFont.reset();
    m_staticTextFont.reset();
    m_widgetTextFont.reset();
    m_itemCountFont.reset();
}
