// A creature's typing flag told to the server.
#include "client/game/creature/creature.h"
#include "client/game/game.h"
#include "client/protocol/protocolgame.h"

void Creature::sendTyping()
{
    if(g_game.canPerformGameAction())
        g_game.getProtocolGame()->sendTyping(m_typing);
}
