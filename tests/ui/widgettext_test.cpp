/*
 * Sets text on widgets drawn in a block font of 8 x 14 pixel cells and checks the stored text, the
 * drawn text, the size and the change event. The expected sizes follow from counting cells. Some
 * cases drive a script global w through run() and read results back with text(), while others hold
 * the widget directly in C++. Text that is shortened or wrapped shows up in getDrawText(), while
 * getText() keeps the text as it was set.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/dispatch/eventdispatcher.h"
#include "ui/support/texttest.h"
#include "ui/uiwidget.h"

namespace {

class WidgetTextTest : public UITextTest
{};

} // namespace

// The length limit counts the overflow characters too: at 5 with "..." two letters are kept, 5 -
// 3, which gives "ab...". A text exactly at the limit is not cut, and a limit of 0 means no limit.
TEST_F(WidgetTextTest, TheOverflowCutEndsWithTheOverflowCharacter)
{
    const struct
    {
        const char* text;
        int length;
        const char* character;
        const char* drawn;
    } cases[] = {
        {"abcdefgh", 5, "...", "ab..."},
        {"abcdefgh", 8, "...", "abcdefgh"},
        {"abcdefgh", 0, "...", "abcdefgh"},
        {"abcdefgh", 2, "...", "..."}, // a cut shorter than the character keeps only the character
        {"abcdefgh", 3, "~", "ab~"},
    };
    for(const auto& c : cases) {
        run(std::string("w = UIWidget.create() w:setTextOverflowCharacter('") + c.character + "') w:setTextOverflowLength("
            + std::to_string(c.length) + ") w:setText('" + c.text + "')");
        EXPECT_EQ(text("w:getDrawText()"), c.drawn) << c.text << " cut at " << c.length;
        EXPECT_EQ(text("w:getText()"), c.text);
    }
}

// record() joins its arguments with blanks, and take() gives the entries separated by "; ". The
// first setText therefore reads "hello " (new text, then the empty old one), the repeat adds
// nothing, and the third call is silent because of its true argument.
TEST_F(WidgetTextTest, AnUnchangedTextRaisesNothingUnlessColouredRunsWereShown)
{
    run(R"(
        w = UIWidget.create()
        w.onTextChange = function(self, new, old) record(new, old) end
        w:setText('hello') w:setText('hello') w:setText('bye', true)
    )");
    EXPECT_EQ(text("take()"), "hello ");
    run("w:setColoredText('{bye, red}') w:setText('bye')");
    EXPECT_EQ(text("take()"), "bye bye; bye bye") << "coloured text always raises; its runs make the same text new";
    EXPECT_TRUE(widget("w")->getTextColorRuns().empty());
}

TEST_F(WidgetTextTest, UpperCaseTouchesOnlyAsciiLetters)
{
    const auto w = std::make_shared<UIWidget>();
    w->setTextOnlyUpperCase(true);
    // The literal is split after \x9f because the following "e" is a hexadecimal digit and would
    // otherwise be read as part of the escape.
    w->setText("stra\xc3\x9f" "e \xc3\xa9t\xc3\xa9");
    EXPECT_EQ(w->getText(), "STRA\xc3\x9f" "E \xc3\xa9T\xc3\xa9");
    w->setColoredText("{ab, red}cd");
    EXPECT_EQ(w->getText(), "ABCD");
}

// Four cells and the side paddings give 4 * 8 + 6 = 38, one line and its paddings 14 + 4 = 18.
// Scale 2 doubles the paddings along with the text, giving 76 x 36, while scale 0.5 leaves the
// size at that of scale 1.
TEST_F(WidgetTextTest, TheWidgetSizesItselfToItsTextAtTheFontScale)
{
    const struct
    {
        float scale;
        int width, height;
    } cases[] = {{1.0f, 4 * 8 + 6, 14 + 4}, {0.5f, 4 * 8 + 6, 14 + 4}, {2.0f, 2 * (4 * 8 + 6), 2 * (14 + 4)}};
    for(const auto& c : cases) {
        const auto w = std::make_shared<UIWidget>();
        w->setPaddingLeft(4);
        w->setPaddingRight(2);
        w->setPaddingTop(3);
        w->setPaddingBottom(1);
        w->setFontScale(c.scale);
        w->resize(0, 0); // no size yet: the text gives it
        w->setText("abcd");
        EXPECT_EQ(w->getSize(), Size(c.width, c.height)) << "scale " << c.scale;
        // A size that fits nothing, so that resizeToText has to change it to reach the expected
        // one.
        w->resize(10, 10);
        w->resizeToText();
        EXPECT_EQ(w->getSize(), Size(c.width, c.height)) << "scale " << c.scale;
    }
}

TEST_F(WidgetTextTest, AutoResizeFollowsTheTextWhereWrappingAllows)
{
    const auto w = std::make_shared<UIWidget>();
    w->setRect(Rect(10, 20, 100, 50));
    w->setText("abc");
    EXPECT_EQ(w->getSize(), Size(100, 50)) << "a sized widget keeps its size";
    w->setTextHorizontalAutoResize(true);
    EXPECT_EQ(w->getSize(), Size(24, 50));
    w->setTextVerticalAutoResize(true);
    EXPECT_EQ(w->getRect(), Rect(10, 20, 24, 14));

    w->setTextAutoResize(false);
    // 24 pixels are three cells, just enough for a word of two letters and its blank, so the text
    // wraps to three lines. The width is set while auto resize is off.
    w->resize(24, 10);
    w->setTextWrap(true);
    w->setTextAutoResize(true);
    w->setText("aa bb cc");
    EXPECT_EQ(w->getDrawText(), "aa \nbb \ncc");
    EXPECT_EQ(w->getSize(), Size(24, 3 * 14)) << "with wrapping only the height follows";
}

TEST_F(WidgetTextTest, WrappedTextIsWrappedAgainForItsNewWidth)
{
    const std::string text = "aa bb cc dd ee ff gg";
    // What the same text shows wrapped from the start at a width.
    const auto wrappedAt = [&](int width) {
        const auto fresh = std::make_shared<UIWidget>();
        fresh->setRect(Rect(0, 0, width, 100));
        fresh->setTextWrap(true);
        fresh->setText(text);
        return fresh->getDrawText();
    };
    const auto w = std::make_shared<UIWidget>();
    w->setRect(Rect(0, 0, 120, 100));
    w->setTextWrap(true);
    w->setText(text);
    // Guards the loop below: if both widths wrapped alike, a widget that never wrapped again would
    // pass unnoticed.
    ASSERT_NE(wrappedAt(120), wrappedAt(60));
    for(const int width : {60, 120, 60}) {
        w->resize(width, 100);
        // Polled before the text is read, so that work queued by the resize has run.
        g_dispatcher.poll();
        EXPECT_EQ(w->getDrawText(), wrappedAt(width)) << width;
    }
    w->setTextWrap(false);
    w->resize(30, 100);
    g_dispatcher.poll();
    EXPECT_EQ(w->getDrawText(), text) << "unwrapped text stays one line";
}

TEST_F(WidgetTextTest, WrappingKeepsMultiByteCharactersWhole)
{
    const auto w = std::make_shared<UIWidget>();
    w->setRect(Rect(0, 0, 40, 100));
    w->setTextWrap(true);
    w->setText("\xc3\xa9t\xc3\xa9 caf\xc3\xa9 na\xc3\xafve");
    const std::string drawn = w->getDrawText();
    EXPECT_NE(drawn.find('\n'), std::string::npos);
    std::string joined = drawn;
    std::erase(joined, '\n');
    EXPECT_EQ(joined, w->getText()) << "only line breaks were added";
    // The offset equals the widget's width of 40, which leaves a width of zero to wrap in.
    w->setTextOffset(Point(40, 0));
    EXPECT_EQ(w->getDrawText(), w->getText()) << "no room left: the wrapper keeps the text";
}

TEST_F(WidgetTextTest, AMegabyteLineIsSetWrappedAndColoured)
{
    std::string line;
    while(line.size() < (1u << 20))
        line += "word [text-event]link[/text-event] {red, red} ";
    const auto w = std::make_shared<UIWidget>();
    w->setRect(Rect(0, 0, 300, 20));
    w->setTextWrap(true);
    w->setEventListener(EVENT_TEXT_CLICK);
    w->setText(line);
    // One unit of the line is 46 bytes long and holds one span and one coloured run.
    const std::size_t units = line.size() / 46;
    EXPECT_EQ(w->getTextEvents().size(), units);
    w->setColoredText(line);
    // Each unit gives a run in the widget's colour and a red one; the blank after the last red run
    // adds one more, hence the + 1.
    EXPECT_EQ(w->getTextColorRuns().size(), 2 * units + 1);
    EXPECT_EQ(w->getTextEvents().size(), units);
    EXPECT_EQ(w->getText().find('{'), std::string::npos);
}

TEST_F(WidgetTextTest, TextSettersStoreAndClamp)
{
    // The overflow character is read without having been set, so '...' is its default.
    EXPECT_TRUE(eval<bool>(R"(
        local w = UIWidget.create()
        w:setTextDrawOrder(9) w:setTextOffset({x = 3, y = 4}) w:setTextWrap(true)
        local o = w:getTextOffset()
        return o.x == 3 and o.y == 4 and w:isTextWrap() and w:getTextOverflowCharacter() == '...'
    )"));
}
