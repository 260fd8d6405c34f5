#include <gtest/gtest.h>

#include "foundation/dispatch/clock.h"
#include "foundation/zrml/zrmlexception.h"
#include "graphics/particles/particlemanager.h"
#include "graphics/support/poolrecorder.h"
#include "graphics/support/resourcedir.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "ui/support/showwidget.h"
#include "ui/support/stylenode.h"
#include "ui/support/uitest.h"
#include "ui/support/widgetpicturetest.h"
#include "ui/uimanager.h"
#include "ui/widgets/uiparticles.h"

namespace {

// A UI with a particle descriptor of one endless emitter loaded.
class ParticlesTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        m_dir.write("fx.zrps", "Particle\n  name: dot\n  duration: 50\n  size: 4 4\n"
                               "Effect\n  name: spray\n  System\n    Emitter\n      particle-type: dot\n"
                               "      burst-rate: 100\n      burst-count: 2\n");
        ASSERT_TRUE(g_particles.importParticle("/fx"));
    }
    void TearDown() override
    {
        g_particles.terminate();
        UITest::TearDown();
    }

    ResourceDir m_dir;
};

TEST_F(ParticlesTest, TheOriginIsTheCentreOrTheReferenceFraction)
{
    const auto widget = std::make_shared<UIParticles>();
    widget->setRect(Rect(100, 50, 40, 20));
    EXPECT_EQ(widget->getEffectsOrigin(), PointF(119, 59)); // (100 + 139) / 2, (50 + 69) / 2
    widget->setReferencePos(PointF(0, 1));
    EXPECT_EQ(widget->getEffectsOrigin(), PointF(100, 70)); // one pixel below the bottom-left corner
    widget->setReferencePos(PointF(0.5f, -1));
    EXPECT_EQ(widget->getEffectsOrigin(), PointF(120, 30));
}

TEST_F(ParticlesTest, StyleEffectsAddUpAndSetEffectLeavesOne)
{
    const auto widget = std::make_shared<UIParticles>();
    widget->onStyleApply("Particles", styleNode({{"effect", "spray"}, {"effect", "spray"}, {"reference-pos", "0.25 0.75"}}));
    EXPECT_EQ(widget->getEffects().size(), 2u);
    EXPECT_EQ(widget->getReferencePos(), PointF(0.25f, 0.75f));
    EXPECT_EQ(g_particles.getEffects().size(), 2u);

    widget->setEffect("spray");
    EXPECT_EQ(widget->getEffects().size(), 1u);
    EXPECT_EQ(g_particles.getEffects().size(), 1u);

    widget->setEffect("unknown");
    EXPECT_TRUE(widget->getEffects().empty());
    EXPECT_TRUE(g_particles.getEffects().empty());

    for(const char* bad : {"1", "1 2 3", "a b", ""}) {
        EXPECT_THROW(widget->onStyleApply("Particles", styleNode({{"effect", "spray"}, {"reference-pos", bad}})), ZRMLException) << bad;
        EXPECT_EQ(widget->getReferencePos(), PointF(0.25f, 0.75f)) << bad;
    }
    EXPECT_EQ(widget->getEffects().size(), 4u); // the keys before the bad one were applied
}

// An effect whose emitter asks for more than the bounds is refused where scripts reach it: the
// widget adds nothing and the error names the bound.
TEST_F(ParticlesTest, AnEffectPastTheBurstBoundsAddsNothing)
{
    m_dir.write("flood.zrps", "Particle\n  name: grain\n  duration: 50\n"
                            "Effect\n  name: flood\n  System\n    Emitter\n      particle-type: grain\n"
                            "      burst-rate: 101\n"
                            "Effect\n  name: crowd\n  System\n    Emitter\n      particle-type: grain\n"
                            "      burst-count: 1001\n");
    ASSERT_TRUE(g_particles.importParticle("/flood"));
    const struct
    {
        const char* call;
        const char* error;
    } cases[] = {
        {"p:addEffect('flood')", "Failed to create effect 'flood': "},
        {"p:setEffect('crowd')", "Failed to create effect 'crowd': "},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const int before = logged(c.error);
        run(std::string("p = UIParticles.create() ") + c.call);
        const auto widget = std::dynamic_pointer_cast<UIParticles>(this->widget("p"));
        ASSERT_TRUE(widget);
        EXPECT_TRUE(widget->getEffects().empty());
        EXPECT_EQ(logged(c.error), before + 1);
        run("p:destroy() p = nil");
    }
    EXPECT_EQ(logged("burst-rate must lie within 0..100"), 1);
    EXPECT_EQ(logged("burst-count must lie within 0..1000"), 1);
    EXPECT_TRUE(g_particles.getEffects().empty());
}

TEST_F(ParticlesTest, DestroyingTheWidgetStopsItsEffectsInTheManager)
{
    run("p = UIParticles.create() p:addEffect('spray') p:addEffect('spray') g_ui.getRootWidget():addChild(p)");
    const auto widget = std::dynamic_pointer_cast<UIParticles>(this->widget("p"));
    ASSERT_TRUE(widget);
    EXPECT_EQ(g_particles.getEffects().size(), 2u);
    run("p:destroy() p = nil");
    EXPECT_TRUE(widget->getEffects().empty());
    EXPECT_TRUE(g_particles.getEffects().empty());

    run("q = UIParticles.create() q:setEffect('spray') g_ui.getRootWidget():addChild(q)");
    g_ui.getRootWidget()->destroyChildren(); // children destroyed with their parent let go too
    EXPECT_TRUE(g_particles.getEffects().empty());
    run("q = nil");
}

TEST_F(ParticlesTest, EffectsDrawClippedToThePaddingRectAroundTheOrigin)
{
    PoolRecorder recorder;
    const auto widget = std::make_shared<UIParticles>();
    widget->setRect(Rect(100, 50, 40, 20));
    widget->setPadding(2);
    g_clock.setCachedMicros(1'000'000);
    widget->addEffect("spray");
    g_clock.setCachedMicros(1'020'000);
    g_particles.poll();

    const auto objects = recorder.record([&] { widget->draw(widget->getRect(), DrawPoolType::FOREGROUND); });
    ASSERT_FALSE(objects.empty());
    for(const DrawObject& object : objects) {
        EXPECT_EQ(object.state.clipRect, widget->getPaddingRect());
        EXPECT_NE(object.state.transform, Matrix3()); // moved to the origin
    }
    EXPECT_TRUE(recorder.record([&] { widget->draw(widget->getRect(), DrawPoolType::MAP); }).empty());
    widget->destroy();
    g_clock.update();
}

// The same widgets recorded and replayed on the screen.
class ParticlesPictureTest : public WidgetPictureFixture
{
protected:
    void SetUp() override
    {
        WidgetPictureFixture::SetUp();
        if(IsSkipped())
            return;
        registerUIParticlesLuaFunctions();
        // Red 4 x 4 dots that stay where they are born: at the effect's origin.
        m_dir.write("still.zrps", "Particle\n  name: still-dot\n  duration: 50\n  size: 4 4\n  colors: red\n"
                                  "  position-radius: 0\n  velocity: 0\n  acceleration: 0\n"
                                  "Effect\n  name: still\n  System\n    Emitter\n      particle-type: still-dot\n"
                                  "      burst-rate: 100\n      burst-count: 2\n");
        ASSERT_TRUE(g_particles.importParticle("/still"));
    }
    void TearDown() override
    {
        g_particles.terminate();
        WidgetPictureFixture::TearDown();
    }
};

// The widget is drawn first, then its effects: a background does not hide them.
TEST_F(ParticlesPictureTest, EffectsAreDrawnOverTheWidgetsOwnBackground)
{
    const gltest::Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    struct Case
    {
        const char* name;
        PointF referencePos;
        Rect dots; // where the dots lie: 4 x 4 around the origin
    };
    const Case cases[] = {
        {"the centre", PointF(-1, -1), Rect(117, 57, 4, 4)},        // origin (119, 59)
        {"the top-left corner", PointF(0, 0), Rect(100, 50, 2, 2)}, // origin (100, 50): clipped to the rect
    };
    int64_t now = 1'000'000;
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto widget = std::make_shared<UIParticles>();
        m_root = widget;
        widget->setRect(Rect(100, 50, 40, 20));
        widget->setBackgroundColor(Color(0, 0, 255));
        widget->setReferencePos(c.referencePos);
        g_clock.setCachedMicros(now);
        widget->addEffect("still");
        g_clock.setCachedMicros(now + 20'000);
        g_particles.poll();
        now += 1'000'000;

        showWidget(widget);
        EXPECT_EQ(countColor(c.dots, red), std::make_pair(c.dots.width() * c.dots.height(), 0));
        EXPECT_EQ(countColor(widget->getRect(), blue), std::make_pair(40 * 20 - c.dots.width() * c.dots.height(), 0));
        widget->destroy();
        m_root = nullptr;
    }
    g_clock.update();
}

} // namespace
