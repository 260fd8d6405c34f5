/*
 * Checks the editing behaviour of the text edit, mostly through short Lua scripts that build an
 * edit, act on it and return its state as a string. Keys and text are dispatched from the root
 * widget, while mouse input is fired on the window and reaches the UI through its input callback.
 * Tables of cases run through one helper that empties the root after each script, so cases do not
 * see each other's widgets. Tests that need several steps keep their edits in Lua globals instead,
 * and some fetch the widget into C++ to read properties and apply styles.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/zrml/zrmlexception.h"
#include "graphics/app/mouse.h"
#include "graphics/image/image.h"
#include "lua/luainterface.h"
#include "platform/input.h"
#include "platform/platformwindow.h"
#include "support/nullwindow.h"
#include "ui/support/inputscene.h"
#include "ui/support/stylenode.h"
#include "ui/support/texttest.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"
#include "ui/widgets/uitextedit.h"

namespace {

// Helpers of the editing cases, over the block font (every glyph 8 x 14): edit(text, w, h) makes
// a focused text edit at (10, 10), 200 x 20 unless told; show(e) is its text with "|" at the
// cursor and "[" "]" around the selection; press(key, modifiers) and typeText(text) go down the focus
// chain from the root and give whether the edit handled them; click(k, line, shift) presses and
// releases on the k-th glyph of a line; drag(k) moves the held pointer to a glyph.
constexpr const char* EditScript = R"(
    K = {Tab = 2, Backspace = 3, Enter = 5, Delete = 7, Home = 10, End = 11, Up = 14, Down = 15, Left = 16,
         Right = 17, A = 65, C = 67, V = 86, X = 88}
    Shift, Ctrl = 4, 17
    function edit(text, w, h)
        local e = UITextEdit.create()
        g_ui.getRootWidget():addChild(e)
        e:setRect({x = 10, y = 10, width = w or 200, height = h or 20})
        e:setText(text or '')
        e:focus()
        return e
    end
    function show(e)
        local t, out = e:getText(), {}
        local s, f, c, has = e:getSelectionStart(), e:getSelectionEnd(), e:getCursorPos(), e:hasSelection()
        for p = 0, #t do
            if has and p == f then table.insert(out, ']') end
            if has and p == s then table.insert(out, '[') end
            if p == c then table.insert(out, '|') end
            table.insert(out, t:sub(p + 1, p + 1))
        end
        return table.concat(out)
    end
    function glyph(k, line) return {x = 10 + 8 * k + 3, y = 10 + 14 * (line or 0) + 5} end
)";

class TextEditTest : public UITextTest
{
protected:
    void SetUp() override
    {
        UITextTest::SetUp();
        // Without this callback the mouse events fired on the window would never reach the
        // widgets. Keys do not need it, since press and typeText call the root widget directly.
        g_window.setInputEventCallback([](const InputEvent& event) { g_ui.inputEvent(event); });
        g_ui.resize(Size(800, 600));
        g_lua.bindGlobalFunction("press", [](int key, int modifiers) {
            return g_ui.getRootWidget()->dispatchKeyPress(uint8_t(key), modifiers, 0);
        });
        g_lua.bindGlobalFunction("typeText", [](const std::string& text) { return g_ui.getRootWidget()->dispatchKeyText(text); });
        g_lua.bindGlobalFunction("click", [](const Point& at, bool shift) { click(at, shift); });
        g_lua.bindGlobalFunction("drag", [](const Point& to) {
            (g_window.*(&WindowInput::fireMouseMove))(to);
        });
        // Moves before pressing, so that the press lands on the given point, and leaves the button
        // down. A drag is then hold, drag, letGo, in that order.
        g_lua.bindGlobalFunction("hold", [](const Point& at) {
            (g_window.*(&WindowInput::fireMouseMove))(at);
            (g_window.*(&WindowInput::pressMouseButton))(Fw::MouseLeftButton);
        });
        g_lua.bindGlobalFunction("letGo", [] { (g_window.*(&WindowInput::releaseMouseButton))(Fw::MouseLeftButton); });
        run(EditScript);
    }
    // The window is a global that outlives the test, so its modifiers and pointer are put back.
    // The pointer goes to the last pixel of the 800 x 600 root while the callback is still set,
    // which lets the UI see it leave the edits; only then is the callback removed.
    void TearDown() override
    {
        (g_window.*(&WindowInput::setModifiers))(Fw::KeyboardNoModifier);
        (g_window.*(&WindowInput::fireMouseMove))(Point(799, 599));
        g_window.setInputEventCallback(nullptr);
        UITextTest::TearDown();
    }

    // The modifier is set first so that the press already carries it, and cleared at the end so
    // that it does not leak into later events. No time is made to pass between calls, so two
    // clicks on the same glyph count as a double click. Points from glyph() lie 3 pixels into an 8
    // pixel glyph: glyph(2) is (29, 15), inside the span 26 to 33, and puts the cursor before that
    // glyph.
    static void click(const Point& at, bool shift)
    {
        (g_window.*(&WindowInput::setModifiers))(shift ? Fw::KeyboardShiftModifier : Fw::KeyboardNoModifier);
        (g_window.*(&WindowInput::fireMouseMove))(at);
        (g_window.*(&WindowInput::pressMouseButton))(Fw::MouseLeftButton);
        (g_window.*(&WindowInput::releaseMouseButton))(Fw::MouseLeftButton);
        (g_window.*(&WindowInput::setModifiers))(Fw::KeyboardNoModifier);
    }

    // Each script is wrapped in a Lua function that is called at once, which lets it use local
    // variables and its own return while still being a single expression for text(). A mismatch
    // does not stop the loop, and the trace names the script that failed. Destroying the children
    // and polling lets the next case start from an empty root with the pending events handled.
    template<std::size_t N>
    void checkAll(const ScriptCase (&cases)[N])
    {
        for(const ScriptCase& c : cases) {
            SCOPED_TRACE(c.script);
            EXPECT_EQ(text("(function() " + std::string(c.script) + " end)()"), c.expected);
            run("g_ui.getRootWidget():destroyChildren()");
            poll();
        }
    }
};

} // namespace

TEST_F(TextEditTest, TypingAndPastingInsertAllOrNothing)
{
    // An insertion that breaks a limit is refused whole, not trimmed: "cdef" after "ab" would make
    // 6 bytes against a limit of 5, so nothing goes in, and "12a" is dropped for its one invalid
    // letter. Pasting widens a tab to four spaces and drops the carriage return; the line feed
    // stays only in a multi-line edit and otherwise becomes a space. Setting the text leaves the
    // cursor at 0, which is why many cases first move it with -1, the end.
    const ScriptCase cases[] = {
        {"local e = edit() typeText('a') typeText('b') return show(e)", "ab|"},
        {"local e = edit('abc') e:setMaxLength(4) e:setCursorPos(-1) typeText('d') typeText('e') return show(e)", "abcd|"},
        {"local e = edit('ab') e:setMaxLength(5) e:setCursorPos(-1) e:paste('cdef') return show(e)", "ab|"},
        {"local e = edit() e:setValidCharacters('0123456789') typeText('1') typeText('a') e:paste('12a') e:paste('34') return show(e)", "134|"},
        {"local e = edit() e:paste('a\\tb\\r\\nc') return show(e)", "a    b c|"},
        {"local e = edit() e:setMultiline(true) e:paste('a\\tb\\r\\nc') return show(e)", "a    b\nc|"},
        {"local e = edit('abc') e:setCursorPos(1) e:setSelection(1, 2) typeText('X') return show(e)", "aX|c"},
        {"local e = edit('abc') e:setEditable(false) return tostring(typeText('x')) .. ' ' .. show(e)", "false |abc"},
        {"local e = edit('abc') return tostring(typeText('\\127')) .. ' ' .. show(e)", "false |abc"},
        {"local e = edit() e:setMultiline(true) e:setText('ab') press(K.Enter, 0) return show(e)", "\n|ab"},
        {"local e = edit('ab') return tostring(press(K.Enter, 0)) .. ' ' .. show(e)", "false |ab"},
        {"local e = edit('ab') e:setTextHidden(true) e:setCursorPos(-1) typeText('c') return e:getDisplayedText() .. ' ' .. show(e)", "*** abc|"},
    };
    checkAll(cases);
}

TEST_F(TextEditTest, DeletingRemovesOneByte)
{
    // At the end of the text, removing to the right takes the byte before the cursor instead,
    // while removing to the left at 0 does nothing. A cut without a selection returns an empty
    // string but still removes the byte before the cursor: "abcd" with the cursor at 2 becomes
    // "acd". With a selection, cut returns it and del removes just that range.
    const ScriptCase cases[] = {
        {"local e = edit('abc') e:setCursorPos(-1) press(K.Backspace, 0) return show(e)", "ab|"},
        {"local e = edit('abc') e:setCursorPos(1) press(K.Delete, 0) return show(e)", "a|c"},
        {"local e = edit('abc') e:setCursorPos(-1) e:removeCharacter(true) return show(e)", "ab|"},
        {"local e = edit('abc') e:removeCharacter(false) return show(e)", "|abc"},
        {"local e = edit('') return tostring(press(K.Backspace, 0))", "false"},
        // the word before the cursor, with its trailing spaces
        {"local e = edit('abc def  ') e:setCursorPos(-1) press(K.Backspace, Ctrl) return show(e)", "abc |"},
        {"local e = edit('\\233bc') return tostring(press(K.Backspace, Ctrl)) .. ' ' .. show(e)", "true |bc"},
        {"local e = edit('abc') e:selectAll() return tostring(press(K.Backspace, Ctrl)) .. ' ' .. show(e)", "false |"},
        {"local e = edit('abcd') e:setCursorPos(2) local cut = e:cut() return '<' .. cut .. '> ' .. show(e)", "<> a|cd"},
        {"local e = edit('abcd') e:setSelection(1, 3) local cut = e:cut() return cut .. ' ' .. show(e)", "bc a|d"},
        {"local e = edit('abcd') e:setSelection(1, 3) e:del(true) return show(e)", "a|d"},
    };
    checkAll(cases);
}

// The window types each character as one Latin-1 byte and the fonts draw bytes: the edit steps,
// selects and deletes by byte, whatever the bytes would mean as UTF-8 ("\xC2\xB0" is "°" there).
TEST_F(TextEditTest, TypedAccentedCharactersAreOneByteEach)
{
    // Lua escapes are decimal and the expected C++ ones hexadecimal, so '\194' is \xC2. One
    // expected string is split before its final "a" because a hex escape takes every hex digit
    // that follows, and "\xA9a" would be read as one number. In the last case byte 195 is refused,
    // since the set of valid characters is compared byte by byte too.
    const ScriptCase cases[] = {
        {"local e = edit() typeText('\\194') typeText('\\176') press(K.Backspace, 0) return show(e)", "\xC2|"},
        {"local e = edit() typeText('\\252') typeText('\\233') press(K.Left, 0) return show(e)", "\xFC|\xE9"},
        {"local e = edit() typeText('\\194') typeText('\\176') press(K.Left, 0) press(K.Left, 0) press(K.Right, 0) "
         "return show(e)", "\xC2|\xB0"},
        {"local e = edit() typeText('a') typeText('\\195') typeText('\\169') press(K.Left, Shift) return show(e)",
         "a\xC3[|\xA9]"},
        {"local e = edit() typeText('\\226') typeText('\\130') typeText('\\172') e:setCursorPos(0) press(K.Delete, 0) "
         "return show(e)", "|\x82\xAC"},
        {"local e = edit() typeText('\\194') typeText('\\176') press(K.Left, 0) press(K.Backspace, 0) return show(e)",
         "|\xB0"},
        {"local e = edit('a\\195\\169b') e:setSelection(2, 3) return show(e)", "|a\xC3[\xA9]b"},
        {"local e = edit('\\195\\169a') e:setCursorPos(1) return show(e)", "\xC3|\xA9" "a"},
        {"local e = edit() e:setValidCharacters('\\252') typeText('\\252') typeText('\\195') return show(e)", "\xFC|"},
    };
    checkAll(cases);
}

TEST_F(TextEditTest, CursorMovesAndSelections)
{
    // Without Shift, Right at the end wraps to the start and Left at the start wraps to the end.
    // With Shift the starting point stays fixed while the cursor moves, so stepping back shrinks
    // the selection. setSelection swaps and clamps its bounds: (7, 2) becomes 2..7, (2, 1000)
    // stops at 10, and (5, -1) takes -1 as 0 and gives 0..5, whereas (-1, -1) selects everything.
    // With shift navigation, plain arrows and Tab are left unhandled, and Shift with an arrow
    // moves the cursor without selecting.
    const ScriptCase cases[] = {
        {"local e = edit('abc') e:setCursorPos(-1) press(K.Right, 0) return show(e)", "|abc"},
        {"local e = edit('abc') press(K.Left, 0) return show(e)", "abc|"},
        {"local e = edit('abcdef') e:setCursorPos(3) press(K.Right, Shift) press(K.Right, Shift) local a = show(e) "
         "press(K.Left, Shift) return a .. ' ' .. show(e)", "abc[de]|f abc[d]|ef"},
        {"local e = edit('abcdef') e:setCursorPos(3) press(K.Left, Shift) press(K.Left, Shift) return show(e)", "a[|bc]def"},
        {"local e = edit('abcdef') e:setSelection(1, 3) press(K.Right, 0) return show(e)", "a|bcdef"},
        {"local e = edit('abc def') e:setCursorPos(3) press(K.End, 0) local a = show(e) press(K.Home, 0) return a .. ' ' .. show(e)",
         "abc def| |abc def"},
        {"local e = edit('abc def') e:setCursorPos(3) press(K.End, Shift) return show(e)", "abc[ def]|"},
        {"local e = edit('ab\\ncd', 200, 60) e:setMultiline(true) e:setCursorPos(4) press(K.Home, 0) local a = e:getCursorPos() "
         "press(K.End, 0) return a .. ' ' .. e:getCursorPos()", "3 5"},
        {"local e = edit('ab') e:setShiftNavigation(true) return tostring(press(K.Right, 0)) .. ' ' .. tostring(press(K.Tab, 0))",
         "false false"},
        {"local e = edit('abcdef') e:setShiftNavigation(true) e:setCursorPos(2) press(K.Right, Shift) return show(e)", "abc|def"},
        {"local e = edit('abcdefghij') e:setSelection(7, 2) local a = e:getSelectionStart() .. '..' .. e:getSelectionEnd() "
         "e:setSelection(2, 1000) local b = e:getSelectionStart() .. '..' .. e:getSelectionEnd() "
         "e:setSelection(5, -1) local c = e:getSelectionStart() .. '..' .. e:getSelectionEnd() "
         "e:setSelection(-1, -1) return a .. ' ' .. b .. ' ' .. c .. ' ' .. e:getSelection()", "2..7 2..10 0..5 abcdefghij"},
        {"local e = edit('') return tostring(press(K.A, Ctrl))", "false"},
        {"local e = edit('abc') return tostring(press(K.C, Ctrl)) .. ' ' .. tostring(press(K.A, Ctrl)) .. ' ' .. show(e)",
         "false true [|abc]"},
        {"local e = edit('abc') e:setEditable(false) e:selectAll() return tostring(press(K.X, Ctrl)) .. ' ' .. show(e)",
         "false [|abc]"},
        {"local e = edit('abc') e:setSelection(0, 2) e:setSelectable(false) return tostring(press(K.C, Ctrl))", "false"},
        {"local e = edit('abc') e:selectAll() local o = edit('x') o:focus() return tostring(e:hasSelection())", "false"},
    };
    checkAll(cases);
}

// In the first case the lines start at 0, 7 and 10. From 5, Down gives 9, the end of "ab", then 10
// + 5 = 15; Up gives 9 and 5 again, and one more Up on the first line goes to 0. Down on the last
// line goes to the end of the text in the same way. In the wrapped text "world " covers 6 to 11,
// so End stops at 11, before the space, and Down from 8, column 2, reaches 12 + 2 = 14.
TEST_F(TextEditTest, LinesKeepTheColumnOfTheFirstVerticalMove)
{
    // Down from column 5 reaches the end of the short line, then column 5 again below it.
    const ScriptCase cases[] = {
        {"local e = edit('abcdef\\nab\\nabcdef', 200, 60) e:setMultiline(true) e:setCursorPos(5) local t = {} "
         "for _, k in ipairs({K.Down, K.Down, K.Up, K.Up, K.Up}) do press(k, 0) table.insert(t, e:getCursorPos()) end "
         "return table.concat(t, ' ')", "9 15 9 5 0"},
        {"local e = edit('ab\\ncd', 200, 60) e:setMultiline(true) e:setCursorPos(4) press(K.Down, 0) return e:getCursorPos()", "5"},
        {"local e = edit('abc\\nabc', 200, 60) e:setMultiline(true) e:setCursorPos(1) press(K.Down, Shift) return show(e)",
         "a[bc\na]|bc"},
        {"local e = edit('ab\\ncd', 200, 60) return tostring(press(K.Down, 0))", "false"},
        // a wrapped line ends before the space the wrap broke after
        {"local e = edit('hello world foo', 50, 60) e:setTextWrap(true) e:setCursorPos(6) press(K.End, 0) "
         "return e:getDisplayedText():gsub('\\n', '/') .. ' ' .. e:getCursorPos()", "hello /world /foo 11"},
        {"local e = edit('hello world foo', 50, 60) e:setMultiline(true) e:setTextWrap(true) e:setCursorPos(8) press(K.Down, 0) "
         "return e:getCursorPos()",
         "14"},
    };
    checkAll(cases);
}

TEST_F(TextEditTest, TabMovesTheFocusAndPutsTheCursorAtTheEnd)
{
    // The edits are globals because the later calls are separate Lua chunks, which could not see
    // locals. The cursor of b is set to 2 beforehand, so the 6 found after Tab, the length of
    // "second", shows that gaining the focus this way moved it.
    run("a = edit('first') b = edit('second') b:setCursorPos(2) a:focus()");
    EXPECT_TRUE(eval<bool>("return press(K.Tab, 0)"));
    EXPECT_EQ(text("tostring(b:isFocused()) .. ' ' .. b:getCursorPos()"), "true 6");
    EXPECT_TRUE(eval<bool>("return press(K.Tab, 0)"));
    EXPECT_EQ(text("tostring(a:isFocused())"), "true") << "wrapping around";
    EXPECT_TRUE(eval<bool>("return press(K.Tab, Shift)"));
    EXPECT_EQ(text("tostring(b:isFocused())"), "true");
}

TEST_F(TextEditTest, TheMouseSetsTheCursorAndSelectsWords)
{
    // A click right of the text or below its last line gives the end position, and Shift extends
    // the selection from the old cursor. A double click selects the whole run of one kind around
    // the glyph: word characters including the underscore, spaces, or punctuation. On an edit that
    // is not selectable it only places the cursor. When the script's onMousePress returns true,
    // the edit does not act on the click and the cursor stays at 0.
    const ScriptCase cases[] = {
        {"local e = edit('abcdef') click(glyph(2), false) return show(e)", "ab|cdef"},
        {"local e = edit('abcdef') click(glyph(1), false) click({x = 150, y = 15}, true) return show(e)", "a[bcdef]|"},
        {"local e = edit('abcdef') hold(glyph(1)) drag(glyph(4)) letGo() return show(e)", "a[bcd]|ef"},
        {"local e = edit('foo bar_baz qux') click(glyph(5), false) click(glyph(5), false) return show(e)", "foo [bar_baz]| qux"},
        {"local e = edit('a   b') click(glyph(2), false) click(glyph(2), false) return show(e)", "a[   ]|b"},
        {"local e = edit('a,,b') click(glyph(1), false) click(glyph(1), false) return show(e)", "a[,,]|b"},
        {"local e = edit('ab\\ncd', 200, 60) e:setMultiline(true) click(glyph(1, 1), false) return show(e)", "ab\nc|d"},
        {"local e = edit('abc', 200, 60) click({x = 12, y = 50}, false) return show(e)", "abc|"},
        {"local e = edit('abc') e:setSelectable(false) click(glyph(1), false) click(glyph(1), false) return show(e)", "a|bc"},
        {"local e = edit('abc') e.onMousePress = function() return true end click(glyph(1), false) return show(e)", "|abc"},
    };
    checkAll(cases);
}

TEST_F(TextEditTest, TheViewScrollsToTheCursorAndTellsTheScript)
{
    // Five glyphs fill the 40 pixels: a cursor after them lies one pixel outside.
    run("e = edit('', 40) areas = {} e.onTextAreaUpdate = function(self, offset, size, total) "
        "table.insert(areas, offset.x .. ',' .. size.width .. ',' .. total.width) end e:setText('abcde') areas = {}");
    run("e:setCursorPos(-1)");
    EXPECT_EQ(text("e:getTextVirtualOffset().x .. ' ' .. #areas"), "0 0") << "without focus the view stays";
    // Only a call with true as its second argument scrolls. The cursor after five glyphs is in
    // column 40 while the view shows columns 0 to 39, so an offset of 1 is enough, and the script
    // hears of it exactly once.
    run("e:setCursorPos(0) e:setCursorPos(-1, true)");
    EXPECT_EQ(text("table.concat(areas, ' ')"), "1,40,40");
    run("e:setCursorPos(0, true)");
    EXPECT_EQ(text("e:getTextVirtualOffset().x"), "0");
    run("e:setText('abcdefghij') e:setCursorPos(-1, true)");
    // Ten glyphs put the cursor in column 80, and 80 - 39 = 41. The point x = 12 is 2 pixels into
    // the edit, so it hits column 43, which is in glyph 5. With the offset set to 8 below, the
    // same point hits column 10, in glyph 1.
    EXPECT_EQ(text("e:getTextVirtualOffset().x .. ' ' .. e:getTextTotalSize().width"), "41 80");
    EXPECT_EQ(text("e:getTextPos({x = 12, y = 15})"), "5") << "the hit test sees the scrolled glyphs";
    run("e:setTextVirtualOffset({x = 8, y = 0})");
    EXPECT_EQ(text("e:getTextVirtualOffset().x .. ' ' .. e:getTextPos({x = 12, y = 15})"), "8 1") << "a script scrolls the view";
}

TEST_F(TextEditTest, HiddenTextShowsOneStarPerByteAndStaysOffTheClipboard)
{
    // The accented letter is two bytes, which makes the text six bytes long and gives six stars.
    // Hiding blocks copy and cut, by key and by call alike, and leaves the text whole, but
    // getSelection still returns the real bytes.
    run("e = edit('h\\195\\169llo') e:setTextHidden(true) e:selectAll()");
    EXPECT_EQ(text("e:getDisplayedText()"), "******");
    EXPECT_EQ(text("'<' .. e:copy() .. '>' .. e:getSelection()"), "<>h\xC3\xA9llo") << "scripts still read the selection";
    EXPECT_EQ(text("tostring(press(K.C, Ctrl)) .. ' ' .. tostring(press(K.X, Ctrl)) .. ' ' .. '<' .. e:cut() .. '>' .. #e:getText()"),
              "false false <>6");
    run("e:setTextHidden(false)");
    EXPECT_EQ(text("e:getDisplayedText()"), "h\xC3\xA9llo");
}

TEST_F(TextEditTest, TheEditsOwnStyleKeys)
{
    run("e = edit('', 200, 60)");
    const auto edit = std::dynamic_pointer_cast<UITextEdit>(widget("e"));
    ASSERT_TRUE(edit);
    // Set before the style, so that the multiline key can be seen turning the centred alignment
    // into a top-centred one.
    edit->setTextAlign(Fw::AlignCenter);
    edit->parseCustomStyle(styleNode({{"text", "hello"}, {"max-length", "8"}, {"multiline", "true"}, {"placeholder", "name"},
                                      {"selection", "1 3"}, {"auto-scroll", "false"}, {"text-hidden", "true"},
                                      {"selection-color", "#ff0000"}, {"shift-navigation", "true"}}));
    EXPECT_EQ(edit->getText(), "hello");
    EXPECT_EQ(edit->getCursorPos(), 5) << "a styled text puts the cursor after it";
    EXPECT_EQ(edit->getMaxLength(), 8u);
    EXPECT_TRUE(edit->isMultiline());
    EXPECT_TRUE(edit->isShiftNavigation());
    EXPECT_EQ(edit->getDisplayedText(), "*****");
    EXPECT_EQ(edit->getPlaceholder(), "name");
    EXPECT_EQ(edit->getSelectionColor(), Color::red);
    EXPECT_EQ(edit->getTextAlign(), Fw::AlignTopCenter) << "lines grow from the top";
    EXPECT_FALSE(edit->hasProp(UITextEdit::PropAutoScroll));
    EXPECT_EQ(edit->getSelectionStart(), 0) << "hiding the text laid it out again";

    // The same selection key works once no later key lays the text out again: 1 to 3 of "hello" is
    // "el", read from the real text though stars are displayed.
    edit->parseCustomStyle(styleNode({{"selection", "1 3"}}));
    EXPECT_EQ(edit->getSelection(), "el");
    EXPECT_THROW(edit->parseCustomStyle(styleNode({{"max-length", "many"}})), ZRMLException);
}

TEST_F(TextEditTest, WithoutAutoScrollOnlyTheCursorInViewChanges)
{
    run("e = edit('', 40)");
    const auto edit = std::dynamic_pointer_cast<UITextEdit>(widget("e"));
    // A styled text puts the cursor at its end, here column 80 of a view 40 pixels wide. With
    // auto-scroll off the offset stays at 0 and the edit just records that the cursor is out of
    // view; moving it to 0 brings it back in.
    edit->parseCustomStyle(styleNode({{"auto-scroll", "false"}, {"text", "abcdefghij"}}));
    EXPECT_EQ(edit->getTextVirtualOffset(), Point(0, 0));
    EXPECT_FALSE(edit->hasProp(UITextEdit::PropCursorInView));
    edit->setCursorPos(0, true);
    EXPECT_TRUE(edit->hasProp(UITextEdit::PropCursorInView));
}

namespace {

// Hands out cursor numbers, so that cursors load.
struct CursorWindow : NullWindow
{
    int createMouseCursor(const ImagePtr&, const Point&) override { return next++; }
    int next{1};
};

} // namespace

TEST_F(TextEditTest, LeavingTheEditPopsOnlyTheCursorItPushed)
{
    CursorWindow window;
    g_mouse.setWindow(&window);
    // The cursor is loaded from a real image file, so a small one is written first, and the "text"
    // cursor below uses it again. The edit is never added to the root; its hover handler is called
    // directly.
    dir().write("cursors/busy.png", Image(Size(4, 4), 4).encodePNG());
    g_mouse.addCursor("busy", "/cursors/busy", Point(0, 0));
    const auto edit = std::make_shared<UITextEdit>();

    // Without a "text" cursor nothing is pushed, and a cursor pushed meanwhile stays.
    edit->onHoverChange(true);
    EXPECT_FALSE(g_mouse.isCursorChanged());
    ASSERT_TRUE(g_mouse.pushCursor("busy"));
    edit->onHoverChange(false);
    EXPECT_TRUE(g_mouse.isCursorChanged());
    g_mouse.popCursor("busy");

    g_mouse.addCursor("text", "/cursors/busy", Point(0, 0));
    edit->onHoverChange(true);
    EXPECT_TRUE(g_mouse.isCursorChanged());
    edit->onHoverChange(false);
    EXPECT_FALSE(g_mouse.isCursorChanged());
    // The window is a local variable and the mouse a global, so the mouse must let go of it before
    // this function returns, or it would keep a dangling pointer.
    g_mouse.clearCursors();
    g_mouse.setWindow(nullptr);
}
