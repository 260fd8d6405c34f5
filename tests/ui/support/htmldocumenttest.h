#pragma once

#include <initializer_list>
#include <string>

#include "graphics/support/dejavu.h"
#include "graphics/text/fontmanager.h"
#include "graphics/text/ttfloader.h"
#include "lua/bindings/htmlbindings.h"
#include "lua/luainterface.h"
#include "ui/html/cssmatch.h"
#include "ui/html/htmlmanager.h"
#include "ui/html/htmlnode.h"
#include "ui/support/styletest.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

// Styles the builder looks up: every other tag falls back to "UIHTML".
inline constexpr const char* HtmlStylesFile = R"(UIHTML < UIWidget
TextEdit < UIWidget
QtCheckBox < UIWidget
CheckBox < UIWidget
Big < UIWidget
  height: 77
)";

// Lua hooks that record what the builder hands to scripts: take() returns the records.
inline constexpr const char* HtmlHooksScript = R"(
    function UIWidget:__applyOrBindHtmlAttribute(name, value, inheritable, module, markup)
        record('attr', name, value, tostring(inheritable), module)
    end
    function UIWidget:__scriptHtml(module, script, markup) record('script', self:getId(), module, script) end
    function UIWidget:__childFor(module, expression, markup, count, finished)
        record('for', module, expression, markup, count, finished)
    end
    function UIWidget:addOptionFromHtml(text, value) record('option', text, value) end
    function UIWidget:onCreateByHTML(tag, attributes, module, markup) record('created', tag) end
    function UIWidget:__onHtmlProcessFinished(inherited)
        for k, v in pairs(inherited) do record('inherited', self:getId(), k) end
    end
)";

// A module directory "/modules/m/" in the work directory, g_html bound, and the hooks above.
class HtmlDocumentTest : public UIStyleTest
{
protected:
    void SetUp() override
    {
        UIStyleTest::SetUp();
        registerHtmlLuaFunctions();
        write("/ui/html.zrui", HtmlStylesFile);
        ASSERT_TRUE(g_ui.importStyle("/ui/html"));
        run(HtmlHooksScript);
    }
    void TearDown() override
    {
        g_html.terminate();
        if(m_trueType)
            TTFLoader::terminate();
        UIStyleTest::TearDown();
    }

    // DejaVu Sans as "/DejaVuSans.ttf" in the work directory, imported at each size as
    // "DejaVuSans_<size>"; false when one of them fails.
    bool importDejaVu(std::initializer_list<int> sizes)
    {
        TTFLoader::init();
        m_trueType = true;
        dir().write("DejaVuSans.ttf", dejavu::sansBytes());
        for(const int size : sizes)
            if(!g_fonts.importFontWithSize("/DejaVuSans.ttf", size))
                return false;
        return true;
    }

    // Loads markup as the module file "/modules/m/<name>" under a fresh 300 x 200 parent.
    uint32_t load(const std::string& html, const std::string& name = "doc.html")
    {
        write("/modules/m/" + name, html);
        if(!m_parent) {
            m_parent = std::make_shared<UIWidget>();
            m_parent->setRect(Rect(0, 0, 300, 200));
        }
        return g_html.load("m", name, m_parent);
    }
    // The widget of the first node that the selector finds below the document's root.
    UIWidgetPtr find(uint32_t document, const std::string& selector)
    {
        const HtmlDocument* found = g_html.findDocument(document);
        if(!found)
            return nullptr;
        const HtmlNodePtr node = css::querySelector(found->root, selector);
        return node ? node->widget : nullptr;
    }
    static std::string styleOf(const UIWidgetPtr& widget, const std::string& category, const std::string& property)
    {
        const auto& styles = widget->getHtmlNode()->styles;
        const auto it = styles.find(category);
        if(it == styles.end() || !it->second.contains(property))
            return "-";
        const StyleEntry& entry = it->second.at(property);
        return entry.value + (entry.origin.empty() ? "" : " from " + entry.origin) + (entry.important ? " !" : "");
    }

    UIWidgetPtr m_parent;
    bool m_trueType{false};
};
