#pragma once

// Registers g_game's actions of the feature windows: the store, the market, prey, imbuements, the
// forge, the task board, the bestiary and bosstiary, highscores, blessings, rewards, house
// auctions, the skill wheel, weapon proficiency and offline training.
void registerFeatureActionLuaInterface();
