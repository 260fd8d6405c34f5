#pragma once

// The sound classes: `SoundSource` with `StreamSoundSource` and `CombinedSoundSource`, and
// `SoundEffect`.
void registerSoundLuaFunctions();
