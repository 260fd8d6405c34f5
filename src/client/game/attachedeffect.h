#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/game/creature/outfit.h"
#include "client/things/light.h"
#include "client/things/position.h"
#include "client/things/thingenums.h"
#include "foundation/dispatch/timer.h"
#include "graphics/declarations.h"
#include "graphics/geometry.h"
#include "lua/luaobject.h"

class LightView;
class ThingType;
class AttachedEffect;
using AttachedEffectPtr = std::shared_ptr<AttachedEffect>;

// A decoration drawn with a map object: an image (optionally one per direction) or a thing type
// of any category, with its own speed, loops, offsets, opacity, light and motions. Templates
// live in g_attachedEffects; objects carry clones. Processing thread only.
class AttachedEffect : public LuaObject
{
public:
    // A triangle wave between minimum and minimum + height, one unit every speed/100 ms.
    struct Motion
    {
        uint8_t minimum{0};
        uint8_t height{0};
        uint16_t speed{0};
        Timer timer;

        void set(uint8_t min, uint8_t h, uint16_t s);
        bool isActive() const { return height > 0 && speed > 0; }
        // At the draw scale; 0 while inactive or when the scaled wave is empty.
        int value(float scale) const;
        // The same wave for any values and elapsed milliseconds; creatures bounce by it too.
        static int wave(uint8_t minimum, uint8_t height, uint16_t speed, int64_t elapsed, float scale);
    };

    struct DirOffset
    {
        bool onTop{false};
        int32_t x{0};
        int32_t y{0};
    };

    AttachedEffect() = default;

    // A thing-type effect, or null (logged) when the id and category name no loaded type.
    static AttachedEffectPtr create(uint16_t thingId, Krv::ThingCategory category);
    // A copy sharing this one's Lua fields, with its own timers, textures and nested copies.
    AttachedEffectPtr clone();

    void draw(const Point& dest, bool onTop, LightView* lightView, bool drawSprite = true);
    // The phase counted for loops and drawn from the thing type.
    int getCurrentAnimationPhase();

    uint16_t getId() const { return m_state.id; }
    void setId(uint16_t id) { m_state.id = id; }
    const std::string& getName() const { return m_state.name; }
    void setName(std::string name) { m_state.name = std::move(name); }
    // Speed and opacity are kept in percent, saturated to one byte.
    float getSpeed() const { return m_state.speed / 100.0f; }
    void setSpeed(float speed) { m_state.speed = toPercent(speed); }
    float getOpacity() const { return m_state.opacity / 100.0f; }
    void setOpacity(float opacity) { m_state.opacity = toPercent(opacity); }
    int8_t getLoop() const { return m_state.loop; }
    void setLoop(int8_t loop) { m_state.loop = loop; }
    uint16_t getDuration() const { return m_state.duration; }
    void setDuration(uint16_t duration) { m_state.duration = duration; }
    uint8_t getDrawOrder() const { return m_state.drawOrder; }
    void setDrawOrder(uint8_t order) { m_state.drawOrder = order; }

    bool isHidingOwner() const { return m_state.hideOwner; }
    void setHideOwner(bool hide) { m_state.hideOwner = hide; }
    bool isTransform() const { return m_state.transform; }
    void setTransform(bool transform) { m_state.transform = transform; }
    bool canDrawOnUI() const { return m_state.canDrawOnUI; }
    void setCanDrawOnUI(bool can) { m_state.canDrawOnUI = can; }
    bool isDisabledWalkAnimation() const { return m_state.disableWalkAnimation; }
    void setDisableWalkAnimation(bool disable) { m_state.disableWalkAnimation = disable; }
    bool isPermanent() const { return m_state.permanent; }
    void setPermanent(bool permanent) { m_state.permanent = permanent; }
    bool isFollowingOwner() const { return m_state.followOwner; }
    void setFollowOwner(bool follow) { m_state.followOwner = follow; }
    bool isDrawingOverWalls() const { return m_state.drawOverWalls; }
    void setDrawOverWalls(bool over) { m_state.drawOverWalls = over; }

    // Set by a creature owner for this effect and its nested ones.
    void setOwnerMounted(bool mounted);
    bool isOwnerMounted() const { return m_state.ownerMounted; }
    const Outfit& getSavedOutfit() const { return m_state.savedOutfit; }
    void setSavedOutfit(const Outfit& outfit) { m_state.savedOutfit = outfit; }

    uint16_t getThingId() const { return m_state.thingId; }
    Krv::ThingCategory getThingCategory() const { return m_state.thingCategory; }
    void setThing(uint16_t thingId, Krv::ThingCategory category);
    // The type of thing id and category, or null.
    ThingType* getThingType() const;

    const Light& getLight() const { return m_state.light; }
    void setLight(const Light& light) { m_state.light = light; }
    void setSize(const Size& size) { m_state.size = size; }
    const Size& getSize() const { return m_state.size; }
    void setShader(const std::string& name);

    Krv::Direction getDirection() const { return Krv::Direction(m_state.direction); }
    // Clamped to 7; nested effects turn too.
    void setDirection(uint8_t direction);
    // The direction of this effect alone, nested effects keeping theirs.
    void setOwnDirection(uint8_t direction);
    void setOnTop(bool onTop);
    void setOnTopByDir(uint8_t direction, bool onTop);
    void setOffset(int16_t x, int16_t y);
    void setDirOffset(uint8_t direction, int8_t x, int8_t y, bool onTop);
    void setMountDirOffset(uint8_t direction, int16_t x, int16_t y, bool onTop);
    // The record in use for the current direction: the mount one while mounted and set.
    const DirOffset& currentOffset() const;

    void setImage(const std::string& path, bool smooth);
    const std::string& getImagePath() const { return m_state.imagePath; }
    void setDirTexture(uint8_t direction, const std::string& path, int width, int height);
    bool hasDirTextures() const { return m_state.hasDirTextures; }

    void setBounce(uint8_t minimum, uint8_t height, uint16_t speed) { m_state.bounce.set(minimum, height, speed); }
    void setPulse(uint8_t minimum, uint8_t height, uint16_t speed) { m_state.pulse.set(minimum, height, speed); }
    void setFade(uint8_t minimum, uint8_t height, uint16_t speed) { m_state.fade.set(minimum, height, speed); }
    void setOwnerFly(uint8_t minimum, uint8_t height, uint16_t speed) { m_state.ownerFly.set(minimum, height, speed); }
    const Motion& getOwnerFly() const { return m_state.ownerFly; }

    // A straight move over the duration, (to - from) tiles.
    void move(const Position& from, const Position& to);
    const Point& getMoveOffset() const { return m_state.moveOffset; }

    // Nested effects, drawn after this one at the same point; a null entry is kept and skipped.
    void attachEffect(const AttachedEffectPtr& effect) { m_state.effects.push_back(effect); }
    const std::vector<AttachedEffectPtr>& getEffects() const { return m_state.effects; }

private:
    struct DirImage
    {
        std::string path;
        TexturePtr texture;
        int width{-1};
        int height{-1};
    };

    static uint8_t toPercent(float value);
    AttachedEffect(const AttachedEffect& other);
    // The direction's image with direction images, else the single one.
    const TexturePtr& currentTexture() const;
    TexturePtr loadTexture(const std::string& path) const;
    int thingTypePhase(const ThingType& type);
    void drawImage(const TexturePtr& texture, const Point& at, float scale);

    // Everything a clone copies; the Lua side is shared separately.
    struct State
    {
        int8_t loop{-1};
        uint8_t speed{100};
        uint8_t opacity{100};
        uint8_t lastPhase{0};
        uint8_t drawOrder{3};
        uint16_t id{0};
        uint16_t duration{0};
        uint32_t frame{0};
        bool hideOwner{false};
        bool transform{false};
        bool canDrawOnUI{true};
        bool disableWalkAnimation{false};
        bool permanent{false};
        bool smooth{true};
        bool followOwner{false};
        bool hasDirTextures{false};
        bool ownerMounted{false};
        bool drawOverWalls{false};
        Outfit savedOutfit;
        Light light{0, 215};
        uint16_t thingId{0};
        Krv::ThingCategory thingCategory{Krv::ThingInvalidCategory};
        Size size{-1, -1};
        Timer animationTimer;
        uint8_t direction{Krv::North};
        std::array<DirOffset, 8> offsets{};
        std::array<DirImage, 8> dirImages{};
        std::array<DirOffset, 8> mountOffsets{};
        std::array<bool, 8> mountOffsetSet{};
        Motion ownerFly;
        std::string imagePath;
        Motion bounce;
        Motion pulse;
        Motion fade;
        PainterShaderProgramPtr shader;
        TexturePtr texture;
        std::string name;
        std::vector<AttachedEffectPtr> effects;
        Point moveOffset;
    };

    State m_state;
};
