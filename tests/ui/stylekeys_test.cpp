/*
 * Applies small styles to widgets and compares what the widgets then hold, or what was logged,
 * with the expected text. The bulk is a table: each row's entries become a style node, the node is
 * applied to a new widget, and the row's reader formats the result as a string. The remaining
 * tests cover what a table row cannot show: errors that stop an application, the global locale,
 * anchors that need a parent, nested layout nodes and image files. Log checks count matching
 * messages, so where a message can repeat within a test the count is taken before and after.
 */
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "foundation/crypt/crypt.h"
#include "graphics/image/image.h"
#include "graphics/texture/texture.h"
#include "ui/layout/uianchorlayout.h"
#include "ui/layout/uigridlayout.h"
#include "ui/support/styletest.h"

namespace {

using Entries = std::vector<std::pair<const char*, const char*>>;

// One row of the table: entries applied in order to a new widget, then read back. Formatting
// everything as text lets numbers, flags, colours and rectangles share one comparison.
struct KeyCase
{
    const char* name;
    // A vector, not a map, because order and repeated keys matter: "margin-top" is given as "auto"
    // and then as "6" to show that the number clears the auto flag.
    Entries entries;
    std::function<std::string(const UIWidget&)> read;
    std::string expected;
};

// Sides go clockwise from the top, as in the shorthand values, so the padding "1 2 3" reads
// 1/2/3/2: the middle number serves both right and left.
std::string edges(int top, int right, int bottom, int left)
{
    return fmt::format("{}/{}/{}/{}", top, right, bottom, left);
}

// The second corner is inclusive: a 10 by 10 rectangle at 4,6 prints as 4,6-13,15, since 4 + 10 -
// 1 = 13 and 6 + 10 - 1 = 15.
std::string rectText(const Rect& r)
{
    return fmt::format("{},{}-{},{}", r.x1, r.y1, r.x2, r.y2);
}

// Builds the node by hand and sets each value raw, so that the text of the row, with its spaces,
// tabs and capitals, is what the style code has to parse.
ZRMLNodePtr nodeOf(const Entries& entries)
{
    const ZRMLNodePtr node = ZRMLNode::create("Style", "");
    for(const auto& [key, value] : entries) {
        const ZRMLNodePtr entry = ZRMLNode::create(key, false);
        entry->setRawValue(value);
        node->addChild(entry);
    }
    return node;
}

// The readers shared by several rows come first, then the rows. Rows with one key check how a
// value is parsed; rows with two check what the later key does to the earlier one's result.
const std::vector<KeyCase> keyCases()
{
    // The four digits after "auto" are the auto flags, again top, right, bottom, left. "5 auto"
    // gives 5/0/5/0 auto 0101: an auto side has the number 0 and its flag set.
    const auto margins = [](const UIWidget& w) {
        const HtmlBox& box = w.getHtmlBox();
        return edges(w.getMarginTop(), w.getMarginRight(), w.getMarginBottom(), w.getMarginLeft()) +
               fmt::format(" auto {:d}{:d}{:d}{:d}", box.marginTopAuto, box.marginRightAuto, box.marginBottomAuto, box.marginLeftAuto);
    };
    const auto paddings = [](const UIWidget& w) {
        return edges(w.getPaddingTop(), w.getPaddingRight(), w.getPaddingBottom(), w.getPaddingLeft());
    };
    // The widths of all four sides are printed but only the left side's colour, so a wrong colour
    // on another side would not show here.
    const auto borders = [](const UIWidget& w) {
        return edges(w.getBorderTopWidth(), w.getBorderRightWidth(), w.getBorderBottomWidth(), w.getBorderLeftWidth()) +
               " " + w.getBorderLeftColor().toString();
    };
    const auto imageBorders = [](const UIWidget& w) {
        return edges(w.getImageBorderTop(), w.getImageBorderRight(), w.getImageBorderBottom(), w.getImageBorderLeft()) +
               (w.isImageBordered() ? " bordered" : "");
    };
    // The rows with this reader fit a low byte that is then limited to 5: 9 gives 5, -1 becomes
    // 255 and gives 5, 256 becomes 0 and stays 0.
    const auto drawOrder = [](const UIWidget& w) { return std::to_string(w.getBackgroundDrawOrder()); };
    // The kind is printed as its enum number, so reordering that enum changes the expected
    // strings: "50%" reads 2 50, a plain "1.5" reads 1 1.5, and the unaccepted "10em" reads 0 0.
    // Other rows that cast enums to int depend on their order in the same way.
    const auto flexBasis = [](const UIWidget& w) {
        const FlexItemStyle& item = w.getHtmlBox().flexItem;
        return fmt::format("{} {}", int(item.basisKind), item.basis);
    };
    // Row gap first, then column gap; the single value "12px" sets both.
    const auto gaps = [](const UIWidget& w) {
        return fmt::format("{} {}", w.getHtmlBox().flex.rowGap, w.getHtmlBox().flex.columnGap);
    };
    // Some rows pin down limits that are easy to change by accident: "visibility", "justify-items"
    // and "word-break" are case-sensitive while "display" and "float" are not, a fifth number is
    // ignored by "margin" but makes "padding" set nothing, and an overflow length of -1 is stored
    // as 65535.
    return {
        {"draw order above the last layer", {{"background-draw-order", "9"}}, drawOrder, "5"},
        {"negative draw order wraps to the top", {{"background-draw-order", "-1"}}, drawOrder, "5"},
        {"draw order 0", {{"background-draw-order", "0"}}, drawOrder, "0"},
        {"draw order 256 keeps its low byte", {{"background-draw-order", "256"}}, drawOrder, "0"},
        {"border shorthand", {{"border", "2 solid red"}}, borders, "2/2/2/2 #ff0000ff"},
        {"border colour then bare number", {{"border", "red 3"}}, borders, "3/3/3/3 #ff0000ff"},
        {"border thick", {{"border", "thick #00ff00"}}, borders, "3/3/3/3 #00ff00ff"},
        {"border two lengths", {{"border", "4px 7px blue"}}, borders, "4/4/4/4 #0000ffff"},
        {"border none", {{"border", "3 red"}, {"border", "none"}}, borders, "0/0/0/0 #00000000"},
        {"border side widths", {{"border-width", "2"}, {"border-left-width", "5px"}}, borders, "2/2/2/5 #000000ff"},
        {"pointer events clear an earlier phantom", {{"phantom", "true"}, {"pointer-events", "auto"}},
         [](const UIWidget& w) { return std::string(w.isPhantom() ? "phantom" : "solid"); }, "solid"},
        {"pointer events none", {{"pointer-events", "none"}},
         [](const UIWidget& w) { return std::string(w.isPhantom() ? "phantom" : "solid"); }, "phantom"},
        {"visibility compares exactly", {{"visibility", "Visible"}},
         [](const UIWidget& w) { return std::string(w.isExplicitlyVisible() ? "shown" : "hidden"); }, "hidden"},
        {"background width after offset", {{"background-offset-x", "5"}, {"background-width", "10"}},
         [](const UIWidget& w) { return std::to_string(w.getBackgroundRect().x2); }, "14"},
        {"icon align", {{"icon-align", "Top Left"}}, [](const UIWidget& w) { return std::to_string(int(w.getIconAlign())); }, "5"},
        {"auto focus", {{"auto-focus", " First "}}, [](const UIWidget& w) { return std::to_string(int(w.getAutoFocusPolicy())); }, "1"},
        {"events", {{"events", "text-click bogus"}},
         [](const UIWidget& w) { return std::string(w.hasEventListener(EVENT_TEXT_CLICK) ? "click" : "none"); }, "click"},
        {"margin with auto", {{"margin", "5 auto"}}, margins, "5/0/5/0 auto 0101"},
        {"margin of five pieces", {{"margin", "1 2 3 4 5"}}, margins, "1/2/3/4 auto 0000"},
        {"margin side auto then number", {{"margin-top", "auto"}, {"margin-top", "6"}}, margins, "6/0/0/0 auto 0000"},
        {"padding of three", {{"padding", "1 2 3"}}, paddings, "1/2/3/2"},
        {"padding of one", {{"padding", "4"}}, paddings, "4/4/4/4"},
        {"padding of five pieces", {{"padding", "1 2 3 4 5"}}, paddings, "0/0/0/0"},
        {"padding between runs of spaces", {{"padding", "  2   3 "}}, paddings, "2/3/2/3"},
        {"margin split at a tab", {{"margin", "1\t2"}}, margins, "1/2/1/2 auto 0000"},
        {"display in capitals", {{"display", "FLEX"}}, [](const UIWidget& w) { return std::to_string(int(w.getDisplay())); }, "4"},
        {"justify items compare exactly", {{"justify-items", "Center"}},
         [](const UIWidget& w) { return std::to_string(int(w.getHtmlBox().justifyItems)); }, "0"},
        {"float lower-cases", {{"float", "Left"}}, [](const UIWidget& w) { return std::to_string(int(w.getHtmlBox().floating)); }, "1"},
        {"gap normal", {{"gap", "Normal"}}, gaps, "0 0"},
        {"gap px", {{"gap", "12px"}}, gaps, "12 12"},
        {"negative row gap", {{"row-gap", "-3"}}, gaps, "0 0"},
        {"flex basis percent", {{"flex-basis", "50%"}}, flexBasis, "2 50"},
        {"flex basis em is no number", {{"flex-basis", "10em"}}, flexBasis, "0 0"},
        {"flex basis decimal", {{"flex-basis", "1.5"}}, flexBasis, "1 1.5"},
        {"flex grow decimal", {{"flex-grow", "1.5"}}, [](const UIWidget& w) { return fmt::format("{}", w.getHtmlBox().flexItem.grow); }, "1.5"},
        {"order", {{"order", "3"}}, [](const UIWidget& w) { return std::to_string(w.getHtmlBox().flexItem.order); }, "3"},
        {"flex flow", {{"flex-flow", "column  wrap"}},
         [](const UIWidget& w) { return fmt::format("{} {}", int(w.getHtmlBox().flex.direction), int(w.getHtmlBox().flex.wrap)); }, "2 1"},
        {"position offset", {{"top", " 12PX "}},
         [](const UIWidget& w) { return fmt::format("{} {}", int(w.getHtmlBox().insets[0].unit), w.getHtmlBox().insets[0].value); }, "2 12"},
        {"image offset", {{"image-rect", "0 0 10 10"}, {"image-offset", "4 6"}},
         [](const UIWidget& w) { return rectText(w.getImageRect()); }, "4,6-13,15"},
        {"image width 0", {{"image-rect", "3 3 10 10"}, {"image-width", "0"}},
         [](const UIWidget& w) { return std::string(w.getImageRect().isValid() ? "valid" : "empty"); }, "empty"},
        {"image border then a side", {{"image-border", "3"}, {"image-border-left", "5"}}, imageBorders, "3/3/3/5 bordered"},
        {"image smooth after the source", {{"image-source", "none"}, {"image-smooth", "true"}},
         [](const UIWidget& w) { return std::string(w.isImageSmooth() ? "smooth" : "sharp"); }, "smooth"},
        {"font size", {{"font-size", "12px"}}, [](const UIWidget& w) { return fmt::format("{}", w.getFontScale()); }, "1.2"},
        {"font size 0 changes nothing", {{"font-size", "0"}}, [](const UIWidget& w) { return fmt::format("{}", w.getFontScale()); }, "1"},
        {"word break compares exactly", {{"word-break", "Break-All"}},
         [](const UIWidget& w) { return std::to_string(w.getTextWrapOptions().wordBreak); }, "0"},
        {"word break", {{"word-break", "break-all"}}, [](const UIWidget& w) { return std::to_string(w.getTextWrapOptions().wordBreak); }, "1"},
        {"overflow length", {{"text-overflow-length", "20"}}, [](const UIWidget& w) { return std::to_string(w.getTextOverflowLength()); }, "20"},
        {"overflow length -1 wraps", {{"text-overflow-length", "-1"}},
         [](const UIWidget& w) { return std::to_string(w.getTextOverflowLength()); }, "65535"},
        {"text only upper case", {{"text", "abc"}, {"text-only-upper-case", "true"}},
         [](const UIWidget& w) { return w.getText(); }, "ABC"},
        {"text align", {{"text-align", "left"}}, [](const UIWidget& w) { return std::to_string(int(w.getTextAlign())); }, "33"},
    };
}

class StyleKeysTest : public UIStyleTest
{};

TEST_F(StyleKeysTest, EachKeyStoresWhatItsValueSays)
{
    for(const KeyCase& keyCase : keyCases()) {
        // A new widget for each row, because the expected strings include untouched defaults:
        // sides that no entry sets must read 0, not what an earlier row left.
        auto widget = std::make_shared<UIWidget>();
        widget->applyStyle(nodeOf(keyCase.entries));
        EXPECT_EQ(keyCase.read(*widget), keyCase.expected) << keyCase.name;
        widget->destroy();
    }
}

// Entries that must fail, and the part of the log message that tells this failure from the others.
struct BadValue
{
    Entries entries;
    const char* message;
};

// A bad value ends the application with the logged error; the entries before it stay applied.
TEST_F(StyleKeysTest, ABadValueLogsItsErrorAndKeepsTheEarlierKeys)
{
    // 70000 is above the 65535 that an overflow length can hold and is refused, whereas the -1 in
    // the table above is accepted and wraps.
    const std::vector<BadValue> cases{
        {{{"border", "5"}}, "border param must include width and color"},
        {{{"display", "sideways"}}, "Invalid display value 'sideways'"},
        {{{"order", "2x"}}, "failed to cast node value '2x' to type 'int'"},
        {{{"text-overflow-length", "70000"}}, "failed to cast node value '70000'"},
        {{{"layout", "spiral"}}, "cannot determine layout type"},
        {{{"opacity", "half"}}, "failed to cast node value 'half' to type 'float'"},
    };
    for(const BadValue& bad : cases) {
        auto widget = std::make_shared<UIWidget>();
        // The id appears in the log message counted below.
        widget->setId("victim");
        // The bad entry is placed between two good ones: the red background shows that entries
        // before it were applied, the text that stays empty shows that those after it were not
        // reached.
        Entries entries{{"background-color", "red"}};
        entries.insert(entries.end(), bad.entries.begin(), bad.entries.end());
        entries.push_back({"text", "after"});
        const int before = logged(bad.message);
        // This message is the same for every case, so its total grows as the loop runs and only
        // the difference can be checked.
        const int failuresBefore = logged("failed to apply style to widget 'victim': ZRML error");
        widget->applyStyle(nodeOf(entries));
        EXPECT_EQ(logged(bad.message), before + 1) << bad.message;
        EXPECT_EQ(logged("failed to apply style to widget 'victim': ZRML error"), failuresBefore + 1) << bad.message;
        EXPECT_EQ(widget->getBackgroundColor(), Color::red) << bad.message;
        EXPECT_EQ(widget->getText(), "") << bad.message;
        // A failed application does not count as the first style; the next one is still treated as
        // the first.
        EXPECT_TRUE(widget->isFirstOnStyle()) << bad.message;
        widget->destroy();
    }
}

TEST_F(StyleKeysTest, NumbersReadInTheClassicLocaleWhateverTheGlobalOne)
{
    // Any installed locale with a decimal comma would do; without one, the classic locale shows the same.
    for(const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C"}) {
        // Constructing a locale that is not installed throws, and the loop tries the next name.
        // "C" is always available, so the loop ends with some locale set.
        try {
            std::locale::global(std::locale(name));
            break;
        } catch(const std::runtime_error&) {
        }
    }
    const UIWidgetPtr widget = styled({{"flex-grow", "1.5"}, {"flex-basis", "2.5px"}});
    // The global locale belongs to the whole process, so it is put back as soon as the values are
    // parsed, before later tests can be affected by it.
    std::locale::global(std::locale::classic());
    EXPECT_FLOAT_EQ(widget->getHtmlBox().flexItem.grow, 1.5f);
    EXPECT_FLOAT_EQ(widget->getHtmlBox().flexItem.basis, 2.5f);
}

TEST_F(StyleKeysTest, AnchorsHookEdgesOrSayWhatIsWrong)
{
    run(R"(
        p = UIWidget.create() p:setId('p') p:setRect({x = 0, y = 0, width = 100, height = 100})
        p:setLayout(UIAnchorLayout.create(p))
        a = UIWidget.create() a:setId('a') p:addChild(a)
    )");
    const UIWidgetPtr parent = widget("p");
    // Edge names match in any case on both sides of the entry, and the empty piece in "a..bottom"
    // is skipped. What getAnchorType returns is the edge hooked to: this widget's top hangs on the
    // bottom of a.
    const UIWidgetPtr hooked = styled({{"anchors.HorizontalCenter", "a.horizontalCenter"}, {"anchors.top", "a..bottom"}}, parent);
    EXPECT_EQ(hooked->getAnchorType(Fw::AnchorHorizontalCenter), Fw::AnchorHorizontalCenter);
    EXPECT_EQ(hooked->getAnchorType(Fw::AnchorTop), Fw::AnchorBottom);

    // One piece and three pieces are both refused: a description is a widget and an edge.
    for(const char* value : {"a", "a.b.top"}) {
        const int before = logged("invalid anchor description");
        styled({{"anchors.left", value}}, parent);
        EXPECT_EQ(logged("invalid anchor description"), before + 1) << value;
    }
    // Here the value is well formed and the key names no edge, which gives a different message.
    styled({{"anchors.middle", "a.top"}}, parent);
    EXPECT_EQ(logged("invalid anchor edge"), 1);

    // Without a parent the first application fails, a later one passes over the entry.
    auto orphan = std::make_shared<UIWidget>();
    orphan->applyStyle(styleNode({{"anchors.top", "a.top"}}));
    EXPECT_EQ(logged("cannot create anchor, there is no parent widget!"), 1);
    // This application succeeds and so uses up the first-style state. That is why the same anchor
    // entry, applied next, adds no second error and the count stays at 1.
    orphan->applyStyle(styleNode({{"text", "x"}}));
    orphan->applyStyle(styleNode({{"anchors.top", "a.top"}}));
    EXPECT_EQ(logged("cannot create anchor, there is no parent widget!"), 1);
}

// The layout entry has children instead of a value: "type" chooses the class to create, and the
// other children are settings for the new layout.
TEST_F(StyleKeysTest, ALayoutEntryMakesTheLayoutAndGivesItItsChildren)
{
    const ZRMLNodePtr node = styleNode({});
    const ZRMLNodePtr layout = ZRMLNode::create("layout", true);
    layout->addChild(ZRMLNode::create("type", "grid"));
    layout->addChild(ZRMLNode::create("cell-size", "20 30"));
    node->addChild(layout);
    auto widget = std::make_shared<UIWidget>();
    widget->applyStyle(node);
    const auto grid = std::dynamic_pointer_cast<UIGridLayout>(widget->getLayout());
    // Stops the test if the widget has no layout or one of another kind, since the next line
    // dereferences the pointer.
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->getCellSize(), Size(20, 30));
}

TEST_F(StyleKeysTest, ImageSourcesLoadFromBase64AndBesideTheStyleFile)
{
    // Width and height differ, so a swap of the two in encoding or loading would show in the size.
    const ImagePtr image = std::make_shared<Image>(Size(2, 3));
    const std::string png = image->encodePNG();
    const std::string data = "base64:" + Crypt::base64Encode(png);
    const UIWidgetPtr fromData = styled({{"image-source", data.c_str()}});
    ASSERT_TRUE(fromData->getImageTexture());
    EXPECT_EQ(fromData->getImageTexture()->getSize(), Size(2, 3));

    dir().write("ui/pics/dot.png", png);
    const ZRMLNodePtr node = styleNode({{"image-source", "pics/dot"}});
    // A relative image path is resolved against the source of its own entry: "pics/dot" in
    // /ui/window.zrui becomes /ui/pics/dot. The name is kept without an extension, although the
    // file written above is dot.png.
    node->allChildren().front()->setSource("/ui/window.zrui");
    auto fromFile = std::make_shared<UIWidget>();
    fromFile->applyStyle(node);
    EXPECT_EQ(fromFile->getImageSource(), "/ui/pics/dot");
    EXPECT_TRUE(fromFile->getImageTexture());

    // Applied to the widget that already has a texture, so the check shows that the old one is
    // dropped.
    fromFile->applyStyle(styleNode({{"image-source", ""}}));
    EXPECT_FALSE(fromFile->getImageTexture());
}

} // namespace
