/*
 * Checks how the global font manager picks its default fonts, replaces fonts by name and reports
 * descriptors that fail. Fonts are written as descriptor files into a temporary resource directory
 * and then imported by path. The manager outlives each test, so the fixture empties it afterwards
 * and the import order within a test decides the defaults.
 */
#include <gtest/gtest.h>

#include "graphics/text/fontmanager.h"
#include "graphics/support/fontfixture.h"

namespace {

class FontManagerTest : public ::testing::Test
{
protected:
    void TearDown() override { g_fonts.clearFonts(); }
    ResourceDir dir;
};

TEST_F(FontManagerTest, FirstFontIsTheDefaultAndTheSecondTheWidgetDefault)
{
    // The log is shared, so the test compares counts before and after instead of expecting an
    // absolute number.
    const int notFound = countLogged("Font 'nothing' not found");
    EXPECT_FALSE(g_fonts.getFont("nothing")) << "before any font there is no default";
    EXPECT_EQ(countLogged("Font 'nothing' not found"), notFound + 1);

    fonttest::writeFont(dir, "first", {});
    fonttest::writeFont(dir, "second", {});
    fonttest::writeFont(dir, "third", {}, "  widget-default: true\n");
    fonttest::writeFont(dir, "fourth", {}, "  default: true\n");

    EXPECT_TRUE(g_fonts.importFont("/fonts/first"));
    EXPECT_TRUE(g_fonts.importFontWithSize("/fonts/second.zrfont", 20));
    EXPECT_EQ(g_fonts.getDefaultFont()->getName(), "first");
    EXPECT_EQ(g_fonts.getDefaultWidgetFont()->getName(), "second");

    // The flag in the descriptor overrides the import order, and for its own role only: "third"
    // takes the widget default, "fourth" later the general one.
    EXPECT_TRUE(g_fonts.importFont("/fonts/third"));
    EXPECT_EQ(g_fonts.getDefaultWidgetFont()->getName(), "third");
    EXPECT_TRUE(g_fonts.importFont("/fonts/fourth"));
    EXPECT_EQ(g_fonts.getDefaultFont()->getName(), "fourth");
    EXPECT_EQ(g_fonts.getDefaultWidgetFont()->getName(), "third");

    EXPECT_EQ(g_fonts.getFont("second")->getName(), "second");
    // An unknown name falls back to the current default, which is now "fourth".
    EXPECT_EQ(g_fonts.getFont("unknown")->getName(), "fourth");
}

TEST_F(FontManagerTest, ANameLoadedAgainReplacesTheOlderFont)
{
    fonttest::writeFont(dir, "label", {});
    fonttest::writeFont(dir, "other", {});
    ASSERT_TRUE(g_fonts.importFont("/fonts/label"));
    const BitmapFontPtr old = g_fonts.getFont("label");
    ASSERT_TRUE(g_fonts.importFont("/fonts/other"));
    ASSERT_TRUE(g_fonts.importFont("/fonts/label"));
    ASSERT_EQ(g_fonts.getFonts().size(), 2u);
    // The replacement is appended, so the list goes from label, other to other, label.
    EXPECT_EQ(g_fonts.getFonts().back()->getName(), "label");
    EXPECT_NE(g_fonts.getFont("label"), old);
    EXPECT_EQ(g_fonts.getDefaultFont(), old) << "the designated font keeps its own reference";
}

TEST_F(FontManagerTest, ADescriptorThatFailsIsReportedAndDropsTheOlderFont)
{
    fonttest::writeFont(dir, "label", {});
    ASSERT_TRUE(g_fonts.importFont("/fonts/label"));
    dir.write("fonts/label.zrfont", "Font\n  name: label\n  texture: label\n  glyph-size: 10 14\n");
    const int before = countLogged("Unable to load font from file '/fonts/label.zrfont'");
    EXPECT_FALSE(g_fonts.importFont("/fonts/label"));
    EXPECT_EQ(countLogged("Unable to load font from file '/fonts/label.zrfont'"), before + 1);
    // The older font is dropped although its replacement failed, so a failed reload does not keep
    // the previous state.
    EXPECT_FALSE(g_fonts.fontExists("label"));

    EXPECT_FALSE(g_fonts.importFont("/fonts/missing"));
    dir.write("fonts/noname.zrfont", "Font\n  texture: label\n");
    EXPECT_FALSE(g_fonts.importFont("/fonts/noname"));
}

} // namespace
