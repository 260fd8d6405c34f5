/*
 * Drives the particle manager with a clock set by hand and checks when particles appear, how they
 * move and which descriptors are refused. The fixture writes one shared descriptor and imports it;
 * a test then creates an effect by name, moves the time forward and polls, since the simulation
 * advances inside the poll. Log messages are compared as a count before and after, so earlier
 * output does not matter. The ageing test at the end needs neither manager nor clock and updates
 * single particles directly.
 */
#include <gtest/gtest.h>

#include "foundation/dispatch/clock.h"
#include "graphics/particles/particle.h"
#include "graphics/particles/particlemanager.h"
#include "graphics/support/resourcedir.h"

namespace {

// A particle type "spark" that lives long and does not move, and effects over it.
const char* const Descriptor = R"(Particle
  name: spark
  duration: 100
  velocity: 0
  acceleration: 0
  position-radius: 0

Particle
  name: faller
  duration: 100
  velocity: 0
  acceleration: 0

Particle
  name: multiply
  composition-mode: multiply
  colors: red blue
  colors-stops: 0 1

Effect
  name: steady
  description: one spark a second
  System
    Emitter
      particle-type: spark
      burst-rate: 1
      burst-count: 1

Effect
  name: bursts
  System
    Emitter
      particle-type: spark
      burst-rate: 2
      burst-count: 3
      delay: 1
      duration: 2

Effect
  name: falling
  System
    Emitter
      particle-type: faller
      burst-count: 1
    GravityAffector

Effect
  name: flood
  System
    Emitter
      particle-type: spark
      burst-rate: 100
      burst-count: 1000

Effect
  name: nothing
  System
    Emitter
      particle-type: unknown
)";

// Gives a test the imported descriptor and a clock pinned at second 0. Effects must be created
// before time is moved on, because the expected step and burst times are measured from that point.
class ParticleTest : public ::testing::Test
{
protected:
    // Clock value in microseconds at second 0: setTime(0.0166) gives 10'016'600, and the added 0.5
    // rounds to the nearest microsecond instead of cutting off.
    static constexpr int64_t Start = 10'000'000;

    void SetUp() override
    {
        setTime(0);
        dir.write("p.zrps", Descriptor);
        ASSERT_TRUE(g_particles.importParticle("/p"));
    }
    void TearDown() override
    {
        // Types and effects live in a global manager; without this the next import would meet the
        // names of the previous test.
        g_particles.terminate();
        g_clock.update();
    }

    // Seconds since the start of the test.
    static void setTime(double seconds) { g_clock.setCachedMicros(Start + int64_t(seconds * 1e6 + 0.5)); }

    // Moves the clock one step at a time up to the given time, polling after each.
    static void runUntil(double from, double to)
    {
        // The first pass polls at the starting time itself, which adds no time when the previous
        // call ended there. Consecutive calls can therefore share their boundary.
        for(double t = from; t < to; t += 0.0166) {
            setTime(t);
            g_particles.poll();
        }
        // The loop stops short of the end, so the last, usually shorter, stretch is polled here.
        setTime(to);
        g_particles.poll();
    }

    ResourceDir dir;
};

// Time is consumed in whole steps of 0.0166 s and the rest is kept for the next poll. At 0.05 s
// three steps use 0.0498 s and leave 0.0002 s.
TEST_F(ParticleTest, FixedStepsCarryTheRemainder)
{
    const ParticleEffectPtr effect = g_particles.createEffect("steady");
    ASSERT_TRUE(effect);
    const ParticleSystemPtr system = effect->getSystems().at(0);

    setTime(0.01);
    g_particles.poll();
    EXPECT_TRUE(system->getParticles().empty()) << "less than one step";

    setTime(0.05);
    g_particles.poll();
    ASSERT_EQ(system->getParticles().size(), 1u);
    // Holding the pointer lets the later check read the same particle after another poll.
    const ParticlePtr first = system->getParticles().front();
    EXPECT_NEAR(first->getElapsedTime(), 3 * 0.0166, 1e-5) << "three steps, the first of them firing it";

    // 0.0002 s were carried: 0.0164 s more complete the next step.
    setTime(0.05 + 0.0165);
    // The 0.0165 s since the last poll and the carried 0.0002 s make 0.0167 s, just over one step.
    // Without the carry this poll would do nothing.
    g_particles.poll();
    EXPECT_NEAR(first->getElapsedTime(), 4 * 0.0166, 1e-5);
}

// With a delay of 1 s, a rate of 2 and a duration of 2 s, bursts of three are due at 1, 1.5, 2 and
// 2.5 s. Sparks live 100 s, so none ends during the test and the size is the running total: 3, 6
// and finally 12.
TEST_F(ParticleTest, BurstsFollowRateCountAndDelay)
{
    const ParticleEffectPtr effect = g_particles.createEffect("bursts");
    ASSERT_TRUE(effect);
    const ParticleSystemPtr system = effect->getSystems().at(0);
    runUntil(0, 0.99);
    EXPECT_TRUE(system->getParticles().empty());
    // The windows open shortly before a due time and close more than one step after it, as a burst
    // can fire up to a step late.
    runUntil(0.99, 1.03);
    EXPECT_EQ(system->getParticles().size(), 3u);
    runUntil(1.03, 1.48);
    EXPECT_EQ(system->getParticles().size(), 3u);
    runUntil(1.48, 1.53);
    EXPECT_EQ(system->getParticles().size(), 6u);

    runUntil(1.53, 2.97);
    ASSERT_EQ(system->getEmitters().size(), 1u);
    EXPECT_FALSE(system->getEmitters().front()->hasFinished());
    runUntil(2.97, 3.03);
    // A finished emitter may still be listed or may already have been removed; both are accepted.
    EXPECT_TRUE(system->getEmitters().empty() || system->getEmitters().front()->hasFinished())
        << "duration 2 after a delay of 1 ends at 3 s";
    EXPECT_EQ(system->getParticles().size(), 12u);
}

// At 100 bursts of 1000 a second the bound of 20000 is reached after about 0.2 s. The second run
// stays at the bound for another half second, which shows that the message is not repeated.
TEST_F(ParticleTest, ASystemHoldsABoundedNumberOfParticles)
{
    // 100,000 particles a second that live 100 s: the system stops at its bound and says so once.
    const char* const full = "A particle system holds 20000 particles: its emitters make no more until some end";
    // Counted before the effect exists, so that the difference covers this system alone.
    const int before = countLogged(full);
    const ParticleEffectPtr effect = g_particles.createEffect("flood");
    ASSERT_TRUE(effect);
    const ParticleSystemPtr system = effect->getSystems().at(0);
    runUntil(0, 0.5);
    EXPECT_EQ(system->getParticles().size(), ParticleSystem::MaxParticles);
    runUntil(0.5, 1);
    EXPECT_EQ(system->getParticles().size(), ParticleSystem::MaxParticles);
    EXPECT_EQ(countLogged(full), before + 1);
    EXPECT_FALSE(system->getEmitters().empty()) << "the emitter itself goes on";
}

// Positions grow downwards while velocities count upwards, so a falling particle has a rising y
// and a negative vertical velocity.
TEST_F(ParticleTest, GravityPullsParticlesDownTheScreen)
{
    const ParticleEffectPtr effect = g_particles.createEffect("falling");
    ASSERT_TRUE(effect);
    // One step is enough to fire the single particle; its height then serves as the reference for
    // the rest of the second.
    runUntil(0, 0.02);
    const ParticlePtr particle = effect->getSystems().at(0)->getParticles().front();
    const float startY = particle->getPosition().y;
    runUntil(0.02, 1.0);
    EXPECT_GT(particle->getPosition().y, startY + 2.0f);
    EXPECT_LT(particle->getVelocity().y, 0.0f) << "velocities point up";
}

TEST_F(ParticleTest, EffectsAndTypesAreLookedUpByName)
{
    const auto& types = g_particles.getEffectsTypes();
    ASSERT_TRUE(types.contains("steady"));
    EXPECT_EQ(types.at("steady")->getDescription(), "one spark a second");
    EXPECT_EQ(g_particles.getParticleType("multiply")->compositionMode, 1);

    const int unknown = countLogged("Failed to create effect 'missing': effect type not found");
    EXPECT_FALSE(g_particles.createEffect("missing"));
    EXPECT_EQ(countLogged("Failed to create effect 'missing': effect type not found"), unknown + 1);
    // The import in SetUp accepted this effect, so the particle type is resolved on creation and
    // not while the descriptor is read.
    EXPECT_FALSE(g_particles.createEffect("nothing")) << "an emitter needs a known particle type";

    const ParticleEffectPtr effect = g_particles.createEffect("steady");
    EXPECT_TRUE(g_particles.removeEffect(effect));
    // The first call took the effect out, so a second removal finds nothing and reports false.
    EXPECT_FALSE(g_particles.removeEffect(effect));
}

// A descriptor may be refused on import or on creating its effect, and either is accepted. The
// message must be logged exactly once, which also pins down the reason for the refusal.
TEST_F(ParticleTest, BadDescriptorsAreRefused)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"two colours and one stop", "Particle\n  name: x\n  colors: red blue\n  colors-stops: 0\n",
         "particle colors must be equal to colorstops-1"},
        {"equal stops", "Particle\n  name: x\n  colors: red blue\n  colors-stops: 0.5 0.5\n", "must increase"},
        {"falling stops", "Particle\n  name: x\n  colors: red blue\n  colors-stops: 0.5 0.2\n", "must increase"},
        {"one size multiplier", "Particle\n  name: x\n  random-size-multiplier: 2\n", "expected two numbers"},
        {"three size multipliers", "Particle\n  name: x\n  random-size-multiplier: 1 2 3\n", "expected two numbers"},
        {"a colour that does not parse", "Particle\n  name: x\n  colors: nocolour\n", "failed to cast"},
        {"a burst count beyond the cap",
         "Particle\n  name: y\nEffect\n  name: e\n  System\n    Emitter\n      particle-type: y\n      burst-count: 100000000\n",
         "burst-count must lie within"},
        {"a burst rate beyond the cap",
         "Particle\n  name: y\nEffect\n  name: e\n  System\n    Emitter\n      particle-type: y\n      burst-rate: 101\n",
         "burst-rate must lie within 0..100"},
        {"a burst count that is not an integer",
         "Particle\n  name: y\nEffect\n  name: e\n  System\n    Emitter\n      particle-type: y\n      burst-count: 1.5\n",
         "failed to cast"},
    };
    for(const Case& c : cases) {
        dir.write("bad.zrps", c.text);
        // Taken anew for each case, because several cases share a message.
        const int before = countLogged(c.message);
        const bool imported = g_particles.importParticle("/bad");
        // Creation is tried after a successful import. For the texts that define no effect "e" it
        // fails regardless, so there the log count is what proves the refusal.
        const bool created = imported && g_particles.createEffect("e");
        EXPECT_FALSE(imported && created) << c.name;
        EXPECT_EQ(countLogged(c.message), before + 1) << c.name;
    }
}

// Builds a particle without velocity or acceleration. It stays centred on (50, 50), so colour and
// rectangle depend on age alone.
Particle makeParticle(std::vector<Color> colors, std::vector<float> stops, const Size& start, const Size& end,
                      float duration)
{
    return Particle(PointF(50, 50), start, end, PointF(0, 0), PointF(0, 0), duration, -1, std::move(colors),
                    std::move(stops), 0, nullptr, nullptr);
}

// An update works from the age reached so far and adds its own time afterwards, so results lag one
// call behind. The second update of 0.25 s shows the colour for age 0.25, a quarter of the way
// from red to blue.
TEST(ParticleAgeingTest, ColoursFadeAndSizesShrinkLinearly)
{
    // Over two seconds with the stops 0 and 0.5: blue is reached after one second.
    Particle fade = makeParticle({Color::red, Color::blue}, {0, 0.5f}, Size(8, 8), Size(8, 8), 2);
    fade.update(0.25);
    EXPECT_EQ(fade.getColor(), Color::red);
    fade.update(0.25);
    EXPECT_EQ(fade.getColor(), Color(0.75f, 0.0f, 0.25f, 1.0f));
    fade.update(0.25);
    EXPECT_EQ(fade.getColor(), Color(0.5f, 0.0f, 0.5f, 1.0f));
    fade.update(0.25);
    EXPECT_EQ(fade.getColor(), Color(0.25f, 0.0f, 0.75f, 1.0f));
    fade.update(0.25);
    EXPECT_EQ(fade.getColor(), Color(0.25f, 0.0f, 0.75f, 1.0f)) << "at the last stop the first colour is dropped";
    fade.update(0.25);
    EXPECT_EQ(fade.getColor(), Color::blue);

    // Three stops: each pair is blended in turn, and the step that passes a stop keeps the colour.
    const Color red(1.0f, 0.0f, 0.0f), green(0.0f, 1.0f, 0.0f), blue(0.0f, 0.0f, 1.0f);
    // Over two seconds the stops fall at 0, 0.5 and 1 s. The third and fifth updates meet ages 0.5
    // and 1 exactly and repeat the previous colour.
    Particle stages = makeParticle({red, green, blue}, {0, 0.25f, 0.5f}, Size(8, 8), Size(8, 8), 2);
    const Color expected[] = {red,  Color(0.5f, 0.5f, 0.0f), Color(0.5f, 0.5f, 0.0f), Color(0.0f, 0.5f, 0.5f),
                              Color(0.0f, 0.5f, 0.5f), blue, blue};
    for(std::size_t i = 0; i < std::size(expected); ++i) {
        stages.update(0.25);
        EXPECT_EQ(stages.getColor(), expected[i]) << "update " << i;
    }

    Particle shrink = makeParticle({Color::white}, {0}, Size(32, 32), Size(0, 0), 3);
    for(int i = 0; i < 2; ++i)
        shrink.update(0.5);
    shrink.update(0.5); // sized at one second of age
    EXPECT_EQ(shrink.getSize(), Size(22, 22)) << "-32 / 3 truncates to -10 per second";
    // The rectangle is centred on the position: half of 22 is 11, which puts its corner at 39.
    EXPECT_EQ(shrink.getRect(), Rect(50 - 11, 50 - 11, 22, 22));

    // The end is noticed one update late for the same reason: the first call sees age 0, the
    // second sees 0.5, the full duration.
    Particle brief = makeParticle({Color::white}, {0}, Size(4, 4), Size(4, 4), 0.5f);
    brief.update(0.5);
    EXPECT_FALSE(brief.hasFinished());
    brief.update(0.5);
    EXPECT_TRUE(brief.hasFinished());
}

} // namespace
