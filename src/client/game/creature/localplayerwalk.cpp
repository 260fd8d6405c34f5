// The local player walks ahead of the server: each step is shown at once and its position queued
// until the server's move confirms it; a refusal, a collision or a silent server undoes the queue.
#include <algorithm>

#include "client/game/game.h"
#include "client/game/creature/localplayer.h"
#include "client/map/map.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"

namespace {

constexpr int64_t MaxAdjustDelay = 1500;
constexpr int64_t AdjustDelayMargin = 400;
constexpr int32_t RetryDelay = 200;
constexpr int32_t RetryDelayPerRetry = 100;
constexpr int TileChangeWalker = 2;

void cancel(ScheduledEventPtr& event)
{
    if(event) {
        event->cancel();
        event.reset();
    }
}

} // namespace

Position LocalPlayer::getPosition() const { return m_preWalks.empty() ? Thing::getPosition() : m_preWalks.back(); }

// The later expiration wins, so a short lock never shortens a long one: locked until 1000, a 250
// ms lock at 600 would end at 850 and changes nothing.
void LocalPlayer::lockWalk(uint16_t millis) { m_walkLockExpiration = std::max(m_walkLockExpiration, g_clock.millis() + millis); }

bool LocalPlayer::isWalkLocked() const { return m_walkLockExpiration != 0 && g_clock.millis() < m_walkLockExpiration; }

bool LocalPlayer::canWalk(bool ignoreLock)
{
    if(isDead() || (isWalkLocked() && !ignoreLock))
        return false;
    const uint8_t maxSteps = g_game.getWalkMaxSteps();
    // With 0, a new step waits until the queue is empty or its end equals the server's position.
    if(maxSteps == 0) {
        if(!m_preWalks.empty() && m_preWalks.back() != Thing::getPosition())
            return false;
    } else if(m_preWalks.size() > maxSteps)
        return false;
    if(isWalking()) {
        // An automatic walk may go on during a step, so it skips the time check below; a predicted
        // manual step must finish first.
        if(isAutoWalking())
            return true;
        if(isPreWalking())
            return false;
    }
    return getWalkTicksElapsed() >= getStepDuration();
}

void LocalPlayer::preWalk(Krv::Direction direction)
{
    // Starts from the newest prediction, so steps chain: with the server at x 100 and 101 queued,
    // another step east leads to 102.
    const Position from = getPosition();
    const Position to = direction == Krv::InvalidDirection ? from : translatedToDirection(from, direction);
    // Queued before the walk starts, because checkWalkCollision reads the newest entry and a
    // cancelled step is recognised below by the emptied queue.
    m_preWalks.push_back(to);
    Creature::walk(from, to);
    // A creature on the tile ahead cancels the step as it starts.
    if(m_preWalks.empty())
        return;
    // Calls the base directly: the override returns while predictions are queued.
    Creature::onPositionChange(to, from);
    registerAdjustInvalidPosEvent();
}

void LocalPlayer::registerAdjustInvalidPosEvent()
{
    cancel(m_adjustInvalidPosEvent);
    const int64_t longest = std::max<int64_t>(getStepDuration(), g_game.getPing());
    // Twice the longer of step time and ping, plus a margin, with a cap: a 300 ms step at 100 ms
    // ping gives 1000, a ping of 700 gives 1500 instead of 1800.
    const auto delay = int32_t(std::min(MaxAdjustDelay, 2 * longest + AdjustDelayMargin));
    auto self = selfPlayer();
    m_adjustInvalidPosEvent = g_dispatcher.scheduleEvent(
        [self] {
            self->m_preWalks.clear();
            self->m_adjustInvalidPosEvent.reset();
        },
        delay);
}

void LocalPlayer::cancelAdjustInvalidPosEvent() { cancel(m_adjustInvalidPosEvent); }

void LocalPlayer::walk(const Position& oldPos, const Position& newPos)
{
    m_autoWalkRetries = 0;
    // The server confirmed the oldest prediction. Its step was shown by preWalk already, so it
    // only leaves the queue; any other position discards all predictions and is walked as the
    // server says.
    if(!m_preWalks.empty() && newPos == m_preWalks.front()) {
        m_preWalks.pop_front();
        return;
    }
    cancelAdjustInvalidPosEvent();
    m_preWalks.clear();
    m_serverWalking = true;
    Creature::walk(oldPos, newPos);
}

void LocalPlayer::terminateWalk()
{
    Creature::terminateWalk();
    // Cleared before the event, so a listener already sees the server walk as ended.
    m_serverWalking = false;
    fireEvent("onWalkFinish");
}

void LocalPlayer::cancelWalkEvents()
{
    Creature::cancelWalkEvents();
    cancelAdjustInvalidPosEvent();
    cancel(m_autoWalkContinueEvent);
}

void LocalPlayer::onPositionChange(const Position& newPos, const Position& oldPos)
{
    // Arrival is judged only once no prediction is left, so an automatic walk does not end or
    // search again on an unconfirmed position.
    if(isPreWalking())
        return;
    Creature::onPositionChange(newPos, oldPos);
    if(newPos == m_autoWalkDestination)
        stopAutoWalk();
    else if(isAutoWalking() && newPos == m_lastAutoWalkPosition)
        autoWalk(m_autoWalkDestination);
    m_serverWalking = false;
}

void LocalPlayer::cancelWalk(Krv::Direction direction)
{
    if(isWalking() && isPreWalking())
        stopWalk();
    // The map is shown again without the step's offset at once.
    g_map.notifyCameraMove();
    // Also without a pending check (a step cancelled as it starts): the player shows the server's position.
    cancelAdjustInvalidPosEvent();
    m_preWalks.clear();
    lockWalk(CancelWalkLockMillis);
    // A scheduled retry keeps the refusal quiet: the player neither turns nor fires onCancelWalk.
    if(retryAutoWalk())
        return;
    if(direction != Krv::InvalidDirection)
        setDirection(direction);
    fireEvent("onCancelWalk", direction);
}

void LocalPlayer::checkWalkCollision()
{
    if(m_preWalks.empty())
        return;
    const Position next = m_preWalks.back();
    const TilePtr tile = g_map.getTile(next);
    if(!tile)
        return;
    for(const CreaturePtr& creature : tile->getCreatures()) {
        // Skips the player, creatures whose own position is elsewhere and those that can be walked
        // through.
        if(creature.get() == this || creature->getPosition() != next || creature->isPassable())
            continue;
        cancelWalk(Krv::InvalidDirection);
        // Read after the cancel emptied the queue, so this is the server's position and no longer
        // the blocked tile.
        const Position shown = getPosition();
        if(g_map.isAwareOfPosition(shown))
            g_map.notifyTileUpdate(shown, self(), TileChangeWalker);
        return;
    }
}

bool LocalPlayer::autoWalk(const Position& destination, bool retry)
{
    // The copy is needed: onPositionChange passes m_autoWalkDestination itself by reference, and
    // the next line clears it.
    const Position target = destination;
    m_autoWalkDestination = Position();
    m_lastAutoWalkPosition = Position();
    cancel(m_autoWalkContinueEvent);
    if(!retry)
        m_autoWalkRetries = 0;
    if(target == Thing::getPosition())
        return true;
    m_autoWalkDestination = target;
    auto self = selfPlayer();
    // The search starts at the newest prediction, so the path continues from where the queued
    // steps end.
    g_map.findPathAsync(getPosition(), target, [self](const PathFindResultPtr& result) { self->onAutoWalkResult(*result); });
    if(!retry)
        lockWalk(CancelWalkLockMillis);
    return true;
}

void LocalPlayer::onAutoWalkResult(const PathFindResult& result)
{
    // Drops results that come late: a newer target or stopAutoWalk has changed the destination
    // since the search began.
    if(result.destination != m_autoWalkDestination)
        return;
    if(result.status != Krv::PathFindResultOk) {
        // Each failed search counts as a retry, so a lasting failure is reported after the third.
        if(m_autoWalkRetries >= 1 && m_autoWalkRetries <= MaxAutoWalkRetries) {
            // Counters 1, 2 and 3 wait 300, 400 and 500 ms. At 0, as after a fresh autoWalk, or at
            // 4, the failure is reported at once.
            scheduleAutoWalk(result.destination, m_autoWalkRetries * RetryDelayPerRetry + RetryDelay);
            ++m_autoWalkRetries;
            return;
        }
    } else if(!result.path.empty()) {
        std::vector<Krv::Direction> path = result.path;
        if(path.size() > Game::MaxAutoWalkSteps)
            path.resize(Game::MaxAutoWalkSteps);
        // A path cut short, or ending before unseen ground, is searched on from where it ends.
        Position end = result.start;
        for(const Krv::Direction direction : path)
            end = translatedToDirection(end, direction);
        // Arriving at this end makes onPositionChange search again for the rest of the way.
        if(end != m_autoWalkDestination)
            m_lastAutoWalkPosition = end;
        g_game.autoWalk(path, result.start);
        return;
    }
    m_autoWalkDestination = Position();
    fireEvent("onAutoWalkFail", uint8_t(result.status));
}

void LocalPlayer::scheduleAutoWalk(const Position& destination, int32_t delay)
{
    cancel(m_autoWalkContinueEvent);
    auto self = selfPlayer();
    m_autoWalkContinueEvent = g_dispatcher.scheduleEvent(
        [self, destination] {
            // Released first, since autoWalk cancels whatever event is still stored here.
            self->m_autoWalkContinueEvent.reset();
            self->autoWalk(destination, true);
        },
        delay);
}

bool LocalPlayer::retryAutoWalk()
{
    if(!isAutoWalking())
        return false;
    const Position destination = m_autoWalkDestination;
    g_game.stop();
    // Counters 0 to 3 schedule another search and rise by one; at 4 the walk is given up. A move
    // from the server sets the counter back to 0.
    if(m_autoWalkRetries <= MaxAutoWalkRetries) {
        scheduleAutoWalk(destination, RetryDelay);
        ++m_autoWalkRetries;
        return true;
    }
    m_autoWalkDestination = Position();
    return false;
}

void LocalPlayer::stopAutoWalk()
{
    // An invalid destination also makes the result of a search still running count as outdated.
    m_autoWalkDestination = Position();
    m_lastAutoWalkPosition = Position();
    cancel(m_autoWalkContinueEvent);
}
