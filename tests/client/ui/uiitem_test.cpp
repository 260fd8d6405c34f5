#include <gtest/gtest.h>

#include "client/ui/uiitem.h"
#include "foundation/zrml/zrmldocument.h"
#include "support/goldenimage.h"
#include "support/widgettest.h"

using namespace assetgen;
using namespace widgettest;

namespace {

enum ItemId : uint16_t
{
    Plain = 100, Coins, Large
};

template<typename Base>
class ItemScene : public ClientWidgetFixture<Base>
{
protected:
    void SetUp() override
    {
        ClientWidgetFixture<Base>::SetUp();
        if(this->IsSkipped())
            return;
        // coins: the same sprite for every count pattern; large: 2 x 2 tiles of four colours
        DatGroup coins = this->group(1, 1, {2, 2, 2, 2, 2, 2, 2, 2}, 4);
        coins.patternY = 2;
        this->load({{{this->thing(this->group(1, 1, {1})), this->thing(coins).attr(5),
                      this->thing(this->group(2, 2, {2, 3, 4, 1}))}}},
                   {this->patterned(40), this->filled(200, 30, 30), this->filled(30, 200, 30), this->filled(30, 30, 200)});
    }
};

using UIItemTest = ItemScene<::testing::Test>;
using UIItemGoldenTest = ItemScene<gltest::DrawPoolTest>;

ZRMLNodePtr style(const std::string& text)
{
    return ZRMLDocument::parseText("Item\n" + text, "test")->at("Item");
}

} // namespace

TEST(UIItemTexts, CountsAndDurationsAsTheyAreShown)
{
    const std::pair<int, const char*> counts[] = {{1, "1"}, {999, "999"}, {1000, "1,000"}, {9999, "9,999"},
                                                  {10000, "10K"}, {12345, "12K"}};
    for(const auto& [count, text] : counts)
        EXPECT_EQ(UIItem::countText(count), text);
    const std::pair<uint32_t, const char*> durations[] = {{9, "9s"}, {59, "59s"}, {60, "1m00"}, {125, "2m05"},
                                                          {3599, "59m59"}, {3725, "1h02m"}};
    for(const auto& [seconds, text] : durations)
        EXPECT_EQ(UIItem::durationText(seconds), text);
}

TEST_F(UIItemTest, EveryChangeOfTheItemTellsTheScript)
{
    const auto item = make<UIItem>(Rect(0, 0, 32, 32));
    lua(item, "changes = 0 function w:onItemChange() changes = changes + 1 end");
    lua(item, "w:setItemCount(5)");
    EXPECT_EQ(lua(item, "return changes"), "1") << "also without an item";
    EXPECT_FALSE(item->getItem());

    lua(item, "w:setItemId(101) w:setItemCount(7)");
    EXPECT_EQ(lua(item, "return w:getItemId() .. ' ' .. w:getItemCount()"), "101 7");
    const ItemPtr held = item->getItem();
    lua(item, "w:setItemId(100)");
    EXPECT_EQ(item->getItem(), held) << "the held item changes its id";
    EXPECT_EQ(lua(item, "return w:getItemCount()"), "1") << "not stackable";

    lua(item, "w:setItemId(0)");
    EXPECT_FALSE(item->getItem());
    EXPECT_EQ(lua(item, "return changes .. ' ' .. w:getItemId()"), "5 0");
    EXPECT_TRUE(item->isDraggable());
}

TEST_F(UIItemTest, StyleKeysApplyTheirValues)
{
    const auto item = make<UIItem>(Rect(0, 0, 32, 32));
    item->parseOwnStyle(style("  item-id: 101\n  item-count: 30\n  item-visible: false\n  virtual: true\n"
                                 "  show-id: true\n  always-show-count: false\n  flip-direction: 2\n"));
    EXPECT_EQ(item->getItemId(), Coins);
    EXPECT_EQ(item->getItemCount(), 30);
    EXPECT_FALSE(item->isItemVisible());
    EXPECT_TRUE(item->isVirtual());
    EXPECT_EQ(item->getFlipDirection(), 2);
}

// The item keys apply before the base style: a handler that the same style names is not yet
// set when "item-id" fires "onItemChange", nor the style's id; a failing item key leaves the
// base keys unapplied.
TEST_F(UIItemTest, ItsOwnKeysApplyBeforeTheBaseStyle)
{
    const auto item = make<UIItem>(Rect(0, 0, 32, 32));
    item->setId("before");
    lua(item, "seen = {} function w:onItemChange() seen[#seen + 1] = self:getId() end");
    item->setStyleFromNode(style("  id: named\n  item-id: 101\n"));
    EXPECT_EQ(lua(item, "return table.concat(seen, ' ') .. ' ' .. w:getId() .. ' ' .. w:getItemId()"),
              "before named 101");

    const auto styled = make<UIItem>(Rect(0, 0, 32, 32));
    styled->setStyleFromNode(style("  item-id: 100\n  @onItemChange: changes = (changes or 0) + 1\n"));
    EXPECT_EQ(lua(styled, "return tostring(changes) .. ' ' .. w:getItemId()"), "nil 100")
        << "the style's handler is set after its item key";
    lua(styled, "w:setItemCount(3)");
    EXPECT_EQ(lua(styled, "return changes"), "1") << "and answers the next change, though the first found none";

    const auto failing = make<UIItem>(Rect(0, 0, 32, 32));
    failing->setStyleFromNode(style("  width: 50\n  item-id: many\n"));
    EXPECT_EQ(failing->getWidth(), 32);
    EXPECT_EQ(failing->getItemId(), 0);
}

TEST_F(UIItemTest, AFlipDirectionOutsideAByteIsAStyleError)
{
    const auto item = make<UIItem>(Rect(0, 0, 32, 32));
    try {
        item->parseOwnStyle(style("  flip-direction: 300\n"));
        FAIL() << "no error";
    } catch(const ZRMLException& e) {
        EXPECT_NE(std::string(e.what()).find("failed to cast node value '300' to type 'unsigned char'"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(UIItemGoldenTest, ItemsDrawScaledWithTheirTexts)
{
    const auto plain = make<UIItem>(Rect(4, 4, 32, 32));
    plain->setItemId(Plain);
    const auto coins = make<UIItem>(Rect(44, 4, 40, 40));
    coins->setItemId(Coins);
    coins->setItemCount(12345);
    const auto single = make<UIItem>(Rect(92, 4, 32, 32));
    single->setItemId(Coins); // a count of 1 shows nothing
    const auto large = make<UIItem>(Rect(132, 4, 32, 32));
    large->setItemId(Large); // 64 x 64 scaled into 32 x 32
    const auto flipped = make<UIItem>(Rect(4, 50, 32, 32));
    flipped->setItemId(Plain);
    flipped->setFlipDirection(1);
    const auto timed = make<UIItem>(Rect(44, 50, 48, 48));
    timed->setItemId(Plain);
    timed->getItem()->setDurationTime(125);
    timed->getItem()->setCharges(7);
    timed->setShowDuration(true);
    timed->setShowCharges(true);
    const auto counted = make<UIItem>(Rect(100, 50, 32, 32));
    counted->setItemId(Coins);
    counted->setDisplayCount(1); // a display count of 1 does show
    counted->setColor(Color(255, 255, 0));
    const auto hidden = make<UIItem>(Rect(140, 50, 32, 32));
    hidden->setItemId(Plain);
    hidden->setItemVisible(false);
    hidden->setBackgroundColor(Color(60, 60, 60));

    show(m_widgets);
    // nearest sampling at the sprites' size is exact; room for the rasteriser's blending
    EXPECT_TRUE(golden::matches(screen(), "tests/client/ui/golden/items.png", 2));
}
