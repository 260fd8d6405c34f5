// The player's attack, follow and combat-mode actions, and the server's side of the targets.
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/protocol/protocolgame.h"

namespace {

// Before this protocol version attack and follow messages count up; from it they carry the target.
constexpr uint16_t TargetSequenceVersion = 963;

} // namespace

uint32_t Game::nextSequence(const CreaturePtr& target)
{
    if(m_protocolVersion < TargetSequenceVersion)
        return ++m_sequence;
    if(target)
        m_sequence = target->getId();
    return m_sequence;
}

// Each change event may end the session or start another action: what follows it runs only
// while the game can still act in the same session.
void Game::attack(CreaturePtr creature)
{
    if(!canAct() || (creature && creature->isLocalPlayer()))
        return;
    const uint32_t session = m_sessionSerial;
    // A second attack on the same target ends the attack.
    if(creature && creature == m_attackingCreature)
        creature.reset();
    if(creature && isFollowing()) {
        follow(nullptr);
        if(!canStillAct(session))
            return;
    }
    setAttackingCreature(creature);
    if(!canStillAct(session))
        return;
    m_localPlayer->stopAutoWalk();
    const uint32_t sequence = nextSequence(creature);
    m_protocolGame->sendAttack(creature ? creature->getId() : 0, sequence);
}

void Game::follow(CreaturePtr creature)
{
    if(!canAct() || (creature && creature->isLocalPlayer()))
        return;
    const uint32_t session = m_sessionSerial;
    if(creature && creature == m_followingCreature)
        creature.reset();
    if(creature && isAttacking()) {
        attack(nullptr);
        if(!canStillAct(session))
            return;
    }
    setFollowingCreature(creature);
    if(!canStillAct(session))
        return;
    m_localPlayer->stopAutoWalk();
    const uint32_t sequence = nextSequence(creature);
    m_protocolGame->sendFollow(creature ? creature->getId() : 0, sequence);
}

void Game::cancelAttackAndFollow()
{
    if(!canAct())
        return;
    const uint32_t session = m_sessionSerial;
    if(isFollowing())
        setFollowingCreature(nullptr);
    // A session ended by the first event holds no attack any more.
    if(isAttacking())
        setAttackingCreature(nullptr);
    if(!canStillAct(session))
        return;
    m_localPlayer->stopAutoWalk();
    m_protocolGame->sendCancelAttackAndFollow();
    callGameEvent("onCancelAttackAndFollow");
}

void Game::setAttackingCreature(const CreaturePtr& creature)
{
    if(creature == m_attackingCreature)
        return;
    const CreaturePtr old = m_attackingCreature;
    m_attackingCreature = creature;
    callGameEvent("onAttackingCreatureChange", creature, old);
}

void Game::setFollowingCreature(const CreaturePtr& creature)
{
    if(creature == m_followingCreature)
        return;
    const CreaturePtr old = m_followingCreature;
    m_followingCreature = creature;
    callGameEvent("onFollowingCreatureChange", creature, old);
}

void Game::processAttackCancel(uint32_t sequence)
{
    if(isAttacking() && (sequence == 0 || sequence == m_sequence))
        cancelAttack();
}

void Game::sendFightModes() { m_protocolGame->sendChangeFightModes(m_fightMode, m_chaseMode, m_safeFight, m_pvpMode); }

void Game::setFightMode(uint8_t mode)
{
    if(!canAct() || mode == m_fightMode)
        return;
    m_fightMode = mode;
    sendFightModes();
    callGameEvent("onFightModeChange", mode);
}

void Game::setChaseMode(uint8_t mode)
{
    if(!canAct() || mode == m_chaseMode)
        return;
    m_chaseMode = mode;
    sendFightModes();
    callGameEvent("onChaseModeChange", mode);
}

void Game::setSafeFight(bool on)
{
    if(!canAct() || on == m_safeFight)
        return;
    m_safeFight = on;
    sendFightModes();
    callGameEvent("onSafeFightChange", on);
}

void Game::setPVPMode(uint8_t mode)
{
    if(!canAct() || !getFeature(Krv::GamePVPMode) || mode == m_pvpMode)
        return;
    m_pvpMode = mode;
    sendFightModes();
    callGameEvent("onPVPModeChange", mode);
}
