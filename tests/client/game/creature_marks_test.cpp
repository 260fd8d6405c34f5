/*
 * Checks the temporary and decorative state of a creature: coloured squares, jumps, shield
 * blinking, icons, mounts and attached effects. Time passes only through advance, so each test can
 * look at a creature just before and just after a change is due. Tests of Lua events call
 * recordEvents first and then compare the collected text, so anything done earlier is left out of
 * it.
 */
#include <gtest/gtest.h>

#include "client/game/attachedeffect.h"
#include "support/creaturetest.h"

using namespace creaturetest;

namespace {

class CreatureMarksTest : public CreatureTest
{};

} // namespace

TEST_F(CreatureMarksTest, ATimedSquareShowsItsPaletteColourForItsDuration)
{
    auto c = creature(7);
    // Index 0 is raised to 1, while 216 is past the palette and gives the transparent colour. The
    // second call replaces the colour of the first, and the square then lasts 1000 ms: still there
    // at 999, gone at 1000.
    c->addTimedSquare(0);
    EXPECT_TRUE(c->isTimedSquareVisible());
    EXPECT_EQ(c->getTimedSquareColor(), Color(0, 0, 51)) << "index 0 shows index 1";
    c->addTimedSquare(216);
    EXPECT_EQ(c->getTimedSquareColor(), Color::alpha);
    advance(999);
    EXPECT_TRUE(c->isTimedSquareVisible());
    advance(1);
    EXPECT_FALSE(c->isTimedSquareVisible());

    c->showStaticSquare(Color::red);
    EXPECT_TRUE(c->isStaticSquareVisible());
    EXPECT_EQ(c->getStaticSquareColor(), Color::red);
    c->hideStaticSquare();
    EXPECT_FALSE(c->isStaticSquareVisible());
}

TEST_F(CreatureMarksTest, AJumpRisesToItsHeightHalfWayAndLandsAtItsEnd)
{
    auto c = creature(7);
    c->jump(10, 400);
    EXPECT_EQ(c->getJumpOffset(), PointF(0, 0));
    for(int t = 0; t < 200; ++t)
        advance(1);
    // The height follows a parabola with its top at half the duration, here 10 pixels at 200 of
    // 400 ms.
    EXPECT_FLOAT_EQ(c->getJumpOffset().y, 10.0f);
    c->jump(50, 1000);
    advance(100);
    // At 300 ms the first jump is half way down in time: 10 * (1 - 0.5 * 0.5) = 7.5. Had the
    // second jump taken over, the creature would be at about 18 after 100 of its 1000 ms.
    EXPECT_NEAR(c->getJumpOffset().y, 7.5f, 0.5f) << "a second jump while jumping is ignored";
    for(int t = 0; t < 100; ++t)
        advance(1);
    EXPECT_EQ(c->getJumpOffset(), PointF(0, 0));
}

TEST_F(CreatureMarksTest, AJumpWithoutHeightOrTimeEndsAtOnce)
{
    auto c = creature(7);
    // No height, no duration and a negative duration must each leave the creature on the ground,
    // both at once and after the time a jump would have taken.
    for(const auto& [height, duration] : {std::pair{0, 400}, std::pair{10, 0}, std::pair{10, -5}}) {
        c->jump(height, duration);
        EXPECT_EQ(c->getJumpOffset(), PointF(0, 0)) << height << " " << duration;
    }
    advance(1000);
    EXPECT_EQ(c->getJumpOffset(), PointF(0, 0));
}

TEST_F(CreatureMarksTest, ABlinkingShieldStartsOneChainAndStopsBlinkingWithoutAShield)
{
    auto c = creature(7);
    c->setShield(2);
    c->setShieldTexture("/missing", true);
    // Asking again for a blinking shield must not start a second timer. With one timer the shield
    // toggles once every 500 ms: hidden at 500, shown at 1000.
    c->setShieldTexture("/missing", true);
    EXPECT_TRUE(c->isShowingShield());
    advance(500);
    EXPECT_FALSE(c->isShowingShield()) << "two chains would have turned it back";
    advance(500);
    EXPECT_TRUE(c->isShowingShield());
    c->setShieldTexture("/missing", false);
    // Covers the toggle that was still due when blinking was turned off; it must not hide the
    // shield.
    advance(500);
    EXPECT_TRUE(c->isShowingShield());
    advance(1000);
    EXPECT_TRUE(c->isShowingShield());
}

TEST_F(CreatureMarksTest, IconsFireOneEventPerEntryInTheirOrder)
{
    auto c = creature(7);
    EXPECT_EQ(evalLua<int>("return #Creature.create():getIcons()"), 0);
    recordEvents(c, "'onIconsChange'");
    // The 600 does not fit in a byte, so this also shows that the third value is kept and passed
    // to Lua without being cut.
    c->setIcons({{1, 2, 3}, {4, 5, 600}});
    EXPECT_EQ(events(), "onIconsChange 1 2 3;onIconsChange 4 5 600;");
    EXPECT_EQ(evalLua<int>("return subject:getIcons()[2][3]"), 600);
}

TEST_F(CreatureMarksTest, WalkBlockingAndTransformingEffectsAreCountedAndUndone)
{
    auto c = creature(7);
    const auto blocker = std::make_shared<AttachedEffect>();
    blocker->setDisableWalkAnimation(true);
    blocker->setDirTexture(Krv::North, "/no/such/image.png", 32, 32);
    // Set to true beforehand, so that the false expected after attaching must come from the
    // creature, which has no mount.
    blocker->setOwnerMounted(true);
    c->setDirection(Krv::NorthEast);
    c->onAttachEffect(blocker);
    c->onAttachEffect(blocker);
    EXPECT_TRUE(c->isDisabledWalkAnimation());
    EXPECT_EQ(blocker->getDirection(), Krv::East) << "turned to the drawn direction";
    EXPECT_FALSE(blocker->isOwnerMounted());
    c->onDetachEffect(blocker);
    c->onDetachEffect(blocker);
    // One detach more than there were attaches. The count must stop at 0: at -1, the
    // setDisableWalkAnimation(true) below would only bring it back to 0 and the animation would
    // not be disabled.
    c->onDetachEffect(blocker);
    EXPECT_FALSE(c->isDisabledWalkAnimation());
    c->setDisableWalkAnimation(true);
    EXPECT_TRUE(c->isDisabledWalkAnimation());

    recordEvents(c, "'onOutfitChange'");
    const auto transform = std::make_shared<AttachedEffect>();
    transform->setTransform(true);
    transform->setThing(AnimatedLook, Krv::ThingCategoryCreature);
    c->onAttachEffectDeferred(transform);
    EXPECT_EQ(c->getOutfit().getId(), AnimatedLook);
    EXPECT_TRUE(c->getOutfit().isTemporary());
    // The outfit worn now is the lent one. Saving it would overwrite StillLook, and detaching
    // could no longer bring back the creature's own look. The second attach also fires no event,
    // as the text below shows.
    c->onAttachEffectDeferred(transform);
    EXPECT_EQ(transform->getSavedOutfit().getId(), StillLook) << "a lent look is not saved over the own one";
    c->onDetachEffect(transform);
    EXPECT_EQ(c->getOutfit().getId(), StillLook);
    EXPECT_FALSE(c->getOutfit().isTemporary());
    EXPECT_EQ(events(), "onOutfitChange type2 type1;onOutfitChange type1 type2;");
}

// A walking creature shows its walk phase unless an attached effect makes it bounce: then it
// stands still, also while the effect's wave is at 0; its own bounce leaves its steps alone.
TEST_F(CreatureMarksTest, OnlyAnEffectThatMakesTheCreatureBounceStopsItsWalkAnimation)
{
    const struct
    {
        // Names the row in failure messages.
        const char* way;
        bool ownBounce;
        bool flyingEffect;
        bool stillEffect; // an effect that does not make it bounce
        // Whether the drawn phase is expected to be 0 although the walk phase is not.
        bool stands;
    } cases[] = {
        {"nothing", false, false, false, false},
        {"its own bounce", true, false, false, false},
        {"an effect that does not bounce it", false, false, true, false},
        {"an effect at the foot of its wave", false, true, false, true},
        {"its own bounce and a bouncing effect", true, true, false, true},
    };
    for(const auto& row : cases) {
        auto c = creature(7, AnimatedLook);
        place(c, Position(100, 100, 7));
        if(row.ownBounce)
            c->setBounce(0, 10, 700); // 8 pixels up after 200 ms
        if(row.stillEffect)
            c->attachEffect(std::make_shared<AttachedEffect>());
        if(row.flyingEffect) {
            const auto fly = std::make_shared<AttachedEffect>();
            // one unit every 655 ms: the wave stays at 0 for the whole test
            fly->setOwnerFly(0, 10, 65535);
            c->attachEffect(fly);
        }
        c->setStaticWalking(400);
        advance(200);
        // Must be nonzero, or standing and walking would give the same phase and the next check
        // would prove nothing.
        ASSERT_NE(c->getWalkAnimationPhase(), 0) << row.way;
        EXPECT_EQ(c->getCurrentAnimationPhase(), row.stands ? 0 : c->getWalkAnimationPhase()) << row.way;
        c->setStaticWalking(0);
        // The creature leaves both its tile and the map's list of ids, and advance(0) runs the
        // work still queued, so that the next row can use id 7 again.
        g_map.removeThing(c);
        g_map.removeCreatureById(7);
        advance(0);
    }
}

TEST_F(CreatureMarksTest, ANamedMountShaderThatDoesNotExistGivesNone)
{
    auto c = creature(7);
    c->setMountShader("no such shader");
    EXPECT_EQ(c->getMountShaderId(), 0);
}

TEST_F(CreatureMarksTest, AttachedEffectsTurnWithTheCreatureAndLearnWhetherItRides)
{
    auto c = creature(7);
    const auto effect = std::make_shared<AttachedEffect>();
    effect->setDirTexture(Krv::North, "/no/such/image.png", 32, 32);
    c->attachEffect(effect);
    // A diagonal direction is passed on as the sideways one the creature is drawn in, so SouthWest
    // reaches the effect as West.
    c->setDirection(Krv::SouthWest);
    EXPECT_EQ(effect->getDirection(), Krv::West) << "the drawn direction";

    // The effect is attached before the mount changes, so each setOutfit has to tell effects
    // already attached, both when a mount appears and when its id returns to 0.
    Outfit mounted = c->getOutfit();
    mounted.setMount(AnimatedLook);
    c->setOutfit(mounted, false);
    EXPECT_TRUE(effect->isOwnerMounted());
    mounted.setMount(0);
    c->setOutfit(mounted, false);
    EXPECT_FALSE(effect->isOwnerMounted());
}
