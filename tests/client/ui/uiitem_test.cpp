/*
 * Exercises UIItem from C++ and from Lua, where `w` stands for the widget under test: its texts,
 * its change callback, its style keys and its drawing. A templated fixture loads three generated
 * things that share four small sprites, once over a plain test base for the logic and once over a
 * drawing base for tests that read back pixels. The drawing tests set up widgets, call show() on
 * the whole collection and then compare the screen with a stored image or count pixels. The last
 * test swaps the fixture's things for an asset set on disk, so it changes global versions and puts
 * them back at its end.
 */
#include <gtest/gtest.h>

#include "client/game/gameconfig.h"
#include "client/things/spriteappearances.h"
#include "client/things/support/appearancewriter.h"
#include "client/things/support/sheetwriter.h"
#include "client/ui/uiitem.h"
#include "foundation/zrml/zrmldocument.h"
#include "support/goldenimage.h"
#include "support/widgettest.h"

using namespace assetgen;
using namespace widgettest;

namespace {

// The values are the item ids in the order in which the fixture loads its things, so Coins is 101
// and Large is 102. Reordering the list in SetUp() without this enum would make the tests ask for
// the wrong thing.
enum ItemId : uint16_t
{
    Plain = 100, Coins, Large
};

template<typename Base>
class ItemScene : public ClientWidgetFixture<Base>
{
protected:
    // The base set-up comes first, as the loading below relies on it. Names inherited from the
    // base need `this->` because the base depends on the template parameter.
    void SetUp() override
    {
        ClientWidgetFixture<Base>::SetUp();
        // A skip raised in the base's SetUp() only leaves that function, so it has to be looked at
        // again here before anything is loaded.
        if(this->IsSkipped())
            return;
        // coins: the same sprite for every count pattern; large: 2 x 2 tiles of four colours
        DatGroup coins = this->group(1, 1, {2, 2, 2, 2, 2, 2, 2, 2}, 4);
        // The second pattern axis accounts for the list above: 4 x 2 patterns make its eight
        // entries.
        coins.patternY = 2;
        // Sprite numbers in the groups count from 1 into the list at the end: 1 is the patterned
        // one, 2 red, 3 green and 4 blue.
        this->load({{{this->thing(this->group(1, 1, {1})), this->thing(coins).attr(5),
                      this->thing(this->group(2, 2, {2, 3, 4, 1}))}}},
                   {this->patterned(40), this->filled(200, 30, 30), this->filled(30, 200, 30), this->filled(30, 30, 200)});
    }
};

using UIItemTest = ItemScene<::testing::Test>;
using UIItemGoldenTest = ItemScene<gltest::DrawPoolTest>;

// Parses the text as children of an "Item" node. Children are recognised by indentation, so each
// line passed in must start with two spaces.
ZRMLNodePtr style(const std::string& text)
{
    return ZRMLDocument::parseText("Item\n" + text, "test")->at("Item");
}

} // namespace

TEST(UIItemTexts, CountsAndDurationsAsTheyAreShown)
{
    // The thousands separator serves up to 9999. From 10000 on only whole thousands are shown,
    // rounded down: 12345 becomes 12K.
    const std::pair<int, const char*> counts[] = {{1, "1"}, {999, "999"}, {1000, "1,000"}, {9999, "9,999"},
                                                  {10000, "10K"}, {12345, "12K"}};
    for(const auto& [count, text] : counts)
        EXPECT_EQ(UIItem::countText(count), text);
    // Only the two largest units appear, the second padded to two digits. 125 is 2 * 60 + 5 and
    // gives 2m05; 3725 is 3600 + 2 * 60 + 5 and gives 1h02m, its 5 seconds dropped.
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
    // Holding the pointer keeps the old item alive, so the comparison below cannot succeed by a
    // new item landing at the same address.
    const ItemPtr held = item->getItem();
    lua(item, "w:setItemId(100)");
    EXPECT_EQ(item->getItem(), held) << "the held item changes its id";
    EXPECT_EQ(lua(item, "return w:getItemCount()"), "1") << "not stackable";

    lua(item, "w:setItemId(0)");
    EXPECT_FALSE(item->getItem());
    // The five changes are the count of 5 without an item, id 101, count 7, id 100 and id 0. A
    // setter that fired twice, or not at all, would shift this number.
    EXPECT_EQ(lua(item, "return changes .. ' ' .. w:getItemId()"), "5 0");
    EXPECT_TRUE(item->isDraggable());
}

TEST_F(UIItemTest, StyleKeysApplyTheirValues)
{
    const auto item = make<UIItem>(Rect(0, 0, 32, 32));
    // Calls the item's own key handling directly, without the base style that setStyleFromNode()
    // would also apply.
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
    // Records the widget's id at the moment of each change, which shows whether the style's "id"
    // key had been applied by then.
    lua(item, "seen = {} function w:onItemChange() seen[#seen + 1] = self:getId() end");
    item->setStyleFromNode(style("  id: named\n  item-id: 101\n"));
    EXPECT_EQ(lua(item, "return table.concat(seen, ' ') .. ' ' .. w:getId() .. ' ' .. w:getItemId()"),
              "before named 101");

    const auto styled = make<UIItem>(Rect(0, 0, 32, 32));
    // `changes` is left unset on purpose: it stays nil until the handler runs for the first time,
    // so the nil below proves that the item key fired without it.
    styled->setStyleFromNode(style("  item-id: 100\n  @onItemChange: changes = (changes or 0) + 1\n"));
    EXPECT_EQ(lua(styled, "return tostring(changes) .. ' ' .. w:getItemId()"), "nil 100")
        << "the style's handler is set after its item key";
    lua(styled, "w:setItemCount(3)");
    EXPECT_EQ(lua(styled, "return changes"), "1") << "and answers the next change, though the first found none";

    const auto failing = make<UIItem>(Rect(0, 0, 32, 32));
    // "many" is not a number, so the item key fails. Width stays at the 32 it was made with,
    // although its line comes first in the style.
    failing->setStyleFromNode(style("  width: 50\n  item-id: many\n"));
    EXPECT_EQ(failing->getWidth(), 32);
    EXPECT_EQ(failing->getItemId(), 0);
}

// The direction is held in an unsigned char, whose largest value is 255. A value of 300 must be
// refused instead of wrapping to 44.
TEST_F(UIItemTest, AFlipDirectionOutsideAByteIsAStyleError)
{
    const auto item = make<UIItem>(Rect(0, 0, 32, 32));
    try {
        item->parseOwnStyle(style("  flip-direction: 300\n"));
        // FAIL() records the failure and returns, it does not throw, so the handler below sees
        // only errors from the parsing.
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
    // The id is set before the count because a count alone creates no item. 12345 is drawn as 12K.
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
    // getItem() has something to return only once an id is set, so setItemId() has to come first.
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

namespace {

// Red for the sheet's every sprite.
std::array<uint8_t, 4> red(int, int) { return {220, 20, 20, 255}; }

// Counts the pixels whose red, green and blue match exactly, ignoring alpha. Pixels take four
// bytes each, and the loop bound keeps an incomplete last group from being read.
int countColour(const Image& image, uint8_t r, uint8_t g, uint8_t b)
{
    int n = 0;
    for(std::size_t i = 0; i + 4 <= image.getPixels().size(); i += 4) {
        const uint8_t* p = image.getPixels().data() + i;
        n += p[0] == r && p[1] == g && p[2] == b;
    }
    return n;
}

} // namespace

// A script that sets the versions of an asset set of sheets and loads its appearances draws from
// the sheets, with or without a sprite file loaded before (the fixture's, of version 1100). A
// sheet whose file is missing draws nothing and says nothing; a sprite no sheet holds is reported
// once, however many frames ask for it.
TEST_F(UIItemGoldenTest, AnAssetSetOfSheetsDrawsWithoutASpriteFileOfItsOwn)
{
    // Sprites 1 to 144 belong to a sheet that is written below and 145 to 288 to one that never
    // is. Object 100 uses sprite 1 and can draw, 101 uses 150 from the absent file, and 102 uses
    // 400, which neither range covers.
    assetgen::CatalogueWriter catalogue;
    catalogue.entry("appearances", "appearances.dat").sprite("red.lzma", 0, 1, 144).sprite("gone.lzma", 0, 145, 288);
    assetgen::pba::Appearances appearances;
    assetgen::addAppearance(*appearances.mutable_object(), 100, 1);
    assetgen::addAppearance(*appearances.mutable_object(), 101, 150);
    assetgen::addAppearance(*appearances.mutable_object(), 102, 400);
    write("assets/catalog-content.json", catalogue.text());
    write("assets/appearances.dat", appearances.SerializeAsString());
    write("assets/red.lzma", assetgen::writeSheetFile(assetgen::makeSheet(red)));

    // The config is global and outlives this test, so the old limit is kept for the end.
    const uint16_t lastSupported = g_gameConfig.getLastSupportedVersion();
    g_gameConfig.setLastSupportedVersion(1300);
    EXPECT_EQ(evalLua<std::string>("g_game.setClientVersion(1300) g_game.setProtocolVersion(1300) "
                                   "return tostring(g_things.loadAppearances('/assets/'))"),
              "true");
    const auto sheet = make<UIItem>(Rect(4, 4, 64, 64));
    sheet->setItemId(100);
    const auto gone = make<UIItem>(Rect(80, 4, 32, 32));
    gone->setItemId(101);
    const auto unknown = make<UIItem>(Rect(120, 4, 32, 32));
    unknown->setItemId(102);
    // With 30 frames, a report made per frame would show up as many lines instead of one.
    for(int frame = 0; frame < 30; ++frame)
        show(m_widgets);
    const Image shown = screen();
    // The 64 x 64 widget gives 4096 red pixels, which also rules out red from the other two
    // widgets.
    EXPECT_EQ(countColour(shown, 220, 20, 20), 64 * 64) << "the 32 x 32 sprite filling its widget";

    int fetches = 0;
    for(const std::string& line : errors()) {
        EXPECT_EQ(line.find("sprite sheet"), std::string::npos) << line;
        fetches += line.starts_with("Failed to fetch sprite id 400 for thing ");
    }
    EXPECT_EQ(fetches, 1);
    // Together with the count above, this leaves no room for any other error, so the absent sheet
    // really stayed silent.
    EXPECT_EQ(errors().size(), 1u);

    // Undoes the versions in the reverse of the order in which they were set, then drops the
    // sheets so that later tests do not draw from them.
    evalLua<std::string>("g_game.setProtocolVersion(0) g_game.setClientVersion(0) return ''");
    g_gameConfig.setLastSupportedVersion(lastSupported);
    g_spriteAppearances.unload();
}
