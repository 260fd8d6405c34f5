// Images from script data, selector queries over HTML-built widgets, and text through the bound
// names.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/crypt/crypt.h"
#include "graphics/support/pngbuilder.h"
#include "lua/bindings/uiwidget/support/widgetscripttest.h"
#include "ui/html/htmlparser.h"

namespace {

class WidgetContentTest : public WidgetScriptTest
{
protected:
    void setGlobal(const std::string& name, const std::string& text)
    {
        g_lua.pushString(text);
        g_lua.setGlobal(name);
    }
    void setGlobal(const std::string& name, const UIWidgetPtr& widget)
    {
        g_lua.pushObject(widget);
        g_lua.setGlobal(name);
    }

    // A widget for every element below the node, each in its parent's widget, as the HTML
    // builder makes them.
    static void buildWidgets(const HtmlNodePtr& node, const UIWidgetPtr& parent)
    {
        for(const HtmlNodePtr& child : node->children) {
            if(!child->isElement())
                continue;
            auto widget = std::make_shared<UIWidget>();
            widget->setId(child->getAttr("id").empty() ? child->tag : child->getAttr("id"));
            widget->getHtmlBox().node = child;
            child->widget = widget;
            parent->addChild(widget);
            buildWidgets(child, widget);
        }
    }

    // Nodes and their widgets hold each other: the links go with the test.
    void TearDown() override
    {
        if(m_document)
            unlink(m_document);
        WidgetScriptTest::TearDown();
    }
    static void unlink(const HtmlNodePtr& node)
    {
        if(node->widget)
            node->widget->getHtmlBox().node = nullptr;
        node->widget = nullptr;
        for(const HtmlNodePtr& child : node->children)
            unlink(child);
    }

    HtmlNodePtr m_document;
};

TEST_F(WidgetContentTest, ImagesFromBase64Data)
{
    if(!ready())
        return;
    const std::string png = pngtest::stillPng(32, 16, 8, 6, pngtest::rgbaRows(pngtest::solid(32, 16, 255, 0, 0, 255), 32, 16));
    setGlobal("png", Crypt::base64Encode(png));
    EXPECT_EQ(result("w = UIWidget.create() top:addChild(w) w:setImageSource(png, true) "
                     "return w:getImageTextureWidth() .. 'x' .. w:getImageTextureHeight() .. ' ' .. sz(w:getSize()) .. ' [' .. w:getImageSource() .. ']'"),
              "32x16 32x16 []");
    // A sized widget keeps its size; an empty source clears the image.
    EXPECT_EQ(result("v = UIWidget.create() top:addChild(v) v:resize(100, 100) v:setImageSource(png, true) local a = sz(v:getSize()) "
                     "v:setImageSource('') return a .. ' ' .. v:getImageTextureWidth() .. ' ' .. sz(v:getSize())"),
              "100x100 0 100x100");
}

// Data from outside reaches the PNG reader, whose limits and error handling leave the widget
// without an image and the program running.
TEST_F(WidgetContentTest, BadImageDataLeavesNoImage)
{
    if(!ready())
        return;
    const std::string good = pngtest::stillPng(8, 8, 8, 6, pngtest::rgbaRows(pngtest::solid(8, 8, 0, 0, 255, 255), 8, 8));
    const std::string cases[] = {
        "not base64 at all %%%",
        Crypt::base64Encode("plain text, not a picture"),
        Crypt::base64Encode(good.substr(0, good.size() / 2)),
        Crypt::base64Encode(pngtest::stillPng(100000, 1, 8, 6, {std::string(16, '\0')})),
        Crypt::base64Encode(pngtest::signature() + pngtest::header(8, 8, 8, 6) + pngtest::chunk("IDAT", "broken zlib") + pngtest::chunk("IEND", "")),
    };
    for(const std::string& data : cases) {
        setGlobal("data", data);
        EXPECT_EQ(result("local w = UIWidget.create() top:addChild(w) w:resize(5, 5) w:setImageSource(data, true) "
                         "return w:getImageTextureWidth() .. ' ' .. sz(w:getSize())"),
                  "0 5x5")
            << data.substr(0, 40);
    }
}

TEST_F(WidgetContentTest, SelectorsOverTheDocument)
{
    if(!ready())
        return;
    m_document = parseHtml("<div id='list'><p class='item'>a</p><p class='item' id='second'>b</p><span>c</span></div>");
    run("doc = UIWidget.create() top:addChild(doc)");
    const UIWidgetPtr doc = widget("doc");
    doc->getHtmlBox().node = m_document;
    buildWidgets(m_document, doc);

    EXPECT_EQ(result("return tostring(doc:isOnHtml()) .. ' ' .. tostring(top:isOnHtml())"), "true false");
    EXPECT_EQ(result("return doc:querySelector('.item'):getChildIndex() .. ' ' .. doc:querySelector('#second'):getId()"), "1 second");
    EXPECT_EQ(result("return ids(doc:querySelectorAll('p')) .. '|' .. ids(doc:querySelectorAll('div > span'))"), "p second|span");
    EXPECT_EQ(result("return tostring(doc:querySelector('table')) .. ' ' .. #doc:querySelectorAll('table')"), "nil 0");
    // Not on HTML: nothing to query and nothing removed.
    EXPECT_EQ(result("return tostring(top:querySelector('p')) .. ' ' .. #top:querySelectorAll('p') .. ' ' .. top:remove('p')"), "nil 0 0");

    EXPECT_EQ(result("local list = doc:querySelector('#list') local first = list:getChildByIndex(1) "
                     "return doc:remove('.item') .. ' ' .. tostring(first:isDestroyed()) .. ' ' .. ids(list:getChildren())"),
              "2 true span");
}

// Handlers run by a removal query the same document again: each of those queries sees the nodes
// still there, whatever the queries before it (the removal's own among them) left on them.
TEST_F(WidgetContentTest, HandlersOfARemovalQueryTheDocumentAgain)
{
    if(!ready())
        return;
    m_document = parseHtml("<div id='list'><p class='item' id='a'>a</p><p class='item' id='b'>b</p><p class='item' id='c'>c</p><span>d</span></div>");
    run("doc = UIWidget.create() top:addChild(doc)");
    const UIWidgetPtr doc = widget("doc");
    doc->getHtmlBox().node = m_document;
    buildWidgets(m_document, doc);

    EXPECT_EQ(result("seen = '' "
                     "for _, item in ipairs(doc:querySelectorAll('.item')) do "
                     "  item.onDestroy = function() seen = seen .. ids(doc:querySelectorAll('#list .item')) .. '|' end "
                     "end "
                     "return doc:remove('#list p') .. ' ' .. seen .. ' ' .. #doc:querySelectorAll('#list *')"),
              "3 b c|c|| 1");
}

// The selector reader is forgiving; whatever it makes of a broken selector, the answer is some of
// the document's two elements or a script error.
TEST_F(WidgetContentTest, MalformedSelectorsAreHarmless)
{
    if(!ready())
        return;
    m_document = parseHtml("<div><p>a</p></div>");
    run("doc = UIWidget.create() top:addChild(doc)");
    const UIWidgetPtr doc = widget("doc");
    doc->getHtmlBox().node = m_document;
    buildWidgets(m_document, doc);
    const std::string selectors[] = {"", "[", "p >", ":::", "((", "p:nth-child(", std::string(3000, '(')};
    for(const std::string& selector : selectors) {
        setGlobal("selector", selector);
        const std::string found = result("local ok, list = pcall(doc.querySelectorAll, doc, selector) "
                                         "return ok and tostring(#list) or 'error'");
        EXPECT_TRUE(found == "0" || found == "1" || found == "2" || found == "error") << "[" << selector.substr(0, 20) << "]: " << found;
    }
    // A parent and its child both found: the child goes with its parent, then once more by itself.
    EXPECT_EQ(result("return doc:remove('div, p') .. ' ' .. doc:getChildCount()"), "2 0");
}

TEST_F(WidgetContentTest, TextAndDrawOrders)
{
    if(!ready())
        return;
    EXPECT_EQ(result("local w = UIWidget.create() top:addChild(w) w:setTextOverflowLength(3) w:setTextOverflowCharacter('~') "
                     "w:setText('abcdef') return w:getDrawText()"),
              "ab~");
    EXPECT_EQ(result("local w = UIWidget.create() top:addChild(w) w:setColoredText('{red, #ff0000} rest') return w:getText()"), "red rest");
    // Listeners of text events as bits.
    EXPECT_EQ(result("local w = UIWidget.create() top:addChild(w) w:setEventListener(1) local a = tostring(w:hasEventListener(1)) "
                     "w:removeEventListener(1) return a .. ' ' .. tostring(w:hasEventListener(1))"),
              "true false");
}

// Text handed to the engine as a view carries every byte of the Lua string: a hash of binary data
// or a text with a zero byte in it is not cut at that byte.
TEST_F(WidgetContentTest, TextArgumentsKeepEveryByte)
{
    if(!ready())
        return;
    const ScriptCase cases[] = {
        {"sha256", "return g_crypt.sha256('a\\0b')", "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"},
        {"crc32", "return g_crypt.crc32('a\\0b', false)", "15e87871"},
        {"setText", "local w = UIWidget.create() top:addChild(w) w:setText('p\\0q') return #w:getText() .. ' ' .. w:getText():byte(3)", "3 113"},
        {"appendText", "local e = UITextEdit.create() top:addChild(e) e:setText('x') e:setCursorPos(1) e:appendText('p\\0q') "
                       "return #e:getText() .. ' ' .. e:getText():byte(4)", "4 113"},
        {"paste", "local e = UITextEdit.create() top:addChild(e) e:paste('p\\0q') return tostring(#e:getText())", "3"},
        {"setId", "local p = make(0) local c = UIWidget.create() p:addChild(c) c:setId('a\\0b') "
                  "return tostring(p:getChildById('a\\0b') == c) .. ' ' .. tostring(p:getChildById('a'))", "true nil"},
    };
    for(const ScriptCase& c : cases)
        EXPECT_EQ(result(c.chunk), c.expected) << c;
}

} // namespace
