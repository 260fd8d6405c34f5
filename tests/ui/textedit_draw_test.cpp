/*
 * Drives a text edit directly from C++ and checks what it draws. The first fixture records single
 * frames from the widget's own draw call at a chosen clock time, then searches the recorded
 * objects by texture, colour and vertices. The second lays out four edits under one root, shows
 * them on a real screen, and compares the result with a stored picture and a few single pixels.
 * Both set the cached clock by hand, because the blinking of the cursor depends on it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/dispatch/clock.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/support/poolrecorder.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "lua/luainterface.h"
#include "support/goldenimage.h"
#include "ui/support/showwidget.h"
#include "ui/support/stylenode.h"
#include "ui/support/texttest.h"
#include "ui/support/widgetpicturetest.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"
#include "ui/widgets/uitextedit.h"

using gltest::Rgba;

namespace {

std::shared_ptr<UITextEdit> addEdit(const UIWidgetPtr& parent, const Rect& rect, std::string_view text)
{
    auto edit = std::make_shared<UITextEdit>();
    parent->addChild(edit);
    edit->setRect(rect);
    edit->setText(text);
    return edit;
}

// The frames a text edit records: its cursor is the one untextured rectangle a pixel wide.
class TextEditFrameTest : public UITextTest
{
protected:
    void SetUp() override
    {
        UITextTest::SetUp();
        g_clock.setCachedMicros(Start * 1000);
        m_edit = addEdit(g_ui.getRootWidget(), Rect(10, 10, 200, 20), "abc");
        m_edit->focus();
    }
    void TearDown() override
    {
        m_edit.reset();
        UITextTest::TearDown();
    }

    // The time is counted from Start, the instant SetUp gave the clock, not from the previous
    // frame. Drawing can itself change the blink state, so the order in which a test asks for its
    // frames matters.
    std::vector<DrawObject> frameAt(int64_t millis)
    {
        g_clock.setCachedMicros((Start + millis) * 1000);
        return m_recorder.record([&] { m_edit->draw(m_edit->getRect(), DrawPoolType::FOREGROUND); });
    }
    static bool hasCursor(const std::vector<DrawObject>& frame)
    {
        for(const DrawObject& object : frame) {
            const std::vector<float>& v = object.coords->vertices();
            // Twelve floats are two triangles of three x,y pairs, so v[0] is the x of the first
            // vertex and v[10] that of the last, and their difference is the width. A selection
            // rectangle is a glyph wide and does not match.
            if(!object.state.texture && v.size() == 12 && v[10] - v[0] == 1.0f)
                return true;
        }
        return false;
    }
    static bool texturedWith(const std::vector<DrawObject>& frame, const Color& color)
    {
        for(const DrawObject& object : frame)
            if(object.state.texture && object.state.color == color)
                return true;
        return false;
    }

    static constexpr int64_t Start = 100000;
    std::shared_ptr<UITextEdit> m_edit;
    PoolRecorder m_recorder;
};

} // namespace

TEST_F(TextEditFrameTest, TheCursorShowsForAThirdOfItsCycle)
{
    // Starts the cycle at the current clock, which is Start, so the times below are also offsets
    // into the cycle: shown up to 333 ms, hidden from 334 ms. The frame at 666 begins a new cycle,
    // which puts 700 only 34 ms into it.
    m_edit->blinkCursor();
    EXPECT_TRUE(hasCursor(frameAt(0)));
    EXPECT_TRUE(hasCursor(frameAt(333)));
    EXPECT_FALSE(hasCursor(frameAt(334)));
    EXPECT_FALSE(hasCursor(frameAt(665)));
    EXPECT_FALSE(hasCursor(frameAt(666))) << "the cycle restarts here, hidden this once";
    EXPECT_TRUE(hasCursor(frameAt(700)));

    // This frame falls 434 ms into the cycle begun at 666, in its hidden part. The cursor seen
    // next at the same clock time can therefore only come from the edit.
    frameAt(1100);
    m_edit->appendText("d");
    EXPECT_TRUE(hasCursor(frameAt(1100))) << "an edit shows the cursor at once";
    m_edit->setCursorVisible(false);
    EXPECT_FALSE(hasCursor(frameAt(1100)));
    m_edit->setCursorVisible(true);
    g_ui.getRootWidget()->focusChild(nullptr, Fw::ActiveFocusReason);
    EXPECT_FALSE(hasCursor(frameAt(1100))) << "only the active edit has a cursor";
}

TEST_F(TextEditFrameTest, ThePlaceholderShowsOnlyWhileNothingIsDisplayed)
{
    m_edit->parseCustomStyle(styleNode({{"placeholder", "name"}, {"placeholder-color", "#00ff00"}, {"placeholder-font", "block"}}));
    m_edit->setText("");
    EXPECT_TRUE(texturedWith(frameAt(0), Color::green));
    m_edit->appendText("x");
    const auto frame = frameAt(0);
    EXPECT_FALSE(texturedWith(frame, Color::green));
    EXPECT_TRUE(texturedWith(frame, Color::white)) << "the text's own glyphs";
}

TEST_F(TextEditFrameTest, ColouredRunsShareOneBufferPerColour)
{
    m_edit->setColoredText("{ab, #ff0000}{cd, #00ff00}{ef, #ff0000}");
    EXPECT_EQ(m_edit->getText(), "abcdef");
    std::vector<std::pair<Color, int>> glyphs;
    // Each glyph is two triangles, six vertices, so the division yields glyphs per buffer. The two
    // red runs, "ab" and "ef", merge into one buffer of 4 beside the green one of 2.
    for(const DrawObject& object : frameAt(0))
        if(object.state.texture)
            glyphs.emplace_back(object.state.color, object.coords->getVertexCount() / 6);
    // ordered by the packed colour, red's 0xff0000ff before green's 0xff00ff00
    EXPECT_EQ(glyphs, (std::vector<std::pair<Color, int>>{{Color::red, 4}, {Color::green, 2}}));
}

TEST_F(TextEditFrameTest, TheSelectionIsCachedUntilItChanges)
{
    m_edit->setSelectionBackgroundColor(Color::red);
    // The end is exclusive: 1 to 3 covers "b" and "c", one rectangle per glyph, hence 2, and 0 to
    // 3 gives 3.
    m_edit->setSelection(1, 3);
    const auto count = [](const std::vector<DrawObject>& frame) {
        int rects = 0;
        for(const DrawObject& object : frame)
            if(!object.state.texture && object.state.color == Color::red)
                rects += object.coords->getVertexCount() / 6;
        return rects;
    };
    EXPECT_EQ(count(frameAt(0)), 2);
    EXPECT_EQ(count(frameAt(1)), 2) << "the cached rectangles";
    m_edit->setSelection(0, 3);
    EXPECT_EQ(count(frameAt(2)), 3);
}

namespace {

// Text edits recorded into the foreground pool and replayed on the screen.
class TextEditPictureTest : public WidgetPictureFixture
{
protected:
    void SetUp() override
    {
        WidgetPictureFixture::SetUp();
        // A skip in the base SetUp only leaves that function, so without this check the set-up
        // would go on here.
        if(IsSkipped())
            return;
        ASSERT_TRUE(installBlockFont(m_dir));
        // A fixed time keeps the blink phase the same in both frames and in every run.
        g_clock.setCachedMicros(50'000'000);
    }
    void show() { showWidget(m_root); }

    // A focused edit with a selection and its cursor, an empty one with its placeholder, a
    // multi-line one whose selection crosses a line break, and a hidden one scrolled to its end.
    void buildScene()
    {
        m_root = std::make_shared<UIWidget>();
        m_root->setRect(Rect(0, 0, Width, Height));
        m_root->setBackgroundColor(Color(20, 20, 40));

        const auto selected = addEdit(m_root, Rect(5, 5, 150, 18), "hello world");
        selected->setPadding(2);
        selected->setBackgroundColor(Color(60, 60, 90));
        selected->setColor(Color::yellow);
        selected->setSelectionBackgroundColor(Color(200, 0, 0));
        selected->setSelection(4, 8);
        selected->setCursorPos(-1);
        selected->focus();

        const auto empty = addEdit(m_root, Rect(5, 28, 150, 18), "");
        empty->setBackgroundColor(Color(60, 60, 90));
        empty->parseCustomStyle(styleNode({{"placeholder", "name"}, {"placeholder-color", "#a0a0a0"}, {"placeholder-font", "block"}}));

        const auto lines = addEdit(m_root, Rect(5, 50, 60, 45), "");
        lines->setBackgroundColor(Color(0, 60, 0));
        lines->setMultiline(true);
        lines->setText("ab\ncd");
        lines->setSelectionBackgroundColor(Color::blue);
        lines->setSelection(1, 4);

        // Eight stars of 8 pixels need 64, but the edit is 40 wide. The second argument of
        // setCursorPos makes the view follow the cursor, which shows the end of the text although
        // another edit has the focus.
        const auto hidden = addEdit(m_root, Rect(80, 50, 40, 18), "password");
        hidden->setBackgroundColor(Color(90, 60, 60));
        hidden->setTextHidden(true);
        hidden->setCursorPos(-1, true);
        g_dispatcher.poll(); // the geometry notices lay the edits out
    }
};

} // namespace

TEST_F(TextEditPictureTest, TextEditsDrawAsThePictureShows)
{
    buildScene();
    // the first frame draws the font texture itself, the next from its atlas place
    for(int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        show();
        EXPECT_TRUE(golden::matches(screen(), "tests/ui/golden/textedits.png", 2));
        // The first edit starts at x 5 with a padding of 2, so glyph k covers 7 + 8k to 14 + 8k.
        // Pixel 8 is in glyph 0, 50 in the space at index 5, and 56 in the "w" at index 6; the
        // selection runs from 4 to 8. The eleven glyphs end at 7 + 88 = 95, the one column of the
        // cursor, so 96 is background again.
        EXPECT_EQ(pixel(8, 10), (Rgba{255, 255, 0, 255})) << "an unselected glyph in the edit's colour";
        EXPECT_EQ(pixel(56, 10), (Rgba{255, 255, 255, 255})) << "a selected glyph in the selection colour";
        EXPECT_EQ(pixel(50, 10), (Rgba{200, 0, 0, 255})) << "the selection background behind a space";
        EXPECT_EQ(pixel(95, 10), (Rgba{255, 255, 0, 255})) << "the cursor after the text";
        EXPECT_EQ(pixel(96, 10), (Rgba{60, 60, 90, 255}));
        EXPECT_EQ(pixel(8, 36), (Rgba{160, 160, 160, 255})) << "the placeholder";
    }
}
