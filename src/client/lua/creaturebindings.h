#pragma once

// Creatures and paperdolls for scripts: the classes Creature (with Player, Npc and Monster) and
// Paperdoll, the singleton g_paperdolls, and the direction helpers.
void registerCreatureLuaInterface();
