#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "client/game/attachableobject.h"
#include "client/things/light.h"
#include "client/things/marketdata.h"
#include "client/things/position.h"
#include "client/things/thingtype.h"
#include "client/things/thingworld.h"
#include "foundation/dispatch/timer.h"
#include "foundation/stats/stats.h"
#include "foundation/text/color.h"
#include "graphics/declarations.h"
#include "graphics/geometry.h"

class LightView;

// What a thing is, fixed by its class when it is made: a stack change asks it of every thing it passes.
enum class ThingKind : uint8_t
{
    Other,
    Item,
    Effect,
    Creature
};

// Everything that can stand on a tile: items, creatures, effects and missiles. It keeps their
// place (map position and stack position), marks, shader, patterns and a timed scale, and answers
// the static properties of its thing type. Changed on the processing thread; read while drawing
// on the recording threads, so the getters write nothing back.
class Thing : public AttachableObject
{
public:
    Thing() = default;
    ~Thing() override = default;

    std::shared_ptr<LuaObject> asLuaObject() override { return shared_from_this(); }
    bool isThing() const override { return true; }

    virtual void draw(const Point& /*dest*/, bool /*animate*/, LightView* /*lightView*/) {}
    virtual void drawLight(const Point& /*dest*/, LightView* /*lightView*/) {}

    virtual void setId(uint32_t /*id*/) {}
    // Stores a new position and tells onPositionChange; the base ignores the stack position.
    virtual void setPosition(const Position& position, uint8_t stackPos = 0);
    virtual uint32_t getId() const { return m_clientId; }
    virtual Position getPosition() const { return m_position; }

    bool isItem() const { return m_kind == ThingKind::Item; }
    bool isEffect() const { return m_kind == ThingKind::Effect; }
    virtual bool isMissile() const { return false; }
    bool isCreature() const { return m_kind == ThingKind::Creature; }
    virtual bool isNpc() const { return false; }
    virtual bool isMonster() const { return false; }
    virtual bool isPlayer() const { return false; }
    virtual bool isLocalPlayer() const { return false; }

    virtual Point getDisplacement() const { return fromType(&ThingType::getDisplacement); }
    virtual int getDisplacementX() const { return fromType(&ThingType::getDisplacementX); }
    virtual int getDisplacementY() const { return fromType(&ThingType::getDisplacementY); }
    virtual int getExactSize(int layer = 0, int xPattern = 0, int yPattern = 0, int zPattern = 0, int animationPhase = 0);
    virtual Light getLight() const { return fromType(&ThingType::getLight); }
    // Written out: through typeIs the type's query stays a call, and every stack change asks this.
    virtual bool hasLight() const
    {
        const ThingType* t = type();
        return t && t->hasLight();
    }
    virtual bool isContainer() const { return typeIs(&ThingType::isContainer); }

    virtual void onPositionChange(const Position& /*newPos*/, const Position& /*oldPos*/) {}
    virtual void onAppear() {}
    virtual void onDisappear() {}

    // The thing's type, possibly null; none in the base.
    const ThingTypePtr& getThingType() const { return m_thingType; }

    // The stack position on a tile; a contained item answers its slot (the position's z). An
    // off-stack thing is reported and answers -1.
    int getStackPos() const;
    void setStackPos(int8_t stackPos) { m_stackPos = stackPos; }
    TilePtr getTile() const;
    ContainerPtr getParentContainer() const;
    // 0 ground, 1 ground border, 2 bottom, 3 top, 4 creature, 5 common.
    int getStackPriority() const;
    // The same with the rules' answer given: whether splashes lie with the grounds (old versions).
    // The type and the creature test are asked once: stacking asks this of every thing it passes.
    int getStackPriorityFor(bool splashIsGround) const { return stackPriorityOf(type(), isCreature(), splashIsGround); }
    // The same for a thing of that type and kind (a type possibly null).
    static int stackPriorityOf(const ThingType* t, bool creature, bool splashIsGround)
    {
        if(!t)
            return creature ? 4 : 5;
        // the type's flag word read once: most things are common and answer after one test
        const uint64_t flags = t->getFlags();
        if(splashIsGround && (flags & thingAttrToFlag(Krv::ThingAttrSplash)))
            return 0;
        if(creature)
            return 4;
        constexpr uint64_t ground = thingAttrToFlag(Krv::ThingAttrGround);
        constexpr uint64_t border = thingAttrToFlag(Krv::ThingAttrGroundBorder);
        constexpr uint64_t bottom = thingAttrToFlag(Krv::ThingAttrOnBottom);
        constexpr uint64_t top = thingAttrToFlag(Krv::ThingAttrOnTop);
        if(!(flags & (ground | border | bottom | top)))
            return 5;
        return flags & ground ? 0 : flags & border ? 1 : flags & bottom ? 2 : 3;
    }

    void setShader(const std::string& name);
    PainterShaderProgramPtr getShader() const;
    uint8_t getShaderId() const { return m_shader; }

    void setMarked(const Color& color)
    {
        if(m_markedColor.rgba() != color.rgba())
            m_markedColor = color;
    }
    bool isMarked() const { return m_markedColor.rgba() != Color::white.rgba(); }
    uint32_t getMarkedRgba() const { return m_markedColor.rgba(); } // unpulsed
    void setHighlight(const Color& color);
    bool isHighlighted() const { return m_highlightColor.rgba() != Color::white.rgba(); }
    // White while unset; else the colour with a pulsing alpha (0.6 on the second, 0.1 half-way).
    Color getMarkedColor() const { return pulsed(m_markedColor); }
    Color getHighlightColor() const { return pulsed(m_highlightColor); }

    // Grows towards factor over durationMillis.
    void setScaleFactor(float factor, uint16_t durationMillis);
    float getScaleFactor() const;

    bool canAnimate() const { return m_animate; }
    void setAnimate(bool animate) { m_animate = animate; }
    bool isDrawable() const { return m_drawable; }
    void setDrawable(bool drawable) { m_drawable = drawable; }
    bool canDraw(const Color& color = Color::white) const { return canDrawAs(type(), color); }
    // The same with the thing's own type already asked for: selection asks it of each thing of a
    // stack at every change.
    bool canDrawAs(const ThingType* ownType, const Color& color = Color::white) const
    {
        // the client id, not getId: a creature's own id is 0 in an outfit preview
        return ownType && m_drawable && m_clientId > 0 && color.aF() > 0.003f && ownType->getOpacity() > 0.003f;
    }

    uint8_t getPatternX() const { return m_patternX; }
    uint8_t getPatternY() const { return m_patternY; }
    uint8_t getPatternZ() const { return m_patternZ; }

    // The type's static properties; false or 0 without a type.
    bool isGround() const { return nonCreature(&ThingType::isGround); }
    bool isGroundBorder() const { return nonCreature(&ThingType::isGroundBorder); }
    bool isOnBottom() const { return nonCreature(&ThingType::isOnBottom); }
    bool isOnTop() const { return nonCreature(&ThingType::isOnTop); }
    // None of the four stacking kinds above, and no creature; the type asked once.
    bool isCommon() const { return !isCreature() && isCommonType(type()); }
    // Whether a thing of that type (possibly null) that is no creature is common.
    static bool isCommonType(const ThingType* t)
    {
        return !t || (!t->isGround() && !t->isGroundBorder() && !t->isOnTop() && !t->isOnBottom());
    }
    bool isSingleGround() const { return isGround() && isSingleDimension(); }
    bool isSingleGroundBorder() const { return isGroundBorder() && isSingleDimension(); }
    bool isStackable() const { return typeIs(&ThingType::isStackable); }
    bool isForceUse() const { return typeIs(&ThingType::isForceUse); }
    bool isMultiUse() const { return typeIs(&ThingType::isMultiUse); }
    bool isChargeable() const { return typeIs(&ThingType::isChargeable); }
    bool isFluidContainer() const { return typeIs(&ThingType::isFluidContainer); }
    bool isSplash() const { return typeIs(&ThingType::isSplash); }
    bool isNotMoveable() const { return typeIs(&ThingType::isNotMoveable); }
    bool isPickupable() const { return typeIs(&ThingType::isPickupable); }
    bool isHangable() const { return typeIs(&ThingType::isHangable); }
    bool isHookSouth() const { return typeIs(&ThingType::isHookSouth); }
    bool isRotateable() const { return typeIs(&ThingType::isRotateable); }
    bool isTranslucent() const { return typeIs(&ThingType::isTranslucent); }
    bool hasElevation() const { return typeIs(&ThingType::hasElevation); }
    bool isLyingCorpse() const { return typeIs(&ThingType::isLyingCorpse); }
    bool isFullGround() const { return typeIs(&ThingType::isFullGround); }
    bool isIgnoreLook() const { return typeIs(&ThingType::isIgnoreLook); }
    bool isMarketable() const { return typeIs(&ThingType::isMarketable); }
    bool isUsable() const { return typeIs(&ThingType::isUsable); }
    bool isWrapable() const { return typeIs(&ThingType::isWrapable); }
    bool isUnwrapable() const { return typeIs(&ThingType::isUnwrapable); }
    bool hasWearOut() const { return typeIs(&ThingType::hasWearOut); }
    bool hasClockExpire() const { return typeIs(&ThingType::hasClockExpire); }
    bool hasExpire() const { return typeIs(&ThingType::hasExpire); }
    bool hasExpireStop() const { return typeIs(&ThingType::hasExpireStop); }
    bool isPodium() const { return typeIs(&ThingType::isPodium); }
    bool isTopEffect() const { return typeIs(&ThingType::isTopEffect); }
    bool isDecoKit() const { return typeHasAttr(Krv::ThingAttrDecoKit); }
    bool isAmmo() const { return typeIs(&ThingType::isAmmo); }
    bool isDualWield() const { return typeIs(&ThingType::isDualWield); }
    bool isOpaque() const { return fromType([](const ThingType& t) { return t.getOpaque() == 1; }); }
    int getAnimationPhases() const { return fromType(&ThingType::getAnimationPhases); }
    bool hasAnimationPhases() const { return getAnimationPhases() > 1; }
    AnimatorPtr getIdleAnimator() const { return fromType(&ThingType::getIdleAnimator); }
    int getLayers() const { return fromType(&ThingType::getLayers); }
    int getNumPatternX() const { return fromType(&ThingType::getNumPatternX); }
    int getNumPatternY() const { return fromType(&ThingType::getNumPatternY); }
    int getNumPatternZ() const { return fromType(&ThingType::getNumPatternZ); }
    int getRealSize() const { return fromType(&ThingType::getRealSize); }
    int getDefaultAction() const { return fromType(&ThingType::getDefaultAction); }
    int getClassification() const { return fromType(&ThingType::getClassification); }
    uint32_t getCyclopediaType() const { return fromType(&ThingType::getCyclopediaType); }
    uint32_t getProficiencyId() const { return fromType(&ThingType::getProficiencyId); }
    uint32_t getWeaponType() const { return fromType(&ThingType::getWeaponType); }
    uint32_t getMinimumLevel() const { return fromType(&ThingType::getMinimumLevel); }
    uint32_t getImbueSlots() const { return fromType(&ThingType::getImbueSlots); }
    MarketData getMarketData() const { return fromType(&ThingType::getMarketData); }
    std::vector<NPCData> getNpcSaleData() const { return fromType(&ThingType::getNpcSaleData); }
    uint32_t getMeanPrice() const { return fromType(&ThingType::getMeanPrice); }
    std::vector<uint32_t> getRestrictVocation() const { return fromType(&ThingType::getRestrictVocation); }

protected:
    explicit Thing(ThingKind kind) : m_kind(kind) {}

    // The type when there is one, else null.
    const ThingType* type() const { return m_thingType.get(); }
    // A copy of what the query answers of the type; the empty value without a type. Inlined
    // always, so that the query is a direct call: drawing asks several per thing.
    template<typename Query>
    [[gnu::always_inline]] auto fromType(Query query) const -> std::decay_t<std::invoke_result_t<Query, const ThingType&>>
    {
        const ThingType* t = type();
        return t ? std::invoke(query, *t) : std::decay_t<std::invoke_result_t<Query, const ThingType&>>{};
    }
    [[gnu::always_inline]] bool typeIs(bool (ThingType::*query)() const) const { return fromType(query); }
    [[gnu::always_inline]] bool nonCreature(bool (ThingType::*query)() const) const
    {
        return !isCreature() && typeIs(query);
    }
    bool typeHasAttr(Krv::ThingAttr attr) const
    {
        return fromType([attr](const ThingType& t) { return t.hasAttribute(attr); });
    }
    bool isSingleDimension() const
    {
        return fromType([](const ThingType& t) { return t.getWidth() * t.getHeight() == 1; });
    }
    static Color pulsed(const Color& color);

private:
    // First, so that it lies in the end of the base's storage.
    ThingKind m_kind{ThingKind::Other};

protected:
    // What stacking, selection and drawing read of every thing first, together next to the kind;
    // the marks and the timed scale after them.
    bool m_drawable{true};
    bool m_animate{true};
    int8_t m_stackPos{-1};
    uint8_t m_patternX{0}, m_patternY{0}, m_patternZ{0};
    ThingTypePtr m_thingType; // set by the classes that have types
    Position m_position;
    uint16_t m_clientId{0};
    uint8_t m_shader{0};
    uint16_t m_scaleDuration{0};
    uint16_t m_scaleFactor{100};
    Color m_markedColor{Color::white};
    Color m_highlightColor{Color::white};
    Timer m_scaleTimer;
    [[no_unique_address]] StatsCounted<Stats::Counted::Thing> m_counted;
};

using ThingPtr = std::shared_ptr<Thing>;
