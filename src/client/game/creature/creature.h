#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/game/creature/outfit.h"
#include "client/game/creature/paperdoll.h"
#include "client/game/positionangles.h"
#include "client/game/creature/stepduration.h"
#include "client/things/light.h"
#include "client/things/thing.h"
#include "client/things/thingenums.h"
#include "foundation/dispatch/scheduledevent.h"
#include "foundation/dispatch/timer.h"
#include "foundation/stats/stats.h"
#include "foundation/text/color.h"
#include "graphics/declarations.h"
#include "graphics/geometry.h"
#include "graphics/text/cachedtext.h"

class StaticText;
class UIWidget;
struct MapPosInfo;
using StaticTextPtr = std::shared_ptr<StaticText>;
using UIWidgetPtr = std::shared_ptr<UIWidget>;

// One entry of the icon list of newer servers, in wire order.
struct CreatureIcon
{
    uint8_t icon{0};
    uint8_t category{0};
    uint16_t count{0};
};

// Every being the client knows: other players, NPCs, monsters and the player's own character.
// The protocol changes it through the setters, each of which fires the creature's Lua event
// only when the value changed; timed behaviour runs as dispatcher events that hold a shared
// reference of the creature. Processing thread only.
class Creature : public Thing
{
public:
    static constexpr uint8_t UnknownPercent = 101;
    static constexpr uint8_t NoType = 255;

    Creature();
    ~Creature() override;

    // The creature's own shared reference.
    std::shared_ptr<Creature> self() { return std::static_pointer_cast<Creature>(shared_from_this()); }

    void setId(uint32_t id) override { m_id = id; }
    uint32_t getId() const override { return m_id; }

    // Attached effects: walk-animation blockers, turning, and looks that replace the outfit.
    void onAttachEffect(const AttachedEffectPtr& effect) override;
    void onAttachEffectDeferred(const AttachedEffectPtr& effect) override;
    void onDetachEffect(const AttachedEffectPtr& effect) override;

    // Called by the protocol once after it made the creature.
    void onCreate();

    // State of the server's creature records.
    void setName(const std::string& name);
    const std::string& getName() const { return m_name.getText(); }
    void setMasterId(uint32_t id) { m_masterId = id; }
    uint32_t getMasterId() const { return m_masterId; }
    void setHealthPercent(uint8_t percent);
    uint8_t getHealthPercent() const { return m_healthPercent; }
    void setManaPercent(uint8_t percent) { m_manaPercent = percent; }
    uint8_t getManaPercent() const { return m_manaPercent; }
    void setSkull(uint8_t skull);
    uint8_t getSkull() const { return m_skull; }
    void setShield(uint8_t shield);
    uint8_t getShield() const { return m_shield; }
    void setEmblem(uint8_t emblem);
    uint8_t getEmblem() const { return m_emblem; }
    void setType(uint8_t type);
    uint8_t getType() const { return m_type; }
    void setIcon(uint8_t icon);
    uint8_t getIcon() const { return m_icon; }
    void setBaseSpeed(uint16_t speed);
    uint16_t getBaseSpeed() const { return m_baseSpeed; }
    void setSpeed(uint16_t speed);
    uint16_t getSpeed() const { return m_speed; }
    uint16_t getCalculatedStepSpeed() const { return m_calculatedStepSpeed; }
    void setVocation(uint8_t vocation) { m_vocation = vocation; }
    uint8_t getVocation() const { return m_vocation; }
    void setLight(const Light& light) { m_light = light; }
    const Color& getInformationColor() const { return m_informationColor; }

    void setOutfit(const Outfit& outfit, bool fireEvent = true);
    const Outfit& getOutfit() const { return m_outfit; }
    // The type of the outfit's mount, or null.
    ThingTypePtr getMountType() const;
    bool isMounted() const { return m_outfit.getMount() != 0; }
    uint8_t getMountPattern() const { return m_mountPattern; }

    void setDirection(Krv::Direction direction);
    virtual Krv::Direction getDirection() const { return m_direction; }
    Krv::Direction getPatternDirection() const { return m_patternDirection; }
    // Turns at once when standing, else when the step ends.
    void turnTo(Krv::Direction direction);

    bool isDead() const { return m_healthPercent == 0; }
    bool isFullHealth() const { return m_healthPercent == 100; }
    bool isInvisible() const { return m_outfit.isInvisible(); }
    bool canBeSeen() const { return !isInvisible() || isPlayer(); }
    bool isRemoved() const { return m_removed; }
    // The map has known it by its id (the server introduced it): once the map no longer does and it
    // stands nowhere, nothing draws it again.
    void markKnownByMap() { m_knownByMap = true; }
    bool wasKnownByMap() const { return m_knownByMap; }
    bool canShoot(int distance) const;
    bool isPassable() const { return m_passable; }
    void setPassable(bool passable) { m_passable = passable; }
    void allowAppearWalk() { m_allowAppearWalk = true; }
    bool isCameraFollowing() const { return m_cameraFollowing; }
    void setCameraFollowing(bool following) { m_cameraFollowing = following; }
    void setDrawOutfitColor(bool draw) { m_drawOutfitColor = draw; }
    bool isDrawingOutfitColor() const { return m_drawOutfitColor; }
    void setTyping(bool typing) { m_typing = typing; }
    bool getTyping() const { return m_typing; }
    // Tells the server whether this creature is typing, while the game can act.
    void sendTyping();
    void setCovered(bool covered) { m_covered = covered; }
    bool isCovered() const { return m_covered; }
    void setNameShader(const std::string& name) { m_nameShader = name; }
    const std::string& getNameShader() const { return m_nameShader; }

    void setText(const std::string& text, const Color& color = Color::white);
    std::string getText() const;
    void clearText() { setText("", Color::white); }
    const StaticTextPtr& getStaticText() const { return m_text; }
    void setWidgetInformation(const UIWidgetPtr& widget);
    const UIWidgetPtr& getWidgetInformation() const { return m_widgetInformation; }

    Point getDisplacement() const override;
    int getDisplacementX() const override;
    int getDisplacementY() const override;
    int getExactSize(int layer = 0, int xPattern = 0, int yPattern = 0, int zPattern = 0, int animationPhase = 0) override;
    Light getLight() const override;
    bool hasLight() const override;

    // Walking. What tiles read of a walk while drawing is virtual.
    virtual void walk(const Position& oldPos, const Position& newPos);
    virtual void stopWalk();
    virtual void terminateWalk();
    virtual void checkWalkCollision() {}
    // Cancels the pending walk events, whose work holds the creature: for one that left the map
    // or whose session ended, so that nothing keeps it alive.
    virtual void cancelWalkEvents();
    void onPositionChange(const Position& newPos, const Position& oldPos) override;
    void onAppear() override;
    void onDisappear() override;

    uint16_t getStepDuration(bool ignoreDiagonal = false, Krv::Direction direction = Krv::InvalidDirection);
    virtual float getStepProgress() const;
    int64_t getWalkTicksElapsed() const { return m_walkTimer.ticksElapsed(); }
    float getStepTicksLeft() const;
    virtual bool isWalking() const { return m_walking; }
    const Point& getWalkOffset() const { return m_walkOffset; }
    uint8_t getWalkedPixels() const { return m_walkedPixels; }
    uint8_t getWalkAnimationPhase() const { return m_walkAnimationPhase; }
    virtual Position getLastStepFromPosition() const { return m_lastStepFromPosition; }
    virtual Position getLastStepToPosition() const { return m_lastStepToPosition; }
    Krv::Direction getLastStepDirection() const { return m_lastStepDirection; }
    const Position& getOldPosition() const { return m_oldPosition; }
    const TilePtr& getWalkingTile() const { return m_walkingTile; }
    void setStaticWalking(uint16_t duration);
    void setDisableWalkAnimation(bool disable);
    bool isDisabledWalkAnimation() const { return m_walkAnimationBlockers > 0; }
    virtual int getDrawElevation() const;
    // The walk update without its scheduling, for the local player's state changes.
    void updateWalk(bool scheduleNext = true);

    // Drawing: the body into the current pool, its light into the light view, the name, bars and
    // icons above it into the creature-information pool, and the body alone into a widget.
    void draw(const Point& dest, bool drawThings, LightView* lightView) override;
    void drawLight(const Point& dest, LightView* lightView) override;
    virtual void drawInformation(const MapPosInfo& mapRect, const Point& dest, int drawFlags);
    void drawOutfit(const Rect& destRect, uint8_t size, bool center, uint8_t sizeFactor);
    int getCurrentAnimationPhase(bool mount = false);

    // Marks.
    void setSkullTexture(const std::string& file);
    void setShieldTexture(const std::string& file, bool blink);
    void setEmblemTexture(const std::string& file);
    void setTypeTexture(const std::string& file);
    void setIconTexture(const std::string& file);
    void setTypingIconTexture(const std::string& file);
    const TexturePtr& getSkullTexture() const { return m_skullTexture; }
    const TexturePtr& getShieldTexture() const { return m_shieldTexture; }
    // The game configuration's icon until a script sets another; loaded on first use.
    const TexturePtr& getTypingIconTexture();
    bool isShowingShield() const { return m_showShield; }
    void setIcons(const std::vector<CreatureIcon>& icons);
    void setIconsTexture(const std::string& file, const Rect& clip, uint16_t count);
    std::vector<CreatureIcon> getIcons() const;

    // Squares.
    void addTimedSquare(uint8_t colorIndex);
    bool isTimedSquareVisible() const { return m_timedSquareVisible; }
    const Color& getTimedSquareColor() const { return m_timedSquareColor; }
    void showStaticSquare(const Color& color);
    void hideStaticSquare() { m_staticSquareVisible = false; }
    // At once, without waiting for the square's own timer.
    void hideTimedSquare() { m_timedSquareVisible = false; }
    bool isStaticSquareVisible() const { return m_staticSquareVisible; }
    const Color& getStaticSquareColor() const { return m_staticSquareColor; }

    // Jump and bounce.
    void jump(int height, int duration);
    const PointF& getJumpOffset() const { return m_jumpOffset; }
    void setBounce(uint8_t minHeight, uint8_t maxHeight, uint16_t speed);
    void setMountShader(const std::string& name);
    uint8_t getMountShaderId() const { return m_mountShader; }

    // Paperdolls, in priority order.
    void attachPaperdoll(const PaperdollPtr& paperdoll);
    bool detachPaperdollById(uint16_t id);
    bool detachPaperdoll(uint8_t priority);
    void clearPaperdolls();
    PaperdollPtr getPaperdollById(uint16_t id) const;
    bool hasPaperdoll(uint16_t id) const { return getPaperdollById(id) != nullptr; }
    const std::vector<PaperdollPtr>& getPaperdolls() const { return m_paperdolls; }

protected:
    // Calls the creature's own Lua field; without a Lua state the event goes nowhere.
    template<typename... T>
    void fireEvent(std::string_view name, const T&... args)
    {
        if(g_lua.getLuaState())
            callLuaField(name, args...);
    }

private:
    struct IconList
    {
        struct Texture
        {
            TexturePtr texture;
            Rect clip;
            uint16_t count{0};
        };
        std::vector<CreatureIcon> icons;
        std::vector<Texture> textures;
        CachedText countText;
    };

    // Where a step in the direction (the last step's for none) goes, and its timing on that tile.
    Position stepTarget(Krv::Direction direction) const;
    const StepTiming& stepTiming(Krv::Direction direction);
    const StepTiming& stepTimingOn(const TilePtr& tile);
    // getStepDuration from the timing the last stepTiming left, without looking the ground up again.
    uint16_t timedStepDuration(bool ignoreDiagonal) const;
    uint16_t lastStepKindDuration() const;
    void updateWalkAnimation();
    void updateWalkAnimation(uint16_t stepDuration);
    void updateWalkOffset();
    // The step's target and the map's tile there (or null), found by the update that calls it.
    void updateWalkingTile(const Position& target, const TilePtr& targetTile);
    void updateShield();
    void updateJump();
    IconList& iconList();
    void turnPaperdolls();
    // Whether the paperdoll is leaving this creature while its handlers are told.
    bool isPaperdollLeaving(const PaperdollPtr& paperdoll) const;
    // The body in white, or once more in an overlay colour.
    void internalDraw(Point dest, const Color& color);
    void drawBodyWithOverlay(const Point& dest);
    // The outfit's layers (and mount) in the creature's current animation phase.
    void drawCreatureOutfit(Point dest, const Color& color, float scale, int phase);
    void drawOutfitLayers(const Point& dest, const Color& color, PainterShaderProgram* shader, int phase);
    // Paperdolls under (onTop false) or over the outfit, in list order.
    void drawPaperdolls(const Point& dest, int phase, bool onTop, const Color& color);
    void drawThingOutfit(const Point& dest, const Color& color, float scale);
    // How far the creature's own bounce, else the bouncing effect's, lifts it now.
    int bounceOffset(float scale) const;
    // The first attached effect that makes the unmounted creature bounce, or none.
    AttachedEffectPtr bouncingEffect() const;
    // The phase the creature shows of its outfit or mount type (null for none).
    int animationPhaseOf(const ThingType* type) const;

    uint32_t m_id{0};
    uint32_t m_masterId{0};
    CachedText m_name;
    std::string m_nameShader;
    Outfit m_outfit;
    // written by whichever recording thread asks first: the map pass and a widget's foreground task
    std::atomic<int> m_exactSize{0};
    uint8_t m_mountPattern{0};
    Krv::Direction m_direction{Krv::South};
    Krv::Direction m_patternDirection{Krv::South};
    uint8_t m_healthPercent{UnknownPercent};
    uint8_t m_manaPercent{UnknownPercent};
    uint16_t m_speed{0};
    uint16_t m_baseSpeed{0};
    uint16_t m_calculatedStepSpeed{0};
    uint8_t m_type{NoType};
    uint8_t m_skull{0}, m_shield{0}, m_emblem{0}, m_icon{0};
    uint8_t m_vocation{0};
    Light m_light{0, 215};
    Color m_informationColor{Color::white};
    bool m_removed{true};
    bool m_knownByMap{false};
    bool m_passable{false};
    bool m_allowAppearWalk{false};
    bool m_cameraFollowing{false};
    bool m_drawOutfitColor{true};
    bool m_typing{false};
    bool m_covered{false};
    StaticTextPtr m_text;
    UIWidgetPtr m_widgetInformation;

    // Walking.
    bool m_walking{false};
    Timer m_walkTimer;
    Point m_walkOffset;
    uint8_t m_walkedPixels{0};
    uint8_t m_walkAnimationPhase{0};
    Timer m_walkAnimationTimer;
    Krv::Direction m_lastStepDirection{Krv::InvalidDirection};
    Krv::Direction m_walkTurnDirection{Krv::InvalidDirection};
    Position m_lastStepFromPosition;
    Position m_lastStepToPosition;
    Position m_oldPosition;
    StepCache m_stepCache;
    TilePtr m_walkingTile;
    EventPtr m_walkUpdateEvent;
    ScheduledEventPtr m_walkFinishEvent;
    EventPtr m_disappearEvent;
    uint16_t m_staticWalkDuration{0};
    uint8_t m_walkAnimationBlockers{0};
    AbsentMethodMemo m_positionChangeMemo; // the scripts' onPositionChange, asked on every step

    // Marks, squares, jump and bounce.
    TexturePtr m_skullTexture, m_shieldTexture, m_emblemTexture, m_typeTexture, m_iconTexture, m_typingIconTexture;
    bool m_typingIconLoaded{false};
    bool m_showShield{true};
    bool m_shieldBlink{false};
    std::unique_ptr<IconList> m_iconList;
    bool m_timedSquareVisible{false};
    bool m_staticSquareVisible{false};
    Color m_timedSquareColor{Color::white};
    Color m_staticSquareColor{Color::white};
    Timer m_jumpTimer;
    float m_jumpHeight{0};
    float m_jumpDuration{0};
    PointF m_jumpOffset;
    uint8_t m_bounceMin{0}, m_bounceMax{0};
    uint16_t m_bounceSpeed{0};
    Timer m_bounceTimer;
    uint8_t m_mountShader{0};

    std::vector<PaperdollPtr> m_paperdolls;
    [[no_unique_address]] StatsCounted<Stats::Counted::Creature> m_countedCreature;
};

using CreaturePtr = std::shared_ptr<Creature>;

// The kinds the server tells apart; each only answers its own kind query.
class Player : public Creature
{
public:
    bool isPlayer() const override { return true; }
};

class Npc : public Creature
{
public:
    bool isNpc() const override { return true; }
};

class Monster : public Creature
{
public:
    bool isMonster() const override { return true; }
};

using PlayerPtr = std::shared_ptr<Player>;
using NpcPtr = std::shared_ptr<Npc>;
using MonsterPtr = std::shared_ptr<Monster>;

// The position one tile on in the direction; invalid for InvalidDirection.
Position translatedToDirection(const Position& pos, Krv::Direction direction);
