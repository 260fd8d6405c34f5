#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "client/game/game.h"
#include "client/map/mapfixture.h"
#include "client/schemas/sounds.pb.h"
#include "client/sound/gamesounds.h"
#include "foundation/dispatch/clock.h"
#include "foundation/zrml/configmanager.h"
#include "sound/soundmanager.h"
#include "sound/soundsource.h"
#include "sound/support/oggencoder.h"
#include "support/logsince.h"

namespace soundtest {

namespace proto = korvo::protobuf::sounds;

// Generated thing types and the map, the sound manager on OpenAL's null device with the game's
// sounds hooked in, a listener the test places, an empty settings file and the clock in the
// test's hands. Audio files need not exist: a started source waits for its file until a poll.
class GameSoundsTest : public maptest::MapTest
{
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        setenv("ALSOFT_DRIVERS", "null", 0);
        g_configs.init();
        g_gameConfig.setLastSupportedVersion(1600);
        g_game.setProtocolVersion(0);
        g_sounds.init();
        ASSERT_TRUE(g_sounds.hasDeviceAndContext());
        g_sounds.setAudioEnabled(true);
        g_gameSounds.setListener([this] { return listener; });
        g_gameSounds.init();
        setClock(0);
        log.mark();
    }
    void TearDown() override
    {
        if(g_sounds.isDebugMode())
            g_sounds.toggleDebugMode();
        g_gameSounds.terminate();
        g_sounds.terminate();
        g_configs.terminate();
        MapTest::TearDown();
    }

    // The catalogue "catalog-sound.json" naming one sounds file with this content.
    void writeCatalogue(const proto::Sounds& sounds, const std::string& file = "sounds.dat")
    {
        write("catalog-sound.json", R"([{"type": "sounds", "file": ")" + file + R"("}])");
        write(file, sounds.SerializeAsString());
    }
    // A tone of two seconds: long enough to be playing still when the test looks.
    void writeTone(const std::string& name) const
    {
        constexpr int Rate = 22050;
        write(name, encodeOggVorbis(sineTone(2 * Rate, 1, Rate, 441.0), 1, Rate));
    }
    static void addSound(proto::Sounds& sounds, uint32_t id, const std::string& file)
    {
        proto::Sound* sound = sounds.add_sound();
        sound->set_id(id);
        sound->set_filename(file);
    }
    static proto::NumericSoundEffect* addEffect(proto::Sounds& sounds, uint32_t id, proto::ENumericSoundType type,
                                                uint32_t simpleSound)
    {
        proto::NumericSoundEffect* effect = sounds.add_numeric_sound_effect();
        effect->set_id(id);
        effect->set_numeric_sound_type(type);
        if(simpleSound != 0)
            effect->mutable_simple_sound_effect()->set_sound_id(simpleSound);
        return effect;
    }

    // Milliseconds since the test's start; the manager's poll remembers its last time for the
    // life of the process, so the clock only moves forward, from test to test as well.
    void setClock(int64_t millis)
    {
        if(millis == 0)
            s_base = s_now + 1'000'000;
        s_now = s_base + millis;
        g_clock.setCachedMicros(s_now * 1000);
    }
    int64_t clock() const { return s_now - s_base; }
    // One effective poll of the manager.
    void poll()
    {
        setClock(clock() + SoundManager::PollIntervalMillis);
        g_sounds.poll();
    }
    // The started sources playing the file, newest last.
    static std::vector<SoundSourcePtr> sourcesOf(const std::string& path)
    {
        std::vector<SoundSourcePtr> found;
        for(const SoundSourcePtr& source : g_sounds.getSources())
            if(source->getName() == path && source->isPlaying())
                found.push_back(source);
        return found;
    }

    Position listener{100, 100, 7};
    LogSince log;
    static inline int64_t s_now{1'000'000};
    static inline int64_t s_base{0};
};

} // namespace soundtest
