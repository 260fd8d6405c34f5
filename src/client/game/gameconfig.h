#pragma once

#include <cstdint>
#include <string>

#include "graphics/geometry.h"
#include "graphics/text/bitmapfont.h"

class ZRMLNode;

// The numbers and names that tune the client for one game data set. Built-in defaults,
// overwritten once at client start from "/data/setup"; read everywhere without a lock, since
// only the processing thread writes them (at start, and through the few script setters).
class GameConfig
{
public:
    static constexpr const char* SetupFile = "/data/setup";

    void init();
    // Reads a setup file; the defaults stay for every key it does not reach.
    void load(const std::string& file);
    void terminate();
    // Resolves font descriptors, fetches the five fonts and makes the widget font the default.
    void loadFonts();

    uint8_t getSpriteSize() const { return m_spriteSize; }
    uint16_t getLastSupportedVersion() const { return m_lastSupportedVersion; }
    void setLastSupportedVersion(uint16_t version) { m_lastSupportedVersion = version; }
    bool drawTyping() const { return m_drawTyping; }
    const std::string& getTypingIcon() const { return m_typingIcon; }

    const Size& getViewport() const { return m_viewport; }
    uint8_t getMapMaxZ() const { return m_maxZ; }
    uint8_t getMapSeaFloor() const { return m_seaFloor; }
    uint8_t getMapUndergroundFloor() const { return m_undergroundFloor; }
    uint8_t getMapAwareUndergroundFloorRange() const { return m_awareUndergroundFloorRange; }
    bool isExtendedViewUI() const { return m_extendedViewUI; }

    uint8_t getTileMaxElevation() const { return m_maxElevation; }
    uint8_t getTileMaxThings() const { return m_maxThings; }
    uint8_t getTileTransparentFloorViewRange() const { return m_transparentFloorViewRange; }

    bool isDrawingInformationByWidget() const { return m_drawInformationByWidget; }
    bool isForcingNewWalkingFormula() const { return m_forceNewWalkingFormula; }
    bool isAdjustCreatureInformationBasedCropSize() const { return m_adjustCreatureInformationBasedCropSize; }
    bool isUseCropSizeForUIDraw() const { return m_useCropSizeForUIDraw; }
    uint16_t getShieldBlinkTicks() const { return m_shieldBlinkTicks; }
    uint16_t getVolatileSquareDuration() const { return m_volatileSquareDuration; }
    double getCreatureDiagonalWalkSpeed() const { return m_creatureDiagonalWalkSpeed; }
    double getPlayerDiagonalWalkSpeed() const { return m_playerDiagonalWalkSpeed; }

    uint16_t getInvisibleTicksPerFrame() const { return m_invisibleTicksPerFrame; }
    uint16_t getItemTicksPerFrame() const { return m_itemTicksPerFrame; }
    uint16_t getEffectTicksPerFrame() const { return m_effectTicksPerFrame; }
    uint16_t getMissileTicksPerFrame() const { return m_missileTicksPerFrame; }
    uint16_t getAnimatedTextDuration() const { return m_animatedTextDuration; }
    uint16_t getStaticDurationPerCharacter() const { return m_staticDurationPerCharacter; }
    uint16_t getMinStaticTextDuration() const { return m_minStaticTextDuration; }

    // The configured names, possibly descriptors ("file|size|stroke|colour") before loadFonts.
    const std::string& getWidgetTextFontSetting() const { return m_widgetTextFontName; }
    // The names of the loaded fonts; the configured names until loadFonts has run.
    std::string getCreatureNameFontName() const { return fontName(m_creatureNameFont, m_creatureNameFontName); }
    std::string getAnimatedTextFontName() const { return fontName(m_animatedTextFont, m_animatedTextFontName); }
    std::string getStaticTextFontName() const { return fontName(m_staticTextFont, m_staticTextFontName); }
    std::string getWidgetTextFontName() const { return fontName(m_widgetTextFont, m_widgetTextFontName); }
    std::string getItemCountFontName() const { return fontName(m_itemCountFont, m_itemCountFontName); }

    const BitmapFontPtr& getCreatureNameFont() const { return m_creatureNameFont; }
    const BitmapFontPtr& getAnimatedTextFont() const { return m_animatedTextFont; }
    const BitmapFontPtr& getStaticTextFont() const { return m_staticTextFont; }
    const BitmapFontPtr& getWidgetTextFont() const { return m_widgetTextFont; }
    const BitmapFontPtr& getItemCountFont() const { return m_itemCountFont; }

    // Back to the built-in defaults, fonts dropped (for a second load in the same program).
    void reset() { *this = GameConfig(); }

private:
    static std::string fontName(const BitmapFontPtr& font, const std::string& setting)
    {
        return font ? font->getName() : setting;
    }
    void readGameSection(const ZRMLNode& game);
    void readFontSection(const ZRMLNode& fonts);
    void applyConfigIniFonts();
    // Values that other code divides by or loops up to are refused here, before anything reads them.
    void refuseUnusableValues(const std::string& file);

    uint8_t m_spriteSize{32};
    uint16_t m_lastSupportedVersion{740};
    bool m_drawTyping{false};
    std::string m_typingIcon{"/images/game/console/typing"};

    Size m_viewport{8, 6};
    uint8_t m_maxZ{15};
    uint8_t m_seaFloor{7};
    // The first floor below the sea floor: the floor-change messages read floors from here on.
    uint8_t m_undergroundFloor{8};
    uint8_t m_awareUndergroundFloorRange{2};
    bool m_extendedViewUI{false};

    uint8_t m_maxElevation{24};
    uint8_t m_maxThings{10};
    uint8_t m_transparentFloorViewRange{2};

    bool m_drawInformationByWidget{false};
    bool m_forceNewWalkingFormula{true};
    bool m_adjustCreatureInformationBasedCropSize{false};
    bool m_useCropSizeForUIDraw{true};
    uint16_t m_shieldBlinkTicks{500};
    uint16_t m_volatileSquareDuration{1000};
    double m_creatureDiagonalWalkSpeed{3.0};
    double m_playerDiagonalWalkSpeed{3.0};

    uint16_t m_invisibleTicksPerFrame{500};
    uint16_t m_itemTicksPerFrame{500};
    uint16_t m_effectTicksPerFrame{75};
    uint16_t m_missileTicksPerFrame{75};
    uint16_t m_animatedTextDuration{1000};
    uint16_t m_staticDurationPerCharacter{60};
    uint16_t m_minStaticTextDuration{3000};

    std::string m_creatureNameFontName{"verdana-11px-rounded"};
    std::string m_animatedTextFontName{"verdana-11px-rounded"};
    std::string m_staticTextFontName{"verdana-11px-rounded"};
    std::string m_widgetTextFontName{"verdana-11px-antialised"};
    std::string m_itemCountFontName{"verdana-8px-rounded"};

    BitmapFontPtr m_creatureNameFont;
    BitmapFontPtr m_animatedTextFont;
    BitmapFontPtr m_staticTextFont;
    BitmapFontPtr m_widgetTextFont;
    BitmapFontPtr m_itemCountFont;
};

extern GameConfig g_gameConfig;
