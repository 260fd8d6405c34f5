/*
 * Moves a creature smoothly between tiles and handles its coming onto and leaving the map. The
 * creature already stands on the new tile when walk() starts; a negative offset draws it back at
 * the old one and shrinks to zero as m_walkedPixels grows. updateWalk() is the heart: it takes the
 * pace from the cached step timing, then updates pixels, animation, offset and walking tile in
 * that order, and books its next run until terminateWalk() ends the step. onDisappear() only
 * schedules the removal, so an onAppear() that follows soon enough turns the pair into a step or a
 * teleport.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/game/creature/creature.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game/creature/localplayer.h"
#include "client/lua/thingsluacasts.h"
#include "client/map/map.h"
#include "client/sound/gamesounds.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/eventdispatcher.h"

namespace {

constexpr uint16_t DefaultGroundSpeed = 150;
constexpr uint16_t BeatRoundingVersion = 860;
constexpr uint16_t OldDiagonalVersion = 810;
constexpr int TileChangeWalker = 2;

// Relies on the four diagonals standing together in the enumeration, from NorthEast to NorthWest.
bool isDiagonal(Krv::Direction direction) { return direction >= Krv::NorthEast && direction <= Krv::NorthWest; }

// At least 1, because step times and delays are divided by it.
int spriteSize() { return std::max<int>(g_gameConfig.getSpriteSize(), 1); }

// Clears the reference as well, so a null event means that nothing is pending.
template<typename EventPtrType>
void cancel(EventPtrType& event)
{
    if(event) {
        event->cancel();
        event.reset();
    }
}

StepRules stepRules(bool player)
{
    const bool forceNew = g_gameConfig.isForcingNewWalkingFormula();
    const uint16_t version = g_game.getClientVersion();
    StepRules rules;
    rules.serverBeat = g_game.getServerBeat();
    rules.roundToBeat = forceNew || version >= BeatRoundingVersion;
    // Clients up to 810 use a fixed diagonal factor of 2 unless the new formula is forced;
    // otherwise the configuration has one factor for players and one for other creatures.
    if(version <= OldDiagonalVersion && !forceNew)
        rules.diagonalFactor = 2.0;
    else
        rules.diagonalFactor = player ? g_gameConfig.getPlayerDiagonalWalkSpeed() : g_gameConfig.getCreatureDiagonalWalkSpeed();
    rules.spriteSize = uint8_t(spriteSize());
    return rules;
}

bool usesSpeedLaw()
{
    const auto& k = g_game.getSpeedLawCoefficients();
    // All three coefficients must be set; with one at 0 the plain speed is used instead.
    return g_game.getFeature(Krv::GameNewSpeedLaw) && k[0] != 0 && k[1] != 0 && k[2] != 0;
}

} // namespace

Position translatedToDirection(const Position& pos, Krv::Direction direction)
{
    // Indexed by direction: north, east, south, west, then the diagonals from north-east
    // clockwise. North-east is index 4, giving +1 and -1. InvalidDirection and above must be
    // turned away before the lookup.
    static constexpr int dx[]{0, 1, 0, -1, 1, 1, -1, -1};
    static constexpr int dy[]{-1, 0, 1, 0, -1, 1, 1, -1};
    if(direction >= Krv::InvalidDirection)
        return {};
    return Position(uint16_t(pos.x + dx[direction]), uint16_t(pos.y + dy[direction]), pos.z);
}

Position Creature::stepTarget(Krv::Direction direction) const
{
    // InvalidDirection stands for the step already under way. An invalid target falls back to the
    // creature's own position, so the pace is then that of the tile it stands on.
    const Position target = direction == Krv::InvalidDirection ? m_lastStepToPosition : translatedToDirection(getPosition(), direction);
    return target.isValid() ? target : m_position;
}

const StepTiming& Creature::stepTiming(Krv::Direction direction) { return stepTimingOn(g_map.getTile(stepTarget(direction))); }

const StepTiming& Creature::stepTimingOn(const TilePtr& tile)
{
    const int tileSpeed = tile ? tile->getGroundSpeed() : 0;
    // A missing tile, or one without a ground speed, counts as 150.
    const auto groundSpeed = uint16_t(tileSpeed > 0 ? std::min(tileSpeed, 0xFFFF) : DefaultGroundSpeed);
    const uint16_t speed = usesSpeedLaw() ? m_calculatedStepSpeed : m_speed;
    // The timing is worked out again only when ground or speed differs from the last call. The
    // duration getters below read this cache, so it has to be filled for the right tile first.
    if(groundSpeed != m_stepCache.groundSpeed || speed != m_stepCache.speed) {
        m_stepCache.groundSpeed = groundSpeed;
        m_stepCache.speed = speed;
        m_stepCache.timing = computeStepTiming(groundSpeed, speed, stepRules(isPlayer()));
    }
    return m_stepCache.timing;
}

uint16_t Creature::getStepDuration(bool ignoreDiagonal, Krv::Direction direction)
{
    if(m_speed < 1)
        return 0;
    // Called for its effect on the cache, which timedStepDuration() reads next.
    stepTiming(direction);
    return timedStepDuration(ignoreDiagonal);
}

uint16_t Creature::timedStepDuration(bool ignoreDiagonal) const
{
    if(m_speed < 1)
        return 0;
    const StepTiming& timing = m_stepCache.timing;
    // Whether the step is diagonal comes from the last step taken, not from a direction passed to
    // getStepDuration().
    const uint16_t duration = !ignoreDiagonal && isDiagonal(m_lastStepDirection) ? timing.diagonalDuration : timing.duration;
    if(!m_cameraFollowing || !isLocalPlayer())
        return duration;
    // The followed player slows a little per step walked ahead, so the camera never outruns the server.
    const std::size_t ahead = static_cast<const LocalPlayer*>(this)->getPreWalkCount();
    // Adds 10 ms per step ahead, and 10 even with none: with 3 ahead, 200 becomes 230. The sum is
    // held to what 16 bits can carry.
    return uint16_t(std::min<std::size_t>(duration + std::max<std::size_t>(10, 10 * ahead), 0xFFFF));
}

// The plain duration of the last step, without the extra time that timedStepDuration() gives the
// followed player.
uint16_t Creature::lastStepKindDuration() const
{
    const StepTiming& timing = m_stepCache.timing;
    return isDiagonal(m_lastStepDirection) ? timing.diagonalDuration : timing.duration;
}

// Measured against the straight duration and not capped, so it passes 1 once that time is over.
float Creature::getStepProgress() const
{
    const uint16_t duration = m_stepCache.timing.duration;
    return duration ? float(m_walkTimer.ticksElapsed()) / float(duration) : 0.0f;
}

// Goes below zero when the step has overrun its time.
float Creature::getStepTicksLeft() const { return float(lastStepKindDuration()) - float(m_walkTimer.ticksElapsed()); }

void Creature::walk(const Position& oldPos, const Position& newPos)
{
    if(oldPos == newPos)
        return;
    m_lastStepDirection = getDirectionFromPos(oldPos, newPos);
    m_lastStepFromPosition = oldPos;
    m_lastStepToPosition = newPos;
    setDirection(m_lastStepDirection);
    m_walking = true;
    m_walkTimer.restart();
    // Must be zero before updateWalk(), which does not let the count fall within a step.
    m_walkedPixels = 0;
    m_walkTurnDirection = Krv::InvalidDirection;
    // The previous step's finish event would otherwise set the animation back to standing in the
    // middle of this one.
    cancel(m_walkFinishEvent);
    updateWalk();
}

void Creature::stopWalk()
{
    if(m_walking)
        terminateWalk();
}

void Creature::updateWalk(bool scheduleNext)
{
    // Keeps a single chain of updates. A call with scheduleNext false refreshes the step and
    // leaves the pending update alone.
    if(scheduleNext)
        cancel(m_walkUpdateEvent);
    const int size = spriteSize();
    // The step's target is looked up once, for the pace and for the walking tile when the body is
    // drawn over it: nothing in between changes the map.
    const Position target = stepTarget(Krv::InvalidDirection);
    const TilePtr& targetTile = g_map.getTile(target);
    uint16_t duration = 0;
    if(m_speed >= 1) {
        stepTimingOn(targetTile);
        // Pixels advance at the straight pace even on a diagonal; the diagonal time goes only to
        // the animation below.
        duration = timedStepDuration(true);
    }
    if(duration == 0) {
        // Without a speed the step cannot advance: it ends at once instead of never.
        m_walkedPixels = uint8_t(size);
    } else {
        // For 32 pixels in 320 ms a pixel takes 10 ms, so after 155 ms the creature has covered
        // 15.
        const float msPerPixel = float(duration) / float(size);
        const float covered = std::min(float(size), float(m_walkTimer.ticksElapsed()) / msPerPixel);
        // Keeps the larger count, so a step that becomes slower on the way does not jump back.
        m_walkedPixels = uint8_t(std::max<int>(m_walkedPixels, int(covered)));
    }
    updateWalkAnimation(timedStepDuration(false));
    const Point lastOffset = m_walkOffset;
    updateWalkOffset();
    updateWalkingTile(target, targetTile);
    // The view's source rectangle carries the followed creature's walk offset.
    if(m_cameraFollowing && m_walkOffset != lastOffset)
        g_map.notifyCameraMove();
    if(m_walkedPixels == size)
        terminateWalk();
    if(!scheduleNext)
        return;
    checkWalkCollision();
    // The step may just have ended above, and then no further update is booked.
    if(!m_walking)
        return;
    auto next = [self = this->self()] {
        // The running event drops its own reference first, so updateWalk() does not cancel the
        // event it is called from.
        self->m_walkUpdateEvent.reset();
        self->updateWalk();
    };
    // The followed creature moves the whole view, so it is updated through the dispatcher without
    // a set delay; others wait for the interval worked out with their step.
    if(m_cameraFollowing)
        m_walkUpdateEvent = g_dispatcher.addEvent(std::move(next));
    else
        m_walkUpdateEvent = g_dispatcher.scheduleEvent(std::move(next), m_stepCache.timing.updateInterval);
}

void Creature::updateWalkAnimation() { updateWalkAnimation(getStepDuration()); }

void Creature::updateWalkAnimation(uint16_t stepDuration)
{
    if(m_outfit.getCategory() != Krv::ThingCategoryCreature)
        return;
    const ThingTypePtr mount = getMountType();
    // A rider is animated by the phases of the mount when there is one.
    const ThingTypePtr& type = mount && !mount->isNull() ? mount : m_thingType;
    int phases = type ? type->getAnimationPhases() : 0;
    const bool records = g_game.getFeature(Krv::GameAnimationRecords);
    // Without animation records, a type of more than two phases has phase 0 for standing. It is
    // left out of the count: 9 phases give 8 for walking, numbered 1 to 8.
    const bool standingPhase = !records && phases > 2;
    if(standingPhase)
        --phases;
    if(phases <= 0)
        return;
    // All pixels are covered but the step's time is not up, as when the diagonal time is the
    // longer one: the creature stands.
    if(m_walkTimer.ticksElapsed() < stepDuration && m_walkedPixels == spriteSize()) {
        m_walkAnimationPhase = 0;
        return;
    }
    int minInterval = 20;
    const int maxInterval = phases <= 2 ? 205 : 80;
    int divisor = phases;
    if(records && phases > 2) {
        minInterval = 30;
        divisor = int(phases / 1.5);
    }
    const int duration = m_staticWalkDuration ? m_staticWalkDuration : lastStepKindDuration();
    // Spreads the phases over the step within limits: 400 ms over 8 phases is 50 ms each. With
    // records the divisor is 8 / 1.5, cut to 5, which gives 80 ms.
    const int interval = std::clamp(duration / std::max(divisor, 1), minInterval, maxInterval);
    if(m_walkAnimationTimer.ticksElapsed() >= interval) {
        const int lastPhase = standingPhase ? phases : phases - 1;
        const int next = m_walkAnimationPhase + 1;
        // After the last phase it wraps to 1, skipping the standing phase; a type with a single
        // phase stays at 0.
        m_walkAnimationPhase = uint8_t(next > lastPhase ? std::min(1, lastPhase) : next);
        m_walkAnimationTimer.restart();
    }
}

void Creature::updateWalkOffset()
{
    const int size = spriteSize();
    // Runs from -size to 0. Going east with size 32, x starts at -32, over the old tile, and ends
    // at 0 on the new one.
    const int towards = m_walkedPixels - size;
    m_walkOffset = {0, 0};
    switch(m_direction) {
        case Krv::North: m_walkOffset.y = -towards; break;
        case Krv::South: m_walkOffset.y = towards; break;
        case Krv::East: m_walkOffset.x = towards; break;
        case Krv::West: m_walkOffset.x = -towards; break;
        case Krv::NorthEast: m_walkOffset = {towards, -towards}; break;
        case Krv::SouthEast: m_walkOffset = {towards, towards}; break;
        case Krv::SouthWest: m_walkOffset = {-towards, towards}; break;
        case Krv::NorthWest: m_walkOffset = {-towards, -towards}; break;
        default: break;
    }
}

// Finds the tile with which the moving body is to be drawn and moves its registration there. The
// point tested is the body's bottom right pixel in a grid of 3 by 3 tiles around the creature,
// whose own tile is column 1, row 1.
void Creature::updateWalkingTile(const Position& target, const TilePtr& targetTile)
{
    const bool ignoreDisplacement = g_game.getFeature(Krv::GameSignedDisplacement);
    const int dx = ignoreDisplacement ? 0 : getDisplacementX();
    const int dy = ignoreDisplacement ? 0 : getDisplacementY();
    const int size = spriteSize();
    // With size 32 and no displacement, a resting creature gives 63, column 1. At the start of a
    // step east the offset of -32 gives 31, column 0, the tile it comes from; one pixel later it
    // is already column 1.
    const int px = 2 * size - 1 + m_walkOffset.x - dx;
    const int py = 2 * size - 1 + m_walkOffset.y - dy;
    const Position pos = getPosition();

    // The map's own references are pointed at, not copied, until the tile changes: most updates
    // keep the tile they had.
    const TilePtr* found = nullptr;
    TilePtr current;
    // Outside the grid, as with a large displacement, no tile is found and the creature is taken
    // off its walking tile.
    if(px >= 0 && py >= 0 && px < 3 * size && py < 3 * size) {
        const int column = px / size, row = py / size;
        const Position at(uint16_t(pos.x + column - 1), uint16_t(pos.y + row - 1), pos.z);
        found = at == target && targetTile ? &targetTile : &g_map.getOrCreateTile(at);
    }
    // The first half of these two diagonals does not go by the pixel. North-west keeps the walking
    // tile it has, or else takes the creature's own; south-east takes the tile up and left of the
    // creature.
    if(m_walkedPixels < size / 2) {
        if(m_direction == Krv::NorthWest) {
            if(!m_walkingTile)
                current = getTile();
            found = m_walkingTile ? &m_walkingTile : &current;
        } else if(m_direction == Krv::SouthEast) {
            found = &g_map.getTile(Position(uint16_t(pos.x - 1), uint16_t(pos.y - 1), pos.z));
        }
    }
    if((found ? found->get() : nullptr) == m_walkingTile.get())
        return;
    const TilePtr tile = found ? *found : nullptr;
    const CreaturePtr self = this->self();
    // Off the old tile before going onto the new one, so the creature is not registered on both.
    if(m_walkingTile)
        m_walkingTile->removeWalkingCreature(self);
    if(tile) {
        tile->addWalkingCreature(self);
        if(m_cameraFollowing)
            g_map.notifyTileUpdate(tile->getPosition(), self, TileChangeWalker);
    }
    m_walkingTile = tile;
}

void Creature::terminateWalk()
{
    cancel(m_walkUpdateEvent);
    // A turn held back during the step is made now that it is over.
    if(m_walkTurnDirection != Krv::InvalidDirection) {
        setDirection(m_walkTurnDirection);
        m_walkTurnDirection = Krv::InvalidDirection;
    }
    if(m_walkingTile) {
        // The tile has its own entry for the creature, so dropping the reference alone would leave
        // the creature listed there.
        m_walkingTile->removeWalkingCreature(self());
        m_walkingTile.reset();
    }
    m_walkedPixels = 0;
    m_walkOffset = {0, 0};
    m_walking = false;
    cancel(m_walkFinishEvent);
    // The standing phase waits one server beat: if the next step starts within it, walk() cancels
    // this event and the legs keep moving without a break.
    m_walkFinishEvent = g_dispatcher.scheduleEvent(
        [self = this->self()] {
            self->m_walkAnimationPhase = 0;
            self->m_walkFinishEvent.reset();
        },
        g_game.getServerBeat());
}

void Creature::cancelWalkEvents()
{
    cancel(m_walkUpdateEvent);
    cancel(m_walkFinishEvent);
    // Done here because the cancelled finish event will no longer do it. Offset and walking tile
    // are left to stopWalk().
    m_walkAnimationPhase = 0;
}

void Creature::setStaticWalking(uint16_t duration)
{
    if(!canDraw())
        return;
    // Walking on the spot uses the same event slot as real steps, so a pending step update has to
    // go first. A duration of 0 ends the animation.
    cancel(m_walkUpdateEvent);
    m_staticWalkDuration = duration;
    if(duration == 0) {
        m_walkAnimationPhase = 0;
        return;
    }
    // The animation repeats at least every millisecond, never in a loop without pause.
    const int delay = std::clamp(duration / spriteSize(), 1, 16);
    auto self = this->self();
    m_walkUpdateEvent = g_dispatcher.cycleEvent(
        [self] {
            // The repeating event holds a reference to the creature. When that is the last one
            // left, it cancels itself, or it would keep the creature alive for good.
            if(self.use_count() == 1) {
                cancel(self->m_walkUpdateEvent);
                return;
            }
            self->updateWalkAnimation();
        },
        delay);
}

void Creature::setDisableWalkAnimation(bool disable)
{
    // A counter rather than a switch: two requests to disable need two to enable. It stops at 0
    // and 255 instead of wrapping.
    if(disable && m_walkAnimationBlockers < 0xFF)
        ++m_walkAnimationBlockers;
    else if(!disable && m_walkAnimationBlockers > 0)
        --m_walkAnimationBlockers;
}

void Creature::onAppear()
{
    // Leaving and coming back before the removal has run cancels it, and the pair is then judged
    // as a move by comparing the old and new positions.
    cancel(m_disappearEvent);
    if(m_cameraFollowing && m_oldPosition != m_position)
        g_map.notifyCameraMove();
    if(m_removed) {
        stopWalk();
        m_removed = false;
        fireEvent("onAppear");
        return;
    }
    if(m_oldPosition == m_position)
        return;
    const bool adjacent = m_oldPosition.z == m_position.z && std::abs(int(m_oldPosition.x) - int(m_position.x)) <= 1 &&
                          std::abs(int(m_oldPosition.y) - int(m_position.y)) <= 1;
    if(adjacent && m_allowAppearWalk) {
        // The permission is good for one step and has to be given again for the next.
        m_allowAppearWalk = false;
        walk(m_oldPosition, m_position);
        fireEvent("onWalk", m_oldPosition, m_position);
        return;
    }
    // Too far for a step, or not allowed as one: the move is announced as leaving and appearing
    // again.
    stopWalk();
    fireEvent("onDisappear");
    // A handler that took the creature off the map again (or ended the session) leaves it unannounced.
    if(!m_disappearEvent)
        fireEvent("onAppear");
}

void Creature::onDisappear()
{
    g_map.noteCreatureLeftTile(*this);
    cancel(m_disappearEvent);
    // Remembered for onAppear(), which uses it as the start of the step.
    m_oldPosition = m_position;
    auto self = this->self();
    m_disappearEvent = g_dispatcher.addEvent([self] {
        self->m_removed = true;
        self->stopWalk();
        // Has to follow stopWalk(), which books a new finish event when it ends a step.
        self->cancelWalkEvents();
        self->fireEvent("onDisappear");
        // Put back on the map by its handler, it keeps its place and the attack or follow on it.
        if(!self->m_removed)
            return;
        // The local player keeps its last position while off the map.
        if(!self->isLocalPlayer())
            self->setPosition(Position());
        self->m_oldPosition = Position();
        self->m_disappearEvent.reset();
        if(self == g_game.getAttackingCreature())
            g_game.attack(nullptr);
        else if(self == g_game.getFollowingCreature())
            g_game.follow(nullptr);
        g_map.letGoIfNoLongerKnown(self);
    });
}

// Told on every move: modules may give the class its handler at any time, which the memo sees
// (a class table change or a field of the creature's own), so only a known absence is skipped.
void Creature::onPositionChange(const Position& newPos, const Position& oldPos)
{
    // The sounds are heard from where the player is shown, its predicted steps included.
    if(isLocalPlayer())
        g_gameSounds.updatePosition(newPos, oldPos);
    if(!g_lua.getLuaState())
        return;
    const int results = luaCallLuaField(m_positionChangeMemo, "onPositionChange", newPos, oldPos);
    // Takes the handler's results off the Lua stack, which would otherwise grow with each move.
    if(results > 0)
        g_lua.pop(results);
}

// Gives the height at which the body is drawn: that of the ground when standing, that of the
// walking tile during a step, or a blend of both ends when the feature is on.
int Creature::getDrawElevation() const
{
    if(!m_walkingTile) {
        const TilePtr& tile = g_map.getTile(m_position);
        return tile ? tile->getDrawElevation() : 0;
    }
    int elevation = m_walkingTile->getDrawElevation();
    if(g_game.getFeature(Krv::GameElevationWalk)) {
        const TilePtr& from = g_map.getTile(m_lastStepFromPosition);
        const TilePtr& to = g_map.getTile(m_lastStepToPosition);
        if(from && to && from->getDrawElevation() != to->getDrawElevation()) {
            const uint16_t duration = lastStepKindDuration();
            const float progress =
                duration ? std::clamp(float(m_walkTimer.ticksElapsed()) / float(duration), 0.0f, 1.0f) : 1.0f;
            const int e1 = from->getDrawElevation(), e2 = to->getDrawElevation();
            // Slides evenly over the step: from 0 to 16, a quarter of the way gives 4. Without a
            // duration the progress is 1, the height of the target tile.
            elevation = int(float(e1) + float(e2 - e1) * progress);
        }
    }
    return elevation;
}
