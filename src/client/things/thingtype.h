#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/things/animator.h"
#include "client/things/light.h"
#include "client/things/marketdata.h"
#include "client/things/thingattrflags.h"
#include "client/things/thingenums.h"
#include "graphics/declarations.h"
#include "graphics/geometry.h"
#include "lua/luaobject.h"

class FileStream;
class LightView;
class DrawPool;
struct AssetVersion;
struct AppearanceContext;

namespace korvo::protobuf::appearances {
class Appearance;
class AppearanceFlags;
} // namespace korvo::protobuf::appearances

// The built texture of one animation phase and where each frame lies in it.
struct TextureData
{
    struct FrameRect
    {
        Rect source; // the frame's pixels that are not fully transparent
        Rect full;   // the frame's whole cell
        Point offset; // source top-left minus full top-left
    };
    TexturePtr texture;
    std::vector<FrameRect> frames;
};
using TextureDataPtr = std::shared_ptr<const TextureData>;

// The texture of one phase, published whole: a builder on a pool worker stores it while the
// recording threads load it, so a reader sees either nothing or a texture with all its frames.
class TextureSlot
{
public:
    TextureSlot() = default;
    TextureSlot(const TextureSlot& other) : m_data(other.m_data.load()) {}
    TextureSlot& operator=(const TextureSlot& other)
    {
        m_data.store(other.m_data.load());
        return *this;
    }

    TextureDataPtr load() const { return m_data.load(std::memory_order_acquire); }
    void store(TextureDataPtr data) { m_data.store(std::move(data), std::memory_order_release); }

private:
    std::atomic<TextureDataPtr> m_data;
};

// The static description of one kind of map thing: its sprite grid, behaviour flags, light and
// trade data. Made null; filled once by a reader, then only read.
class ThingType : public LuaObject
{
public:
    // Most sprites one type may have in the thing-type file.
    static constexpr std::size_t MaxSprites = 4096;

    // Reads one thing-type file record; throws stdext::exception on bad data.
    void unserialize(uint16_t clientId, Krv::ThingCategory category, FileStream& fin, const AssetVersion& version);
    // Reads one entry of an appearance file; throws stdext::exception on bad data.
    void unserializeAppearance(uint16_t clientId, Krv::ThingCategory category,
                               const korvo::protobuf::appearances::Appearance& appearance, const AppearanceContext& context);
    void applyAppearanceFlags(const korvo::protobuf::appearances::AppearanceFlags& flags, const AssetVersion& version);

    // Overrides of the thing definitions in ZRML.
    void setOpacity(float opacity) { m_opacity = opacity; }
    void setCustomImage(std::string image) { m_customImage = std::move(image); }
    void setFullGround(bool fullGround);

    // The phase's texture, built on first use (on this thread, or on a pool worker while textures
    // load asynchronously); an entry without texture while it is not built. Any recording thread.
    TextureDataPtr getTexture(int animationPhase);
    // Records one frame into the current draw pool and feeds the type's light to the light view.
    void draw(const Point& dest, int layer, int xPattern, int yPattern, int zPattern, int animationPhase,
              const Color& color, bool drawThings = true, LightView* lightView = nullptr);
    int getExactSize(int layer = 0, int xPattern = 0, int yPattern = 0, int zPattern = 0, int animationPhase = 0);
    int getExactHeight();
    // A replacement texture drawn instead of the composed frames; 0 columns count as 1.
    void setHdTexture(const TexturePtr& texture, uint8_t columns);
    const TexturePtr& getHdTexture() const { return m_hdTexture; }
    uint8_t getHdColumns() const { return m_hdColumns; }
    // The periodic clean-up: drops the phase textures when the first one is built and the type was
    // not drawn for maxIdleMillis; a type whose textures are being built is left alone.
    bool releaseUnusedTextures(int64_t maxIdleMillis);
    // HD textures are drawn only while this process-wide switch is on (on at start).
    static void setHdTexturesEnabled(bool enabled);
    static bool isHdTexturesEnabled();

    bool hasAttribute(Krv::ThingAttr attr) const { return (m_flags & thingAttrToFlag(attr)) != 0; }
    void setPathable(bool pathable);

    int getAnimationPhases() const;
    int getIdleAnimationPhases() const;
    uint32_t getMeanPrice() const;

    bool isNull() const { return m_null; }
    uint16_t getId() const { return m_id; }
    Krv::ThingCategory getCategory() const { return m_category; }
    const Size& getSize() const { return m_size; }
    int getWidth() const { return m_size.width(); }
    int getHeight() const { return m_size.height(); }
    const Point& getDisplacement() const { return m_displacement; }
    int getDisplacementX() const { return m_displacement.x; }
    int getDisplacementY() const { return m_displacement.y; }
    int getRealSize() const { return m_realSize; }
    int getLayers() const { return m_layers; }
    int getNumPatternX() const { return m_numPatternX; }
    int getNumPatternY() const { return m_numPatternY; }
    int getNumPatternZ() const { return m_numPatternZ; }
    int getGroundSpeed() const { return m_groundSpeed; }
    int getMaxTextLength() const { return m_maxTextLength; }
    const Light& getLight() const { return m_light; }
    int getMinimapColor() const { return m_minimapColor; }
    int getLensHelp() const { return m_lensHelp; }
    int getElevation() const { return m_elevation; }
    int getClothSlot() const { return m_clothSlot; }
    uint16_t getClassification() const { return m_classification; }
    uint8_t getDefaultAction() const { return m_defaultAction; }
    int8_t getOpaque() const { return m_opaque.load(std::memory_order_relaxed); }
    // Whether a thread is building this type's textures now.
    bool isLoading() const { return m_loading.load(std::memory_order_relaxed) != 0; }
    float getOpacity() const { return m_opacity; }
    const std::string& getCustomImage() const { return m_customImage; }
    const MarketData& getMarketData() const { return m_market; }
    const std::vector<NPCData>& getNpcSaleData() const { return m_npcSaleData; }
    const std::vector<uint32_t>& getSprites() const { return m_sprites; }
    const std::string& getName() const { return m_name; }
    const std::string& getDescription() const { return m_description; }
    uint32_t getSkillWheelGemQualityId() const { return m_skillWheelGemQualityId; }
    uint32_t getSkillWheelGemVocationId() const { return m_skillWheelGemVocationId; }
    uint32_t getCyclopediaType() const { return m_cyclopediaType; }
    uint32_t getProficiencyId() const { return m_proficiencyId; }
    uint32_t getWeaponType() const { return m_weaponType; }
    uint32_t getMinimumLevel() const { return m_minimumLevel; }
    uint32_t getImbueSlots() const { return m_imbueSlots; }
    const std::vector<uint32_t>& getRestrictVocation() const { return m_restrictVocation; }
    uint64_t getFlags() const { return m_flags; }
    const AnimatorPtr& getAnimator() const { return m_animator; }
    const AnimatorPtr& getIdleAnimator() const { return m_idleAnimator; }
    const std::vector<TextureSlot>& getTextureData() const { return m_textureData; }

    // Index of a sprite in getSprites(); w and h count tiles from the bottom-right corner.
    std::size_t getSpriteIndex(int w, int h, int layer, int x, int y, int z, int phase) const
    {
        return ((((((std::size_t(phase) * m_numPatternZ + z) * m_numPatternY + y) * m_numPatternX + x) * m_layers + layer)
                     * m_size.height() + h) * m_size.width()) + w;
    }
    // Index of a frame (one layer and pattern combination) inside a phase.
    std::size_t getFrameIndex(int layer, int x, int y, int z) const
    {
        return ((std::size_t(layer) * m_numPatternZ + z) * m_numPatternY + y) * m_numPatternX + x;
    }

    bool isGround() const { return hasAttribute(Krv::ThingAttrGround); }
    bool isGroundBorder() const { return hasAttribute(Krv::ThingAttrGroundBorder); }
    bool isOnBottom() const { return hasAttribute(Krv::ThingAttrOnBottom); }
    bool isOnTop() const { return hasAttribute(Krv::ThingAttrOnTop); }
    bool isContainer() const { return hasAttribute(Krv::ThingAttrContainer); }
    bool isStackable() const { return hasAttribute(Krv::ThingAttrStackable); }
    bool isForceUse() const { return hasAttribute(Krv::ThingAttrForceUse); }
    bool isMultiUse() const { return hasAttribute(Krv::ThingAttrMultiUse); }
    bool isWritable() const { return hasAttribute(Krv::ThingAttrWritable); }
    bool isChargeable() const { return hasAttribute(Krv::ThingAttrChargeable); }
    bool isWritableOnce() const { return hasAttribute(Krv::ThingAttrWritableOnce); }
    bool isFluidContainer() const { return hasAttribute(Krv::ThingAttrFluidContainer); }
    bool isSplash() const { return hasAttribute(Krv::ThingAttrSplash); }
    bool isNotWalkable() const { return hasAttribute(Krv::ThingAttrNotWalkable); }
    bool isNotMoveable() const { return hasAttribute(Krv::ThingAttrNotMoveable); }
    bool blockProjectile() const { return hasAttribute(Krv::ThingAttrBlockProjectile); }
    bool isNotPathable() const { return hasAttribute(Krv::ThingAttrNotPathable); }
    bool isPickupable() const { return hasAttribute(Krv::ThingAttrPickupable); }
    bool isHangable() const { return hasAttribute(Krv::ThingAttrHangable); }
    bool isHookSouth() const { return hasAttribute(Krv::ThingAttrHookSouth); }
    bool isHookEast() const { return hasAttribute(Krv::ThingAttrHookEast); }
    bool isRotateable() const { return hasAttribute(Krv::ThingAttrRotateable); }
    bool hasLight() const { return hasAttribute(Krv::ThingAttrLight); }
    bool isDontHide() const { return hasAttribute(Krv::ThingAttrDontHide); }
    bool isTranslucent() const { return hasAttribute(Krv::ThingAttrTranslucent); }
    bool hasDisplacement() const { return hasAttribute(Krv::ThingAttrDisplacement); }
    bool hasElevation() const { return hasAttribute(Krv::ThingAttrElevation); }
    bool isLyingCorpse() const { return hasAttribute(Krv::ThingAttrLyingCorpse); }
    bool isAnimateAlways() const { return hasAttribute(Krv::ThingAttrAnimateAlways); }
    bool hasMiniMapColor() const { return hasAttribute(Krv::ThingAttrMinimapColor); }
    bool hasLensHelp() const { return hasAttribute(Krv::ThingAttrLensHelp); }
    bool isFullGround() const { return hasAttribute(Krv::ThingAttrFullGround); }
    bool isIgnoreLook() const { return hasAttribute(Krv::ThingAttrIgnoreLook); }
    bool isCloth() const { return hasAttribute(Krv::ThingAttrCloth); }
    bool isMarketable() const { return hasAttribute(Krv::ThingAttrMarket); }
    bool isUsable() const { return hasAttribute(Krv::ThingAttrUsable); }
    bool isWrapable() const { return hasAttribute(Krv::ThingAttrWrapable); }
    bool isUnwrapable() const { return hasAttribute(Krv::ThingAttrUnwrapable); }
    bool hasWearOut() const { return hasAttribute(Krv::ThingAttrWearOut); }
    bool hasClockExpire() const { return hasAttribute(Krv::ThingAttrClockExpire); }
    bool hasExpire() const { return hasAttribute(Krv::ThingAttrExpire); }
    bool hasExpireStop() const { return hasAttribute(Krv::ThingAttrExpireStop); }
    bool isPodium() const { return hasAttribute(Krv::ThingAttrPodium); }
    bool isTopEffect() const { return hasAttribute(Krv::ThingAttrTopEffect); }
    bool hasFloorChange() const { return hasAttribute(Krv::ThingAttrFloorChange); }
    bool isAmmo() const { return hasFlagBit(Krv::ThingFlagAmmo); }
    bool isDualWield() const { return hasFlagBit(Krv::ThingFlagDualWield); }
    bool hasSkillWheelGem() const { return hasFlagBit(Krv::ThingFlagSkillWheelGem); }

private:
    bool hasFlagBit(int bit) const { return (m_flags >> bit) & 1; }
    // What a build reads of the game's rules, taken where the build is asked for (the processing
    // thread or a drawing task it waits for) and handed to the worker, which never reads the
    // rules the game may be changing meanwhile.
    struct BuildRules
    {
        int spriteSize{32};
        bool useSheets{false};
    };
    static BuildRules currentBuildRules();
    bool buildsSynchronously(const BuildRules& rules) const;
    // Composes one phase when it has no texture yet; nothing stored when composing was abandoned.
    void buildPhase(int phase, const BuildRules& rules);
    void buildAllPhases(const BuildRules& rules);
    // The phase's texture for a draw: held by the thread's map frame, or by owned.
    const TextureData* phaseTexture(int phase, TextureDataPtr& owned);
    void drawHd(const Point& dest, int xPattern, int animationPhase, const Color& color, bool drawThings,
                LightView* lightView);
    void recordTexture(DrawPool& pool, const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color);
    // recordTexture under a shader that draws through a frame buffer.
    void recordInLayer(DrawPool& pool, const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color);
    void addLight(const Rect& dest, LightView* lightView) const;
    // Throws when a type would hold more than MaxSprites sprites.
    static void checkSpriteCount(uint64_t count);

    // Record parts of the thing-type file.
    void readAttributes(FileStream& fin, const AssetVersion& version);
    void readAttributeData(Krv::ThingAttr attr, FileStream& fin, const AssetVersion& version);
    void readFrameGroups(FileStream& fin, const AssetVersion& version);
    void normalizeGroupSizes(const std::vector<Size>& groupSizes, const std::vector<std::size_t>& groupSpriteCounts);

    // Parts of an appearance entry.
    struct AppearanceGroup;
    void readAppearanceGroups(const korvo::protobuf::appearances::Appearance& appearance, const AppearanceContext& context);
    void normalizeAppearancePatterns(const std::vector<AppearanceGroup>& groups);
    void applyMarketFlag(const korvo::protobuf::appearances::AppearanceFlags& flags, const AssetVersion& version);

    Krv::ThingCategory m_category{Krv::ThingInvalidCategory};
    bool m_null{true};
    std::atomic<int8_t> m_opaque{-1}; // set by the first texture build, maybe on a pool worker
    Size m_size{-1, -1};
    Point m_displacement;
    AnimatorPtr m_animator;     // the moving frame group
    AnimatorPtr m_idleAnimator; // the idle frame group, and every type without frame groups
    uint8_t m_animationPhases{0};
    uint8_t m_realSize{0};
    uint8_t m_numPatternX{0}, m_numPatternY{0}, m_numPatternZ{0};
    uint8_t m_layers{0};
    uint8_t m_minimapColor{0};
    uint8_t m_clothSlot{0};
    uint8_t m_lensHelp{0};
    uint8_t m_elevation{0};
    uint8_t m_defaultAction{0};
    uint16_t m_id{0};
    uint16_t m_groundSpeed{0};
    uint16_t m_maxTextLength{0};
    uint16_t m_classification{0};
    uint32_t m_cyclopediaType{0};
    uint32_t m_proficiencyId{0};
    uint32_t m_weaponType{0};
    uint32_t m_minimumLevel{0};
    uint32_t m_imbueSlots{0};
    std::vector<uint32_t> m_restrictVocation;
    uint64_t m_flags{0};
    MarketData m_market;
    std::vector<NPCData> m_npcSaleData;
    Light m_light;
    float m_opacity{1.0f};
    std::string m_customImage; // replaces the composed first phase
    std::vector<uint32_t> m_sprites;
    std::vector<TextureSlot> m_textureData; // one per animation phase, sized by the reader
    std::atomic<uint8_t> m_loading{0};      // 1 while one thread builds textures of this type
    std::atomic<bool> m_fetchFailureReported{false}; // a missing sprite of it was logged
    std::atomic<int64_t> m_lastUse{0};      // g_clock milliseconds of the last texture request
    std::atomic<uint8_t> m_exactHeight{0}; // cached by the first recorder that asks
    TexturePtr m_hdTexture;
    uint8_t m_hdColumns{1};
    std::string m_name;
    std::string m_description;
    uint32_t m_skillWheelGemQualityId{0};
    uint32_t m_skillWheelGemVocationId{0};
};

using ThingTypePtr = std::shared_ptr<ThingType>;
using ThingTypeList = std::vector<ThingTypePtr>;
