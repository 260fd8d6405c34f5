/*
 * Checks text that keeps its glyph quads between draws, using the rebuild counter to tell reuse
 * from new layout. Draws run inside the recorder, which returns the recorded objects so that
 * vertices can be counted. The fixture writes two fonts with different letter widths, so sizes can
 * be worked out by hand and a change of font is a real change.
 */
#include <gtest/gtest.h>

#include "graphics/text/cachedtext.h"
#include "graphics/support/fontfixture.h"
#include "graphics/support/poolrecorder.h"

namespace {

class CachedTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fonttest::writeFont(dir, "label", {{'A', 7}, {'B', 8}});
        fonttest::writeFont(dir, "other", {{'A', 5}, {'B', 5}});
        font = fonttest::loadFont("label");
    }
    ResourceDir dir;
    PoolRecorder recorder;
    BitmapFontPtr font;
};

TEST_F(CachedTextTest, QuadsAreRebuiltOnlyWhenSomethingChanged)
{
    CachedText text;
    EXPECT_TRUE(recorder.record([&] { text.draw(Rect(0, 0, 100, 20), Color::white); }).empty())
        << "without a font nothing is drawn";
    EXPECT_EQ(text.getTextSize(), Size(-1, -1));

    text.setText("ABBA");
    text.setFont(font);
    EXPECT_EQ(text.getAlign(), Fw::AlignCenter);
    // The advances add up to 7 + 8 + 8 + 7 = 30, and a single line is 14 high.
    EXPECT_EQ(text.getTextSize(), Size(30, 14));

    const Rect rect(0, 0, 100, 20);
    auto objects = recorder.record([&] { text.draw(rect, Color::white); });
    EXPECT_EQ(PoolRecorder::vertexCount(objects), 4 * 6);
    recorder.record([&] { text.draw(rect, Color::white); });
    EXPECT_EQ(text.getRebuildCount(), 1) << "the same rectangle reuses the quads";

    struct Step
    {
        const char* name;
        std::function<void()> change;
        Rect rect;
    };
    const BitmapFontPtr other = fonttest::loadFont("other");
    const Step steps[] = {
        {"another rectangle", [] {}, Rect(10, 0, 100, 20)},
        {"another text", [&] { text.setText("AB"); }, Rect(10, 0, 100, 20)},
        {"another alignment", [&] { text.setAlign(Fw::AlignTopLeft); }, Rect(10, 0, 100, 20)},
        {"another font", [&] { text.setFont(other); }, Rect(10, 0, 100, 20)},
    };
    // Steps build on each other: each one changes a single input and keeps the rest, so every draw
    // must add exactly one rebuild.
    int rebuilds = text.getRebuildCount();
    for(const Step& step : steps) {
        step.change();
        recorder.record([&] { text.draw(step.rect, Color::white); });
        EXPECT_EQ(text.getRebuildCount(), ++rebuilds) << step.name;
    }
    text.setText("AB");
    text.setAlign(Fw::AlignTopLeft);
    recorder.record([&] { text.draw(Rect(10, 0, 100, 20), Color::white); });
    EXPECT_EQ(text.getRebuildCount(), rebuilds) << "setting equal values changes nothing";
}

TEST_F(CachedTextTest, WrapBreaksTheTextForTheFont)
{
    CachedText text;
    text.setText("AAA AAA");
    text.wrap(40);
    EXPECT_EQ(text.getText(), "AAA AAA") << "without a font the text stays";
    text.setFont(font);
    text.wrap(40);
    // Three letters take 21, so both words need at least 42 and exceed 40. The break goes in after
    // the space, which stays in the text.
    EXPECT_EQ(text.getText(), "AAA \nAAA");
    EXPECT_EQ(text.getTextSize().height(), 28);
}

TEST_F(CachedTextTest, DrawTextRecordsTheClippedGlyphs)
{
    // A covers 0 to 7, B 7 to 15, and the next A 15 to 22, cut at 20. The last B would start at
    // 22.
    const auto objects = recorder.record([&] { font->drawText("ABAB", Rect(0, 0, 20, 20), Color::red); });
    ASSERT_EQ(objects.size(), 1u) << "one texture and colour: one draw call";
    EXPECT_EQ(PoolRecorder::vertexCount(objects), 3 * 6) << "the fourth glyph lies outside";
}

} // namespace
