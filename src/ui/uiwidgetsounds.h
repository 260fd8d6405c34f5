#pragma once

#include <functional>

// Widgets play their click and display sounds through the sound effect player that the sound
// manager installs; until one is installed the sounds are silent.
using WidgetSoundPlayer = std::function<void(int soundId)>;
void setWidgetSoundPlayer(WidgetSoundPlayer player);
