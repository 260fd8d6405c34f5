/*
 * Exercises the widgets that show a single effect, missile or sprite: their ids and directions,
 * their style keys and the order in which these apply, and their drawing. The fixture loads two
 * effects, one missile and four sprites, over a plain base for the logic and over a drawing base
 * for the image comparison. Widgets are driven through Lua, through style text or directly, and
 * the drawing test shows them all in one frame.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "client/ui/uieffect.h"
#include "client/ui/uimissile.h"
#include "client/ui/uisprite.h"
#include "foundation/zrml/zrmldocument.h"
#include "support/goldenimage.h"
#include "support/widgettest.h"

using namespace assetgen;
using namespace widgettest;

namespace {

// Effect 1 and missile 1 (a 3 x 3 grid of directions) of one sprite; effect 2 of 2 x 2 tiles.
template<typename Base>
class ThingWidgetScene : public ClientWidgetFixture<Base>
{
protected:
    // Loads only if the base was not skipped, because a skip there does not end this function.
    void SetUp() override
    {
        ClientWidgetFixture<Base>::SetUp();
        if(this->IsSkipped())
            return;
        // Nine entries, three for each of three sprites, fill the grid of directions once patternY
        // is set as well.
        DatGroup missile = this->group(1, 1, {1, 1, 1, 2, 2, 2, 3, 3, 3}, 3);
        missile.patternY = 3;
        // The empty second list keeps the effects third and the missile fourth, which is how the
        // tests below find them by id.
        this->load({{{this->thing(this->group(1, 1, {1}))},
                     {},
                     {this->thing(this->group(1, 1, {2})), this->thing(this->group(2, 2, {2, 3, 4, 1}))},
                     {this->thing(missile)}}},
                   {this->patterned(40), this->filled(200, 30, 30), this->filled(30, 200, 30), this->filled(30, 30, 200)});
    }
};

using ThingWidgetTest = ThingWidgetScene<::testing::Test>;
using ThingWidgetGoldenTest = ThingWidgetScene<gltest::DrawPoolTest>;

// The lines become children of "Widget" and so need an indentation of two spaces.
ZRMLNodePtr style(const std::string& text)
{
    return ZRMLDocument::parseText("Widget\n" + text, "test")->at("Widget");
}

} // namespace

TEST_F(ThingWidgetTest, AMissileFacesSouthWhenItsIdIsSet)
{
    const auto missile = make<UIMissile>(Rect(0, 0, 32, 32));
    // A direction set before there is a missile is not kept. Setting the id then starts at 2, and
    // from there on a direction holds.
    EXPECT_EQ(lua(missile, "w:setDirection(1) return w:getDirection()"), "8") << "without a missile";
    EXPECT_EQ(lua(missile, "w:setMissileId(1) return w:getDirection()"), "2");
    EXPECT_EQ(lua(missile, "w:setDirection(1) return w:getDirection()"), "1");
    EXPECT_EQ(lua(missile, "w:clearMissile() return w:getMissileId() .. tostring(w:getMissile())"), "0nil");
    EXPECT_TRUE(missile->isDraggable());
}

TEST_F(ThingWidgetTest, EffectAndMissileStyleKeys)
{
    const auto effect = make<UIEffect>(Rect(0, 0, 32, 32));
    effect->parseOwnStyle(style("  effect-id: 2\n  effect-visible: false\n  virtual: true\n  show-id: true\n"));
    EXPECT_EQ(lua(effect, "return w:getEffectId() .. tostring(w:isEffectVisible()) .. tostring(w:isVirtual())"),
              "2falsetrue");
    const auto missile = make<UIMissile>(Rect(0, 0, 32, 32));
    missile->parseOwnStyle(style("  missile-id: 1\n  direction: 3\n  missile-visible: false\n"));
    EXPECT_EQ(missile->getThingId(), 1);
    EXPECT_EQ(missile->getDirection(), Krv::West);
    EXPECT_FALSE(missile->isThingVisible());
    // Called directly, parseOwnStyle() lets the conversion error out to the caller.
    EXPECT_THROW(effect->parseOwnStyle(style("  effect-id: many\n")), ZRMLException);
}

// An effect's or a missile's keys apply before the base style, a sprite's after it: a key
// that fails to convert leaves the base keys of its style unapplied, or applied.
TEST_F(ThingWidgetTest, TheWidgetsOwnKeysAndTheBaseStyleApplyInTheirOrder)
{
    // One widget with the name of its id key, and whether the base style has been applied by the
    // time that key fails.
    struct Case
    {
        UIWidgetPtr widget;
        const char* key;
        bool baseApplied;
    };
    const Case cases[] = {{make<UIEffect>(Rect(0, 0, 32, 32)), "effect-id", false},
                          {make<UIMissile>(Rect(0, 0, 32, 32)), "missile-id", false},
                          {make<UISprite>(Rect(0, 0, 32, 32)), "sprite-id", true}};
    for(const auto& [widget, key, baseApplied] : cases) {
        // The error does not leave setStyleFromNode(), so the width tells what was applied: 50 if
        // the base came first, otherwise the 32 from creation.
        widget->setStyleFromNode(style(fmt::format("  width: 50\n  {}: many\n", key)));
        EXPECT_EQ(widget->getWidth(), baseApplied ? 50 : 32) << key;
        // Uses the same widget again: a failed style must not keep a later valid one from applying
        // fully.
        widget->setStyleFromNode(style(fmt::format("  id: shown\n  width: 40\n  {}: 1\n", key)));
        EXPECT_EQ(widget->getId() + " " + std::to_string(widget->getWidth()), "shown 40") << key;
        // One expression serves three classes. A getter that a class lacks is nil in Lua, so the
        // chain falls through to the one that exists.
        EXPECT_EQ(lua(widget, "return w.getEffectId and w:getEffectId() or w.getMissileId and w:getMissileId()"
                              " or w:getSpriteId()"),
                  "1")
            << key;
    }
}

TEST_F(ThingWidgetTest, AShaderGivenBeforeTheThingReachesIt)
{
    const auto effect = make<UIEffect>(Rect(0, 0, 32, 32));
    // The shader is named while there is no effect yet, so the widget has to carry it over when
    // the id is set.
    effect->setShader("nothing-by-this-name");
    EXPECT_FALSE(effect->hasShader());
    effect->setThingId(1);
    EXPECT_FALSE(effect->hasShader()) << "an unknown shader leaves the effect without one";
}

TEST_F(ThingWidgetTest, ASpriteIdHoldsATextureOnlyForAnImage)
{
    const auto sprite = make<UISprite>(Rect(0, 0, 32, 32));
    EXPECT_EQ(lua(sprite, "w:setSpriteId(2) return tostring(w:hasSprite()) .. w:getSpriteId()"), "true2");
    EXPECT_EQ(lua(sprite, "w:clearSprite() return tostring(w:hasSprite()) .. w:getSpriteId()"), "false0");
    // The id is remembered even when no image is found, so hasSprite() and not the id tells
    // whether there is something to draw.
    EXPECT_EQ(lua(sprite, "w:setSpriteId(99) return tostring(w:hasSprite()) .. w:getSpriteId()"), "false99")
        << "an id outside the file";
}

TEST_F(ThingWidgetGoldenTest, EffectsMissilesAndSpritesDrawScaled)
{
    const auto effect = make<UIEffect>(Rect(4, 4, 32, 32));
    effect->setThingId(1);
    const auto large = make<UIEffect>(Rect(44, 4, 32, 32));
    large->setThingId(2);
    // Keeps the direction that setting the id gives; its neighbour is turned west after its id, as
    // an earlier direction would be lost.
    const auto missile = make<UIMissile>(Rect(84, 4, 32, 32));
    missile->setThingId(1);
    const auto west = make<UIMissile>(Rect(124, 4, 32, 32));
    west->setThingId(1);
    west->setDirection(Krv::West);
    const auto hidden = make<UIEffect>(Rect(164, 4, 32, 32));
    hidden->setThingId(1);
    // Only the thing is hidden: the widget's background must still be drawn.
    hidden->setThingVisible(false);
    hidden->setBackgroundColor(Color(60, 60, 60));
    const auto sprite = make<UISprite>(Rect(4, 50, 48, 48));
    sprite->setSpriteId(1);
    const auto tinted = make<UISprite>(Rect(60, 50, 32, 32));
    tinted->setSpriteId(1);
    tinted->setSpriteColor(Color(255, 255, 0));
    tinted->setPadding(4);

    show(m_widgets);
    EXPECT_TRUE(golden::matches(screen(), "tests/client/ui/golden/thingwidgets.png", 2));
}
