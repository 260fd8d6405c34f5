/*
 * Imports two effects, advances them by one simulation step under a hand-set clock, and checks
 * what rendering hands to the draw pool. The expected vertex count is worked out from the live
 * particles, because their positions are not fixed by the descriptor.
 */
#include <gtest/gtest.h>

#include "foundation/dispatch/clock.h"
#include "graphics/image/image.h"
#include "graphics/particles/particlemanager.h"
#include "graphics/support/poolrecorder.h"
#include "graphics/support/resourcedir.h"

namespace {

// The pool drops a rectangle that repeats the one before it exactly.
int distinctRuns(const ParticleEffectPtr& effect)
{
    int runs = 0;
    // Starts as a default rectangle, so the first particle counts as a run unless it equals that.
    Rect last;
    for(const ParticlePtr& particle : effect->getSystems().at(0)->getParticles()) {
        runs += particle->getRect() != last;
        last = particle->getRect();
    }
    return runs;
}

TEST(ParticleRenderTest, EffectsRecordOneRectanglePerParticle)
{
    ResourceDir dir;
    PoolRecorder recorder;
    dir.write("dot.png", Image(Size(2, 2), 4).encodePNG());
    dir.write("fx.zrps", "Particle\n  name: plain\n  duration: 50\n  size: 4 4\n"
                         "Particle\n  name: dotted\n  duration: 50\n  texture: dot\n  composition-mode: multiply\n"
                         "Effect\n  name: plain\n  System\n    Emitter\n      particle-type: plain\n      burst-count: 5\n"
                         "Effect\n  name: dotted\n  System\n    Emitter\n      particle-type: dotted\n      burst-count: 2\n");
    ASSERT_TRUE(g_particles.importParticle("/fx"));
    g_clock.setCachedMicros(1'000'000);
    const ParticleEffectPtr plain = g_particles.createEffect("plain");
    const ParticleEffectPtr dotted = g_particles.createEffect("dotted");
    ASSERT_TRUE(plain && dotted);
    // The 20 ms since creation cover one step of 0.0166 s, enough for a single poll to fire both
    // bursts.
    g_clock.setCachedMicros(1'020'000);
    g_particles.poll();

    const auto filled = recorder.record([&] { plain->render(); });
    ASSERT_EQ(plain->getSystems().at(0)->getParticles().size(), 5u);
    // Six vertices, two triangles, per rectangle: five particles with no equal neighbours give 30.
    EXPECT_EQ(PoolRecorder::vertexCount(filled), distinctRuns(plain) * 6);
    ASSERT_FALSE(filled.empty());
    EXPECT_FALSE(filled.front().state.texture);

    const auto textured = recorder.record([&] { dotted->render(); });
    EXPECT_EQ(PoolRecorder::vertexCount(textured), distinctRuns(dotted) * 6);
    ASSERT_FALSE(textured.empty());
    EXPECT_EQ(textured.front().state.compositionMode, Fw::CompositionMultiply);

    // The manager and the clock are globals, so later tests must not inherit these effects or the
    // pinned time.
    g_particles.terminate();
    g_clock.update();
}

} // namespace
