#include <algorithm>

#include <fmt/format.h>

#include "graphics/support/dejavu.h"
#include "graphics/text/fontmanager.h"
#include "graphics/text/ttfloader.h"
#include "ui/support/styletest.h"

namespace {

// A TrueType file in the work directory's font folder: /fonts/x.ttf.
class WidgetFontsTest : public UIStyleTest
{
protected:
    void SetUp() override
    {
        UIStyleTest::SetUp();
        TTFLoader::init();
        dir().write("fonts/x.ttf", dejavu::sansBytes());
    }
    void TearDown() override
    {
        UIStyleTest::TearDown();
        TTFLoader::terminate();
    }
};

TEST_F(WidgetFontsTest, ATrueTypeFontOfTheStyleIsRegisteredByFamilySizeAndStroke)
{
    const UIWidgetPtr widget = styled({{"ttf-font", "/fonts/x.ttf"}, {"stroke", "2 red"}, {"font", "block"}});
    EXPECT_TRUE(g_fonts.fontExists("x_12_s2_ff0000ff"));
    EXPECT_EQ(widget->getFont(), "x_12_s2_ff0000ff");
    EXPECT_EQ(widget->getTTFFontFamily(), "x");
    EXPECT_EQ(widget->getTTFFontSize(), 12);
    EXPECT_EQ(widget->getStrokeWidth(), 2);
    EXPECT_EQ(widget->getStrokeColor(), Color::red);

    // A new stroke renders the file again; the same family and size from another path (which
    // holds no file) reuses the font.
    widget->setStroke(1, Color::white);
    EXPECT_EQ(widget->getFont(), "x_12_s1_ffffffff");
    const std::size_t fonts = g_fonts.getFonts().size();
    widget->setTTFFont("other/dir/x.otf", 12, 2, Color::red);
    EXPECT_EQ(g_fonts.getFonts().size(), fonts);
    EXPECT_EQ(widget->getFont(), "x_12_s2_ff0000ff");
}

TEST_F(WidgetFontsTest, ANamedFontClearsTheTrueTypeRecordAndABadFileLeavesTheFont)
{
    const UIWidgetPtr widget = styled({{"ttf-font", "/fonts/x.ttf"}, {"ttf-font-size", "14"}});
    EXPECT_EQ(widget->getFont(), "x_14");
    widget->applyStyle(styleNode({{"font", "block"}}));
    EXPECT_EQ(widget->getFont(), "block");
    EXPECT_EQ(widget->getTTFFontSize(), 0);
    EXPECT_TRUE(widget->getTTFFontPath().empty());

    widget->applyStyle(styleNode({{"ttf-font", "/fonts/missing.ttf"}, {"text", "still"}}));
    EXPECT_EQ(widget->getFont(), "block");
    EXPECT_EQ(widget->getText(), "still");

    // A bitmap font whose name is no TrueType key only keeps the stroke.
    widget->setStroke(3, Color::red);
    EXPECT_EQ(widget->getFont(), "block");
    EXPECT_EQ(widget->getStrokeWidth(), 3);
}

// A named font from a script forgets the TrueType file and size: a later stroke renders the named
// font again, not the file's old size.
TEST_F(WidgetFontsTest, ANamedFontFromAScriptForgetsTheTrueTypeFile)
{
    dir().write("x.ttf", dejavu::sansBytes());
    ASSERT_TRUE(g_fonts.importFontWithSize("/x.ttf", 14));
    const UIWidgetPtr widget = styled({});
    widget->setTTFFont("/x.ttf", 20);
    EXPECT_EQ(widget->getFont(), "x_20");
    widget->setFont("x_14");
    EXPECT_EQ(widget->getFont(), "x_14");
    EXPECT_TRUE(widget->getTTFFontPath().empty());
    EXPECT_TRUE(widget->getTTFFontFamily().empty());
    EXPECT_EQ(widget->getTTFFontSize(), 0);
    widget->setStroke(1, Color::red);
    EXPECT_EQ(widget->getFont(), "x_14_s1_ff0000ff");
}

// A size or outline past the loader's bounds gives the widget the font made at the bound, under
// that name; a second widget asking the same finds it and renders nothing again.
TEST_F(WidgetFontsTest, ASizePastTheBoundsTakesTheFontMadeAtTheBound)
{
    const struct
    {
        const char* size;
        const char* stroke;
        const char* font;
        const char* record; // the widget's size and outline
    } cases[] = {
        {"300", "0", "x_256", "256 0"},
        {"0", "0", "x_1", "1 0"},
        {"-5", "0", "x_1", "1 0"},
        {"12", "40", "x_12_s32_000000ff", "12 32"},
    };
    for(const auto& c : cases) {
        const auto apply = [&] { return styled({{"ttf-font", "/fonts/x.ttf"}, {"ttf-font-size", c.size}, {"ttf-stroke-width", c.stroke}}); };
        const UIWidgetPtr first = apply();
        EXPECT_EQ(first->getFont(), c.font) << c.size;
        EXPECT_EQ(fmt::format("{} {}", first->getTTFFontSize(), first->getStrokeWidth()), c.record) << c.size;
        const auto made = std::find_if(g_fonts.getFonts().begin(), g_fonts.getFonts().end(),
                                       [&](const BitmapFontPtr& font) { return font->getName() == c.font; });
        ASSERT_NE(made, g_fonts.getFonts().end()) << c.size;
        const BitmapFontPtr font = *made;
        const UIWidgetPtr second = apply();
        EXPECT_EQ(second->getFont(), c.font) << c.size;
        EXPECT_EQ(std::count(g_fonts.getFonts().begin(), g_fonts.getFonts().end(), font), 1) << "rendered again: " << c.size;
    }
    EXPECT_EQ(logged("not found"), 0);
    EXPECT_EQ(logged("kept within"), 3) << "one warning for each font made: -5 finds the x_1 that 0 made";
}

} // namespace
