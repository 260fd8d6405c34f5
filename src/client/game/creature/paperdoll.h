#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/things/thingtype.h"
#include "foundation/dispatch/timer.h"
#include "graphics/declarations.h"
#include "lua/luaobject.h"

class Outfit;

// An extra layer drawn with a creature: a creature look of its own with colours, addons,
// offsets per direction, opacity, scale, shader and animation speed. Templates are registered
// by id in g_paperdolls; creatures hold copies, which share their template's script fields.
class Paperdoll : public LuaObject
{
public:
    // Where the layer sits for one direction: over or under the outfit, and its offset.
    struct Offset
    {
        bool onTop{true};
        int32_t x{0};
        int32_t y{0};
    };

    Paperdoll() = default;
    Paperdoll(uint16_t id, uint16_t thingId) : m_id(id), m_thingId(thingId) {}

    // A copy of every field, sharing the source's shader and script fields.
    std::shared_ptr<Paperdoll> clone();

    uint16_t getId() const { return m_id; }
    uint16_t getThingId() const { return m_thingId; }
    const ThingTypePtr& getThingType() const { return m_thingType; }
    void setThingType(const ThingTypePtr& type) { m_thingType = type; }
    uint8_t getPriority() const { return m_priority; }
    void setPriority(uint8_t priority) { m_priority = priority; }

    uint8_t getHeadColor() const { return m_head; }
    uint8_t getBodyColor() const { return m_body; }
    uint8_t getLegsColor() const { return m_legs; }
    uint8_t getFeetColor() const { return m_feet; }
    void setHeadColor(uint8_t index) { m_head = index; }
    void setBodyColor(uint8_t index) { m_body = index; }
    void setLegsColor(uint8_t index) { m_legs = index; }
    void setFeetColor(uint8_t index) { m_feet = index; }
    void setColor(uint8_t index) { m_head = m_body = m_legs = m_feet = index; }
    void setColorByOutfit(const Outfit& outfit);

    // Speed and opacity are kept as whole percents in a byte.
    void setSpeed(float speed) { m_speed = percent(speed); }
    float getSpeed() const { return m_speed / 100.0f; }
    void setOpacity(float opacity) { m_opacity = percent(opacity); }
    float getOpacity() const { return m_opacity / 100.0f; }
    void setSizeFactor(float factor) { m_sizeFactor = factor; }
    float getSizeFactor() const { return m_sizeFactor; }
    void setShader(const std::string& name);
    const PainterShaderProgramPtr& getShader() const { return m_shader; }

    // Directions are 0 to 3 (north, east, south, west); others are ignored.
    void setOnTop(bool onTop);
    void setOnTopByDir(uint8_t direction, bool onTop);
    void setMountOnTopByDir(uint8_t direction, bool onTop);
    void setOffset(int16_t x, int16_t y);
    void setMountOffset(int16_t x, int16_t y);
    void setDirOffset(uint8_t direction, int8_t x, int8_t y, bool onTop);
    void setMountDirOffset(uint8_t direction, int8_t x, int8_t y, bool onTop);
    const Offset& getOffset(bool mounted) const { return (mounted ? m_mountOffsets : m_offsets)[m_direction]; }

    bool canDrawOnUI() const { return m_canDrawOnUI; }
    void setCanDrawOnUI(bool can) { m_canDrawOnUI = can; }
    bool isUsingMountPattern() const { return m_useMountPattern; }
    void setUseMountPattern(bool use) { m_useMountPattern = use; }
    bool isShownOnMount() const { return m_showOnMount; }
    void setShowOnMount(bool show) { m_showOnMount = show; }
    bool isOnlyAddon() const { return m_onlyAddon; }
    void setOnlyAddon(bool only) { m_onlyAddon = only; }
    // Addon n is bit n - 1.
    uint32_t getAddons() const { return m_addons; }
    void setAddons(uint32_t addons) { m_addons = addons; }
    void setAddon(uint32_t bits) { m_addons |= bits; }
    void removeAddon(uint32_t bits) { m_addons &= ~bits; }
    // 1 or 0, not a boolean: scripts compare the answer with 1.
    uint32_t hasAddon(uint32_t bits) const { return (m_addons & bits) == bits ? 1 : 0; }
    // Back to the plain layer; colours, priority, speed, opacity and shader stay.
    void reset();

    // The creature's pattern direction (0 to 3).
    void setDirection(uint8_t direction) { m_direction = direction < 4 ? direction : m_direction; }
    uint8_t getDirection() const { return m_direction; }

    // Records the layer into the current pool when its side of the outfit (onTop) is the one being
    // drawn; without sprites only its light reaches the light view. A phase of 0 lets the layer
    // animate on its own clock.
    void draw(const Point& dest, int phase, bool mounted, bool onTop, bool drawSprites, const Color& color,
              LightView* lightView);
    void drawLight(const Point& dest, bool mounted, LightView* lightView);

private:
    static uint8_t percent(float value);
    int animationPhase();

    uint8_t m_priority{1};
    uint8_t m_head{0}, m_body{0}, m_legs{0}, m_feet{0};
    uint8_t m_speed{100};
    uint8_t m_opacity{100};
    uint16_t m_id{0};
    uint16_t m_thingId{0};
    uint32_t m_addons{0};
    bool m_onlyAddon{false};
    bool m_canDrawOnUI{true};
    bool m_useMountPattern{false};
    bool m_showOnMount{true};
    ThingTypePtr m_thingType;
    float m_sizeFactor{1.0f};
    Timer m_animationTimer;
    uint8_t m_direction{0};
    std::array<Offset, 4> m_offsets{};
    std::array<Offset, 4> m_mountOffsets{};
    PainterShaderProgramPtr m_shader;
};

using PaperdollPtr = std::shared_ptr<Paperdoll>;
