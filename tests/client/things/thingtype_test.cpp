/*
 * Checks the plain state of a thing type and of the feature set without loading data or drawing.
 * It covers the values before loading, the bit each attribute takes in the flag word, and the
 * limits of feature numbers.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "client/game/gamefeatures.h"
#include "client/things/thingtype.h"

using namespace Krv;

TEST(ThingTypeTest, FreshTypeIsNullWithInitialValues)
{
    const ThingType type;
    EXPECT_TRUE(type.isNull());
    EXPECT_EQ(type.getCategory(), ThingInvalidCategory);
    EXPECT_EQ(type.getSize(), Size(-1, -1));
    EXPECT_EQ(type.getLight().color, 215);
    EXPECT_EQ(type.getLight().intensity, 0);
    EXPECT_FLOAT_EQ(type.getOpacity(), 1.0f);
    // -1 means not yet determined; the draw tests see 0 once a type is known to be translucent.
    EXPECT_EQ(type.getOpaque(), -1);
    EXPECT_EQ(type.getAnimationPhases(), 0);
    EXPECT_EQ(type.getIdleAnimationPhases(), 0);
    EXPECT_EQ(type.getMeanPrice(), 0u);
    EXPECT_FALSE(type.isGround());
    EXPECT_TRUE(type.getSprites().empty());
}

TEST(ThingTypeTest, FlagBitsOfAttributes)
{
    // An attribute without a bit must give 0, not bit 0, which belongs to the ground attribute.
    const struct
    {
        ThingAttr attr;
        int bit; // -1: no bit
    } cases[] = {
        {ThingAttrGround, 0},         {ThingAttrWritable, 8},       {ThingAttrChargeable, 9},
        {ThingAttrWritableOnce, 10},  {ThingAttrNotPathable, 16},   {ThingAttrWearOut, 38},
        {ThingAttrPodium, 42},        {ThingAttrTopEffect, 43},     {ThingAttrDefaultAction, 44},
        {ThingAttrDecoKit, 45},       {ThingAttrFloorChange, 48},   {ThingAttr(38), -1},
        {ThingAttrNoMoveAnimation, -1}, {ThingAttrLast, -1},
    };
    // The 1 is widened to 64 bits before the shift, because bits such as 48 do not fit in an int.
    for(const auto& c : cases)
        EXPECT_EQ(thingAttrToFlag(c.attr), c.bit < 0 ? 0 : uint64_t(1) << c.bit) << int(c.attr);
}

TEST(ThingTypeTest, SetPathableTogglesTheNotPathableBit)
{
    ThingType type;
    type.setPathable(false);
    EXPECT_TRUE(type.isNotPathable());
    EXPECT_TRUE(type.hasAttribute(ThingAttrNotPathable));
    type.setPathable(true);
    EXPECT_FALSE(type.isNotPathable());
}

TEST(GameFeaturesTest, SetAndRefuseOutOfRange)
{
    GameFeatures features;
    EXPECT_FALSE(features.getFeature(GameSpriteAlpha));
    features.enableFeature(GameSpriteAlpha);
    EXPECT_TRUE(features.getFeature(GameSpriteAlpha));
    // 137 is the highest number accepted; 138 below is the first refused.
    features.setFeature(GameFeature(137), true);
    EXPECT_TRUE(features.getFeature(GameFeature(137)));
    features.reset();
    EXPECT_FALSE(features.getFeature(GameSpriteAlpha));
    // Caught by hand because the message is compared too; FAIL() covers the case where nothing is
    // thrown.
    try {
        features.getFeature(GameFeature(138));
        FAIL();
    } catch(const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid bitset position");
    }
    EXPECT_THROW(features.setFeature(LastGameFeature, true), std::out_of_range);
}
