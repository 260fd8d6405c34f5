#pragma once

// `g_sounds` and the sound classes: `SoundChannel`, `SoundSource` with `StreamSoundSource` and `CombinedSoundSource`, and
// `SoundEffect`.
void registerSoundLuaFunctions();
