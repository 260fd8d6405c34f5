/*
 * Sets text with [text-event] tags and {text, colour} runs on widgets, then checks the spans
 * found, the areas they cover on screen and the script events raised by clicking or hovering over
 * them. Parsing happens when the text is set and gives spans as offsets into the text without its
 * markup. Drawing a frame turns those spans into boxes and underline dashes, so the tests that
 * click or hover call drawOnce() after setting the text. The listener has to be in place before
 * setText, which otherwise leaves the tags in the text, while setColoredText reads them either
 * way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "graphics/painter/coordsbuffer.h"
#include "graphics/support/dejavu.h"
#include "graphics/text/bitmapfont.h"
#include "graphics/text/fontmanager.h"
#include "graphics/text/ttfloader.h"
#include "graphics/support/poolrecorder.h"
#include "ui/support/inputscene.h"
#include "ui/uimanager.h"
#include "ui/support/texttest.h"
#include "ui/uiwidget.h"

namespace {

// Widgets with the 8-pixel block font, text at the top left, hit areas built by one drawn frame.
class WidgetTextEventsTest : public UITextTest
{
protected:
    // Sets the listener before any text is given, since setText takes out the tags only for a
    // widget that listens. With the text at the top left, the glyph at index i starts 8 * i pixels
    // right of the widget's left edge in the block font.
    UIWidgetPtr make(const Rect& rect, WidgetEvents listen)
    {
        auto w = std::make_shared<UIWidget>();
        w->setRect(rect);
        w->setTextAlign(Fw::AlignTopLeft);
        if(listen != EVENT_NONE)
            w->setEventListener(listen);
        return w;
    }
    // Draws the widget into the recorder rather than to a screen. The tests read boxes, dashes and
    // click results after this call, because the frame is what lays out the spans.
    void drawOnce(const UIWidgetPtr& w)
    {
        m_recorder.record([&] { w->draw(w->getRect(), DrawPoolType::FOREGROUND); });
    }
    // Writes each span as text:start-end, with the end one past the last byte, and adds "!" where
    // the span has no underline. In "Walk north now" the span reads "north:5-10".
    static std::string events(const UIWidgetPtr& w)
    {
        std::string out;
        for(const auto& e : w->getTextEvents())
            out += (out.empty() ? "" : " ") + e.text + ":" + std::to_string(e.start) + "-" + std::to_string(e.end)
                   + (e.noUnderline ? "!" : "");
        return out;
    }
    // Writes each box as text@x1,y1-x2,y2. The right and bottom edges are the last pixels inside,
    // so five cells from x = 40 end at 79 and a line of 14 ends at 13.
    static std::string boxes(const UIWidgetPtr& w)
    {
        std::string out;
        for(const auto& [r, text] : w->getTextEventBoxes())
            out += (out.empty() ? "" : " ") + text + "@" + std::to_string(r.x1) + "," + std::to_string(r.y1) + "-"
                   + std::to_string(r.x2) + "," + std::to_string(r.y2);
        return out;
    }

    PoolRecorder m_recorder;
};

} // namespace

TEST_F(WidgetTextEventsTest, AClickOnASpanRaisesItsText)
{
    const auto w = make(Rect(0, 0, 200, 20), EVENT_TEXT_CLICK);
    g_lua.pushObject(w);
    g_lua.setGlobal("w");
    run(R"(
        w.onTextClick = function(self, text, pos) record('text', text, pos.x) end
        w.onClick = function(self) record('click') end
        w:setText('Walk [text-event]north[/text-event] now')
    )");
    EXPECT_EQ(w->getText(), "Walk north now");
    EXPECT_EQ(events(w), "north:5-10");
    drawOnce(w);
    EXPECT_EQ(boxes(w), "north@40,0-79,13");
    EXPECT_EQ(w->getTextEventCoordsBuffer()->getVertexCount(), 10 * 6) << "a dash every 4 pixels over 40";
    // 79 is the last column of the span and 80 the first one past it, which pins the right edge as
    // inclusive.
    EXPECT_EQ(text("w:getTextByPos({x = 79, y = 13})"), "north");
    EXPECT_EQ(text("w:getTextByPos({x = 80, y = 5})"), "");
    // A click on the span raises onTextClick and then onClick as well; a click on plain text
    // raises onClick alone. Two clicks therefore leave three records.
    w->onClick(Point(45, 5));
    w->onClick(Point(5, 5));
    EXPECT_EQ(text("take()"), "text north 45; click; click");
}

TEST_F(WidgetTextEventsTest, AMarkedSpanIsReportedButNotUnderlined)
{
    const auto w = make(Rect(0, 0, 200, 20), EVENT_TEXT_CLICK);
    // The \x01 right after the opening tag marks the span as not underlined. It is dropped from
    // the text, so "word" still starts at 3 and its box runs from 3 * 8 = 24 to 7 * 8 - 1 = 55.
    w->setText("abc[text-event]\x01word[/text-event]de");
    EXPECT_EQ(w->getText(), "abcwordde");
    EXPECT_EQ(events(w), "word:3-7!");
    drawOnce(w);
    EXPECT_EQ(boxes(w), "word@24,0-55,13");
    EXPECT_EQ(w->getTextEventCoordsBuffer()->getVertexCount(), 0);
}

TEST_F(WidgetTextEventsTest, WithoutAListenerTheMarkupShows)
{
    const auto w = make(Rect(0, 0, 200, 20), EVENT_NONE);
    w->setText("abc[text-event]word[/text-event]de");
    EXPECT_EQ(w->getText(), "abc[text-event]word[/text-event]de");
    EXPECT_TRUE(w->getTextEvents().empty());
    w->setText("[text-event]open only");
    EXPECT_EQ(w->getText(), "[text-event]open only") << "unbalanced markup stays as written";
}

TEST_F(WidgetTextEventsTest, ScriptsStripMarkupFromUntrustedText)
{
    // Braces and tags must be gone however they are nested. In the second case taking out the
    // inner tag joins "[text-e" and "vent]" into a new one, and in the third taking out the brace
    // does the same, so a single pass over the tags is not enough.
    const struct
    {
        const char* said; // by another player
        const char* shown;
    } cases[] = {
        {"{fake, blue}[text-event]link[/text-event]", "Tell fake, bluelink"},
        {"[text-e[text-event]vent]north[/text-e[/text-event]vent]", "Tell north"},
        {"[text-e{vent]north[/text-e}vent]", "Tell north"},
        {"{[text-event]{north, blue}[/text-event], red}", "Tell north, blue, red"},
    };
    run(R"(
        w = UIWidget.create() w:setRect({x = 0, y = 0, width = 400, height = 20}) w:setEventListener(1)
        w.onTextClick = function(self, text) record('clicked', text) end
    )");
    for(const auto& c : cases) {
        // The line reaches the script as a value in a global, so none of its characters are read
        // as script source.
        g_lua.pushString(c.said);
        g_lua.setGlobal("said");
        run("w:setColoredText('{Tell, red} ' .. UIWidget.stripTextMarkup(said))");
        EXPECT_EQ(text("w:getText()"), c.shown) << c.said;
        EXPECT_TRUE(widget("w")->getTextEvents().empty()) << c.said;
        // The red "Tell" and the rest in the widget's colour make two runs; a third would mean
        // that a brace in the line had been read as a colour.
        EXPECT_EQ(widget("w")->getTextColorRuns().size(), 2u) << c.said;
        drawOnce(widget("w"));
        // One click in each of the 50 cells across the 400 pixels of the widget, so a span left
        // anywhere along the line would be recorded.
        for(int x = 1; x < 400; x += 8)
            widget("w")->onClick(Point(x, 5));
        EXPECT_EQ(text("take()"), "") << c.said;
    }
}

TEST_F(WidgetTextEventsTest, MegabyteLinesOfMarkupGiveTheirSpans)
{
    const auto repeat = [](std::string_view unit, int times) {
        std::string text;
        text.reserve(unit.size() * std::size_t(times));
        for(int i = 0; i < times; ++i)
            text += unit;
        return text;
    };
    // Each opening is followed by a line break before any closing tag, so none of them can become
    // a span. Searching to the end of the text again for each of the 75000 openings would make the
    // work grow with the square of the length.
    const std::string openings = repeat("[text-event]a\n", 75000); // 1 MB, every span broken
    // textSize counts what is left after parsing. With 90000 openings and one closing tag, the
    // first opening starts the span and the other 89999, at 12 bytes each, are its text. In the
    // last case each unit leaves "a" and an unclosed tag, 1 + 12 = 13 bytes.
    const struct
    {
        std::string text;
        bool colored;
        std::size_t textSize;
        std::size_t events;
        std::string lastEvent;
    } cases[] = {
        {openings + "[text-event]b[/text-event]", false, openings.size() + 1, 1, "b"},
        {openings + "[/text-event]", false, openings.size() + 13, 0, ""},
        // coloured text: the openings that close nothing stay, the last one is a span
        {openings + "[text-event]b[/text-event]", true, openings.size() + 1, 1, "b"},
        {repeat("[text-event]", 90000) + "[/text-event]", false, 89999 * 12, 1, repeat("[text-event]", 89999)},
        {repeat("[text-event]", 90000) + "[/text-event]", true, 89999 * 12, 1, repeat("[text-event]", 89999)},
        {repeat("[text-event]x[/text-event]", 40000), false, 40000, 40000, "x"},
        {repeat("{a", 500000) + "}", true, 1000001, 0, ""},
        {repeat("{a,red}[text-event]", 50000), true, 50000 * 13, 0, ""},
    };
    for(const auto& c : cases) {
        const auto w = make(Rect(0, 0, 200, 20), EVENT_TEXT_CLICK);
        if(c.colored)
            w->setColoredText(c.text);
        else
            w->setText(c.text);
        // The messages show only the first 60 bytes, as the inputs run to a megabyte.
        EXPECT_EQ(w->getText().size(), c.textSize) << c.text.substr(0, 60);
        ASSERT_EQ(w->getTextEvents().size(), c.events) << c.text.substr(0, 60);
        if(c.events > 0) {
            EXPECT_EQ(w->getTextEvents().back().text, c.lastEvent) << c.text.substr(0, 60);
        }
    }
}

TEST_F(WidgetTextEventsTest, ColouredRunsCarryTheirSpans)
{
    const struct
    {
        const char* input;
        const char* text;
        // In the format of events(), with offsets into the text after both kinds of markup are
        // gone. In "go toit" the blank is at 2 and "to" at 3 to 5, so "it" is 5-7. A tag that
        // stays in the text counts too: "[text-event]a" and the line break are 14 bytes, which
        // puts "b" at 14-15.
        const char* events;
    } cases[] = {
        {"{Hello, red}world!", "Helloworld!", ""},
        {"x {[text-event]a[/text-event] and [text-event]b[/text-event], red}!", "x a and b!", "a:2-3 b:8-9"},
        {"[text-event]go[/text-event] {to, red}[text-event]\x01" "it[/text-event]", "go toit", "go:0-2 it:5-7!"},
        {"{a\n[text-event]b\n[/text-event], red}", "a\nb\n", ""}, // tags over a line break go, no span
        // an opening before a line break closes nothing: it stays, and the span after it is whole
        {"[text-event]a\n[text-event]b[/text-event] {c, red}", "[text-event]a\nb c", "b:14-15"},
        {"[text-event]a\n[text-event]x[text-event]b[/text-event]", "[text-event]a\nx[text-event]b", "x[text-event]b:14-28"},
        // as in plain text, the first opening on the line opens the span, the later ones are its text
        {"[text-event]a[text-event]b[/text-event]", "a[text-event]b", "a[text-event]b:0-14"},
        {"[text-event]a[text-event]b\n[/text-event]", "a[text-event]b\n", ""},
        {"[text-event]a{b, red}c[/text-event]", "[text-event]abc[/text-event]", ""}, // split by a run
        {"", "", ""},
    };
    for(const auto& c : cases) {
        // No listener is set, which shows that setColoredText finds spans without one, unlike
        // setText.
        const auto w = make(Rect(0, 0, 200, 20), EVENT_NONE);
        w->setColoredText(c.input);
        EXPECT_EQ(w->getText(), c.text) << c.input;
        EXPECT_EQ(events(w), c.events) << c.input;
    }
}

TEST_F(WidgetTextEventsTest, ColouredRunsStartWhereTheirTextDoes)
{
    const auto w = make(Rect(0, 0, 200, 20), EVENT_NONE);
    w->setColor(Color::green);
    // The last comma in the braces separates the colour, so the text of the third run is "a, b".
    // The runs start at 0, at 5 after "Hello" and at 11 after "world!".
    w->setColoredText("{Hello, red}world!{a, b, #0000ff}");
    const TextColorRanges& runs = w->getTextColorRuns();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], std::make_pair(0, Color::red)) << "no base run before a leading coloured one";
    EXPECT_EQ(runs[1], std::make_pair(5, Color::green));
    EXPECT_EQ(runs[2], std::make_pair(11, Color::blue));
    EXPECT_EQ(w->getText(), "Helloworld!a, b");

    // Changing the widget's colour reaches the runs that were in the old one without setting the
    // text again; the red run keeps its own.
    w->setColor(Color::yellow);
    EXPECT_EQ(w->getTextColorRuns()[1].second, Color::yellow) << "runs in the widget colour follow it";
    EXPECT_EQ(w->getTextColorRuns()[0].second, Color::red);
    w->setColoredText("{x, nocolour}");
    EXPECT_EQ(w->getTextColorRuns()[0].second, Color::white) << "an unknown colour gives white";
    w->setColoredText("");
    EXPECT_TRUE(w->getTextColorRuns().empty());
}

TEST_F(WidgetTextEventsTest, EachRunKeepsItsOwnColourWhereColoursRepeatOrAlternate)
{
    const auto w = make(Rect(0, 0, 200, 20), EVENT_NONE);
    w->setColor(Color::green);
    const struct
    {
        const char* input;
        // One colour for each run, in order. Neighbours of equal colour stay separate runs, even
        // when written differently, as with #ff0000 and #ff0000ff. Text outside braces, such as
        // the "x", gets a run in the widget's green.
        std::vector<Color> colors;
    } cases[] = {
        {"{a, red}{b, red}{c,red}", {Color::red, Color::red, Color::red}},
        {"{a, red}{b, blue}{c, red}x{d, blue}", {Color::red, Color::blue, Color::red, Color::green, Color::blue}},
        {"{a, #ff0000}{b, #ff0000ff}{c, #0000ff}{d, #ff0000}", {Color::red, Color::red, Color::blue, Color::red}},
        {"{a, red}{b, nocolour}{c, red}", {Color::red, Color::white, Color::red}},
    };
    for(const auto& c : cases) {
        w->setColoredText(c.input);
        std::vector<Color> colors;
        for(const auto& run : w->getTextColorRuns())
            colors.push_back(run.second);
        EXPECT_EQ(colors, c.colors) << c.input;
    }
}

// A change handler that sets the text again, on the same widget and then on others, or destroys
// it: each call ends with its own text, runs and spans, none left over from the call around it.
TEST_F(WidgetTextEventsTest, TextSetAgainFromItsChangeHandlerIsTheOneKept)
{
    // The calls nest three deep. The outer setColoredText raises the handler, which sets the
    // "inner" text; that raises it again, and it marks up the other widget and sets the "last"
    // text; the third raise does nothing. The two outer calls then return and must not put their
    // own runs or spans back over those of the innermost.
    run(R"(
        w = UIWidget.create() w:setRect({x = 0, y = 0, width = 400, height = 20}) w:setEventListener(1)
        other = UIWidget.create() other:setRect({x = 0, y = 0, width = 400, height = 20}) other:setEventListener(1)
        depth = 0
        w.onTextChange = function(self, text)
            depth = depth + 1
            if depth == 1 then
                self:setColoredText('{inner, blue} [text-event]b[/text-event]{x, blue}')
            elseif depth == 2 then
                other:setColoredText('{o, red}[text-event]c[/text-event]')
                self:setText('last [text-event]d[/text-event] [text-event]e[/text-event]')
            end
        end
        w:setColoredText('{outer, red} [text-event]a[/text-event]{y, red}{z, green}')
    )");
    EXPECT_EQ(text("depth"), "3");
    // This pointer keeps the widget alive past the destroy() in the second script, so its text and
    // spans can still be read afterwards.
    const UIWidgetPtr w = widget("w");
    EXPECT_EQ(w->getText(), "last d e");
    EXPECT_EQ(events(w), "d:5-6 e:7-8");
    EXPECT_TRUE(w->getTextColorRuns().empty());
    EXPECT_EQ(events(widget("other")), "c:1-2");
    EXPECT_EQ(widget("other")->getTextColorRuns().size(), 2u);

    run(R"(
        w.onTextChange = function(self) self:destroy() end
        w:setColoredText('{gone, red} [text-event]f[/text-event]')
    )");
    EXPECT_TRUE(w->isDestroyed());
    EXPECT_EQ(w->getText(), "gone f");
    EXPECT_EQ(events(w), "f:5-6");
}

// Widgets of their own marked up on two threads at once, as the main and the processing thread
// may: no scan state is shared between them. Silent, since scripts run on one thread at a time.
TEST_F(WidgetTextEventsTest, TwoThreadsMarkUpTheirOwnWidgetsAtOnce)
{
    const auto a = make(Rect(0, 0, 400, 20), EVENT_TEXT_CLICK);
    const auto b = make(Rect(0, 0, 400, 20), EVENT_TEXT_CLICK);
    // Failures are counted in an int that belongs to one thread and compared after the join, so
    // the threads share no counter. The seed shifts the colour by one, so that at the same step
    // the two widgets use different colours and a mix-up would show.
    const auto markUp = [](const UIWidgetPtr& w, int seed, int& wrong) {
        const std::string colours[] = {"red", "blue", "#00ff00"};
        for(int i = 0; i < 300; ++i) {
            const std::string& colour = colours[std::size_t(i + seed) % 3];
            // Gives three runs: x, y, and the span's text in the widget's colour. The span starts
            // at 2, after "x" and "y".
            w->setColoredText("{x, " + colour + "}{y, " + colour + "}[text-event]s" + std::to_string(i) + "[/text-event]", true);
            wrong += w->getTextColorRuns().size() != 3 || w->getTextColorRuns()[1].second != Color(colour)
                     || w->getTextEvents().size() != 1 || w->getTextEvents()[0].start != 2;
            // The first opening meets a line break before a closing tag, so it stays in the text
            // and only the second one makes a span.
            w->setText("go [text-event]a\n[text-event]n" + std::to_string(i) + "[/text-event]", true);
            wrong += w->getTextEvents().size() != 1 || w->getTextEvents()[0].text != "n" + std::to_string(i)
                     || w->getText() != "go [text-event]a\nn" + std::to_string(i);
        }
    };
    int wrongA = 0, wrongB = 0;
    std::thread other([&] { markUp(b, 1, wrongB); });
    markUp(a, 0, wrongA);
    // Joined before wrongB is read, as the other thread writes to it until it ends.
    other.join();
    EXPECT_EQ(wrongA, 0);
    EXPECT_EQ(wrongB, 0);
}

TEST_F(WidgetTextEventsTest, AWrappedSpanGetsOneBoxPerLine)
{
    // 48 pixels hold six cells, exactly "aa bb " with its blank. The first box covers "bb " from
    // 24 to 47, the blank included, and the second "cc" on the next line from 0 to 15. Both carry
    // the whole span's text, so a click on either line would name the same span.
    const auto w = make(Rect(0, 0, 48, 40), EVENT_TEXT_HOVER);
    w->setTextWrap(true);
    w->setText("aa [text-event]bb cc[/text-event]");
    EXPECT_EQ(w->getDrawText(), "aa bb \ncc") << "the blank stays at the end of the line";
    drawOnce(w);
    EXPECT_EQ(boxes(w), "bb cc@24,0-47,13 bb cc@0,14-15,27");
    // 24 pixels take six dashes and 16 take four, at six vertices each.
    EXPECT_EQ(w->getTextEventCoordsBuffer()->getVertexCount(), (6 + 4) * 6);
}

TEST_F(WidgetTextEventsTest, DashesStartEveryFourPixelsAndTheLastMayReachPastTheBox)
{
    // the second glyph is cut at the widget's right edge: the span covers 10 to 20
    const auto w = make(Rect(10, 0, 11, 20), EVENT_TEXT_CLICK);
    w->setText("[text-event]ab[/text-event]");
    drawOnce(w);
    EXPECT_EQ(boxes(w), "ab@10,0-20,13");
    const CoordsBufferPtr& dashes = w->getTextEventCoordsBuffer();
    // The cut span is 11 pixels wide, and 11 / 4 rounded up gives three dashes, at 10, 14 and 18.
    ASSERT_EQ(dashes->getVertexCount(), 3 * 6);
    // Two floats for each vertex and six vertices for each dash make the stride of 12. Index 0 and
    // 1 are the first vertex, 2 is the x of the second and 5 the y of the third, so a dash is 2
    // wide and lies from 12 to 14, at the bottom of the line.
    const std::vector<float>& v = dashes->vertices();
    for(int dash = 0; dash < 3; ++dash) {
        EXPECT_EQ(v[dash * 12 + 0], 10.0f + 4 * dash);
        EXPECT_EQ(v[dash * 12 + 2], 12.0f + 4 * dash);
        EXPECT_EQ(v[dash * 12 + 1], 12.0f);
        EXPECT_EQ(v[dash * 12 + 5], 14.0f);
    }
}

TEST_F(WidgetTextEventsTest, RemovingTheListenerDropsTheAreas)
{
    const auto w = make(Rect(0, 0, 200, 20), EVENT_TEXT_CLICK);
    w->setText("[text-event]ab[/text-event]");
    drawOnce(w);
    ASSERT_FALSE(w->getTextEventBoxes().empty());
    w->removeEventListener(EVENT_TEXT_CLICK);
    EXPECT_TRUE(w->getTextEventBoxes().empty());
    EXPECT_EQ(w->getTextEventCoordsBuffer()->getVertexCount(), 0);
    // Neither the text is set again nor a frame drawn before the box is checked.
    w->setEventListener(EVENT_TEXT_CLICK);
    EXPECT_EQ(boxes(w), "ab@0,0-15,13") << "listening again builds the areas at once";
}

TEST_F(WidgetTextEventsTest, HoveringFromSpanToSpanLeavesOneBeforeEnteringTheNext)
{
    // Input travels from the window through this callback to the UI and down to the widget, which
    // is why the widget has to be a child of the root here.
    g_window.setInputEventCallback([](const InputEvent& event) { g_ui.inputEvent(event); });
    g_ui.resize(Size(800, 600));
    const auto w = make(Rect(0, 0, 200, 20), EVENT_TEXT_HOVER);
    g_ui.getRootWidget()->addChild(w);
    g_lua.pushObject(w);
    g_lua.setGlobal("w");
    run("w.onTextHoverChange = function(self, text, hovered) record(text, tostring(hovered)) end");
    w->setText("[text-event]ab[/text-event] [text-event]cd[/text-event]");
    drawOnce(w);
    // Polls after each move, so that one move is handled before the next is fired.
    const auto moveTo = [this](int x, int y) {
        (g_window.*(&WindowInput::fireMouseMove))(Point(x, y));
        poll();
    };
    // "ab" covers 0 to 15 and "cd" 24 to 39. The second move stays on "ab" and raises nothing; the
    // third goes straight to "cd" and raises two events, the leaving first. 20 lies on the blank
    // between them, so "cd" is left there and the last move adds nothing.
    moveTo(5, 5);
    moveTo(10, 5);
    moveTo(30, 5);
    moveTo(20, 5);
    moveTo(300, 300);
    EXPECT_EQ(text("take()"), "ab true; ab false; cd true; cd false");
    // The window and the root widget are global and outlast the test, so the callback is cleared
    // and the widget destroyed.
    g_window.setInputEventCallback(nullptr);
    w->destroy();
}

// A span answers wherever its glyphs are drawn, from the top of its line to the bottom, with a
// bitmap font (glyphs that fill their cells) and with a TrueType one (glyphs placed in the line by
// their own offsets, most of them shorter than the line).
TEST_F(WidgetTextEventsTest, ASpanAnswersOverItsDrawnGlyphsInBothKindsOfFont)
{
    // The loader is started before the font is imported and ended after the last use of it. The
    // imported font is then found under its file name and size, "sans_14".
    TTFLoader::init();
    dir().write("fonts/sans.ttf", dejavu::sansBytes());
    ASSERT_TRUE(g_fonts.importFontWithSize("/fonts/sans.ttf", 14));
    struct Case
    {
        const char* font;
        std::optional<Rect> exact; // where the box lies when the font's cells alone tell
    };
    const Case cases[] = {
        {"block", Rect(40, 0, 40, 14)}, // five 8 x 14 cells after "Walk "
        {"sans_14", std::nullopt},
    };
    const std::string drawn = "Walk north now";
    for(const Case& c : cases) {
        SCOPED_TRACE(c.font);
        const BitmapFontPtr font = g_fonts.getFont(c.font);
        ASSERT_TRUE(font);
        const auto w = make(Rect(0, 0, 300, 40), EVENT_TEXT_CLICK);
        w->setFont(c.font);
        g_lua.pushObject(w);
        g_lua.setGlobal("w");
        run("w.onTextClick = function(self, text, pos) record('text', text, pos.x, pos.y) end");
        w->setText("Walk [text-event]north[/text-event] now");
        // The glyph positions below are calculated from this string, so it must be what the widget
        // draws; the indices 5 to 9 are "north" only then.
        ASSERT_EQ(w->getDrawText(), drawn);
        drawOnce(w);
        ASSERT_EQ(w->getTextEventBoxes().size(), 1u);
        const Rect box = w->getTextEventBoxes()[0].rect;

        // The ink of "north" as the font draws it: each glyph at its position moved by its offset.
        std::vector<Point> positions;
        font->calculateGlyphsPositions(drawn, Fw::AlignTopLeft, positions);
        Rect ink;
        for(std::size_t i = 5; i < 10; ++i) {
            const auto glyph = static_cast<uint8_t>(drawn[i]);
            const Point at = positions[i] + font->getGlyphOffset(glyph);
            const Rect quad(at, font->getGlyphSize(glyph));
            // Grows the ink to the smallest rectangle around both. The first glyph is taken as it
            // is, since a default Rect is not valid and has no corners to compare.
            ink = ink.isValid() ? Rect(Point(std::min(ink.x1, quad.x1), std::min(ink.y1, quad.y1)),
                                       Point(std::max(ink.x2, quad.x2), std::max(ink.y2, quad.y2)))
                                : quad;
        }
        ASSERT_TRUE(ink.isValid());
        if(c.exact) {
            EXPECT_EQ(box, *c.exact);
        }
        EXPECT_TRUE(box.contains(ink.topLeft()) && box.contains(ink.bottomRight()))
            << "ink " << ink.x1 << "," << ink.y1 << "-" << ink.x2 << "," << ink.y2 << " box " << box.x1 << "," << box.y1
            << "-" << box.x2 << "," << box.y2;
        EXPECT_EQ(box.y1, 0);
        EXPECT_EQ(box.height(), font->getGlyphHeight()) << "a line high";
        // The block font's ink fills the line's 14 pixels, so its bound is 15; for the TrueType
        // font the ink must be strictly lower than the line. Without that difference the clicks
        // below the ink would prove nothing.
        EXPECT_LT(ink.height(), c.exact ? 15 : font->getGlyphHeight()) << "TrueType ink is shorter than its line";

        // Clicks on the ink's corners and on the line's bottom row take the span; beside it not.
        const std::vector<Point> hits = {ink.topLeft(), ink.bottomRight(), Point(ink.x1, ink.y2), Point(box.x1, box.y2)};
        for(const Point& at : hits)
            w->onClick(at);
        // One pixel left of the box, one right of it and one below. The expected records name the
        // hits alone, so an answer to any of these three would make the comparison fail.
        w->onClick(Point(box.x1 - 1, box.y2));
        w->onClick(Point(box.x2 + 1, box.y1));
        w->onClick(Point(box.x1, box.y2 + 1));
        std::string expected;
        for(const Point& at : hits)
            expected += (expected.empty() ? "" : "; ") + std::string("text north ") + std::to_string(at.x) + " " + std::to_string(at.y);
        EXPECT_EQ(text("take()"), expected);
        // Drops the script's reference to this widget before the next font is tried.
        run("w = nil");
    }
    TTFLoader::terminate();
}

// TrueType ink can reach past its cell: 'T' and 'j' start left of their advance, 'f' and 't' end
// right of it. A span whose first or last glyph is such a one answers over all of that ink too.
TEST_F(WidgetTextEventsTest, ASpanAnswersOverInkThatReachesPastItsCells)
{
    TTFLoader::init();
    dir().write("fonts/sans.ttf", dejavu::sansBytes());
    ASSERT_TRUE(g_fonts.importFontWithSize("/fonts/sans.ttf", 14));
    const BitmapFontPtr font = g_fonts.getFont("sans_14");
    ASSERT_TRUE(font);
    // The span's first and last glyph, each of which the cases need to stick out of its cell.
    const char* const spans[] = {"Tom", "jam", "off", "cat", "jet"};
    for(const std::string span : spans) {
        SCOPED_TRACE(span);
        const std::string drawn = "Go " + span + " now";
        std::vector<Point> positions;
        font->calculateGlyphsPositions(drawn, Fw::AlignTopLeft, positions);
        // The span starts after "Go ", so "Tom" has its first glyph at 3 and its last at 5.
        const std::size_t first = 3, last = 3 + span.size() - 1;
        // Where the span's glyphs are drawn: each at its position moved by its offset.
        int inkLeft = 1 << 20, inkRight = -(1 << 20);
        for(std::size_t i = first; i <= last; ++i) {
            const auto glyph = static_cast<uint8_t>(drawn[i]);
            const int x = positions[i].x + font->getGlyphOffset(glyph).x;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x + font->getGlyphSize(glyph).width() - 1);
        }
        const auto edge = [&](std::size_t i) { return static_cast<uint8_t>(drawn[i]); };
        // A cell runs from the glyph's position to its advance, less one for the last pixel
        // inside; the ink edges above are counted the same way, so the two can be compared.
        const int cellLeft = positions[first].x, cellRight = positions[last].x + font->getGlyphAdvance(edge(last)) - 1;
        // Each word is there for ink that leaves its cells. With a font where it does not, the
        // checks below would pass without testing that.
        ASSERT_TRUE(inkLeft < cellLeft || inkRight > cellRight) << "the font no longer sticks out here";

        // The widget starts at x = 10 while the font's positions start at 0, hence the 10 added to
        // each edge below. It also leaves room for clicks on ink left of the text's start.
        const auto w = make(Rect(10, 0, 300, 40), EVENT_TEXT_CLICK);
        w->setFont("sans_14");
        g_lua.pushObject(w);
        g_lua.setGlobal("w");
        run("w.onTextClick = function(self, text, pos) record('text', text, pos.x) end");
        w->setText("Go [text-event]" + span + "[/text-event] now");
        drawOnce(w);
        ASSERT_EQ(w->getTextEventBoxes().size(), 1u);
        const Rect box = w->getTextEventBoxes()[0].rect;
        // The box starts at whichever lies further left, ink or cell. On the right it has to reach
        // at least the further of the two and may go beyond.
        EXPECT_EQ(box.x1, 10 + std::min(inkLeft, cellLeft));
        EXPECT_GE(box.x2, 10 + std::max(inkRight, cellRight));
        // The outermost drawn columns, half way down the line, take the span.
        const int middle = font->getGlyphHeight() / 2;
        w->onClick(Point(10 + inkLeft, middle));
        w->onClick(Point(10 + inkRight, middle));
        EXPECT_EQ(text("take()"), "text " + span + " " + std::to_string(10 + inkLeft) + "; text " + span + " "
                                      + std::to_string(10 + inkRight));
        run("w = nil");
    }
    TTFLoader::terminate();
}
