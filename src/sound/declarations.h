/*
 * Declares the sound classes by name only and gives each a shared pointer alias, so headers can
 * mention them without their definitions; code that uses their members needs the full class.
 */
#pragma once

#include <memory>

// Shared-reference names of the sound classes.
class SoundFile;
class SoundBuffer;
class SoundSource;
class StreamSoundSource;
class CombinedSoundSource;
class SoundEffect;
class SoundChannel;

using SoundFilePtr = std::shared_ptr<SoundFile>;
using SoundBufferPtr = std::shared_ptr<SoundBuffer>;
using SoundSourcePtr = std::shared_ptr<SoundSource>;
using StreamSoundSourcePtr = std::shared_ptr<StreamSoundSource>;
using CombinedSoundSourcePtr = std::shared_ptr<CombinedSoundSource>;
using SoundEffectPtr = std::shared_ptr<SoundEffect>;
using SoundChannelPtr = std::shared_ptr<SoundChannel>;
