// The two passes that turn document nodes into widgets: the creation walk, top-down, and the
// build pass that applies each node's styles and attributes once the sheets have run.

#include <array>
#include <utility>

#include "foundation/log/logger.h"
#include "foundation/text/stringutils.h"
#include "lua/luaexception.h"
#include "lua/luainterface.h"
#include "ui/html/htmlmanager.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

// Applied to "img" tags only, on the whole name, so the order of the pairs does not matter. The
// array size must follow the number of pairs: a size too large would leave empty pairs at the end.
constexpr std::array<std::pair<std::string_view, std::string_view>, 21> ImageAttributeNames{{
    {"offset-x", "image-offset-x"},
    {"offset-y", "image-offset-y"},
    {"offset", "image-offset"},
    {"width", "image-width"},
    {"height", "image-height"},
    {"size", "image-size"},
    {"rect", "image-rect"},
    {"clip", "image-clip"},
    {"fixed-ratio", "image-fixed-ratio"},
    {"repeated", "image-repeated"},
    {"smooth", "image-smooth"},
    {"color", "image-color"},
    {"border-top", "image-border-top"},
    {"border-right", "image-border-right"},
    {"border-bottom", "image-border-bottom"},
    {"border-left", "image-border-left"},
    {"border", "image-border"},
    {"auto-resize", "image-auto-resize"},
    {"individual-animation", "image-individual-animation"},
    {"src", "image-source"},
    {"*src", "*image-source"},
}};

// Names the build pass neither applies nor hands to Lua.
bool isSkippedAttribute(std::string_view name)
{
    // Tested on the name after applyDirectives has rewritten it. The prefix tests are broad: "on"
    // covers any name that begins so, and "*for" covers "*for-finished" too.
    return name.starts_with("on") || name.starts_with("*for") || name == "anchor" || name == "style" || name == "id";
}

std::string outerMarkup(const HtmlNode& node)
{
    return node.outerHTML();
}

// The "layout" attribute as a style node with one "layout" block of its declarations.
ZRMLNodePtr layoutStyle(const std::string& value)
{
    std::map<std::string, std::string> declarations;
    css::parseInlineStyle(value, declarations);
    const ZRMLNodePtr layout = ZRMLNode::create("layout");
    for(const auto& [property, text] : declarations)
        layout->writeAt(property, text);
    const ZRMLNodePtr style = ZRMLNode::create();
    style->addChild(layout);
    // Runs once the block is filled, so that it sees the entries taken from the attribute;
    // anything written later would bypass it.
    UIManager::removeScriptEntries(style);
    return style;
}

} // namespace

// The type is compared as written, and an input with no type or another one becomes a text field.
// Other tags pass through unchanged; createWidgetForNode falls back to "UIHTML" when no style name
// is found for them.
std::string HtmlManager::widgetClassForTag(const std::string& tag, const HtmlNode& node)
{
    if(tag == "hr")
        return "HorizontalSeparator";
    if(tag == "input") {
        const std::string type = node.getAttr("type");
        return type == "checkbox" || type == "radio" ? "QtCheckBox" : "TextEdit";
    }
    if(tag == "select")
        return "QtComboBox";
    if(tag == "textarea")
        return "MultilineTextEdit";
    return tag;
}

// Rewrites the name in place. The "*style" and "*if" forms change for every widget, whereas check
// boxes and combo boxes return before "value" would become "text". For an "img", "src" ends as
// "image-source".
void HtmlManager::applyDirectives(const std::string& styleName, const std::string& tag, std::string& name)
{
    if(name == "*style")
        name = "*mergeStyle";
    else if(name == "*if")
        name = "*condition-if";
    if(styleName == "CheckBox" || styleName == "ComboBox")
        return;
    if(name == "*value")
        name = "*text";
    else if(name == "value")
        name = "text";
    if(tag != "img")
        return;
    for(const auto& [shortName, longName] : ImageAttributeNames)
        if(name == shortName) {
            name = longName;
            return;
        }
}

// Returns true when the caller should go on and create a widget, and false when Lua has taken over
// the node. A parent without an HTML node skips both special cases.
bool HtmlManager::processForLoop(const HtmlNodePtr& node, const UIWidgetPtr& parent, const std::string& moduleName)
{
    if(!parent || !parent->getHtmlNode())
        return true;
    if(!node->getAttr("*for").empty()) {
        const std::string expression = node->getAttr("*for");
        const std::string finished = node->getAttr("*for-finished");
        // Removed before the markup is taken, since the text handed to Lua would otherwise carry
        // the loop again and expand without end when built.
        node->removeAttr("*for");
        node->removeAttr("*for-finished");
        parent->callLuaField("__childFor", moduleName, expression, outerMarkup(*node), parent->getChildCount(), finished);
        return false;
    }
    // Any child of a "select" becomes an option made of its text and value, and gets no widget of
    // its own.
    if(parent->getHtmlNode()->tag == "select") {
        parent->callLuaField("addOptionFromHtml", node->textContent(), node->getAttr("value"));
        return false;
    }
    return true;
}

// Appends to created in document order, each parent before its children. Returns null when the
// node gets no widget; a widget that is returned may already be destroyed if a script run for a
// child did so.
UIWidgetPtr HtmlManager::createWidgetForNode(const HtmlNodePtr& node, const UIWidgetPtr& parent, uint32_t documentId,
                                             const std::string& moduleName, std::vector<UIWidgetPtr>& created)
{
    if(!processForLoop(node, parent, moduleName))
        return nullptr;
    if(node->type == HtmlNodeType::Comment || node->type == HtmlNodeType::Declaration)
        return nullptr;

    std::string styleName = g_ui.getStyleName(widgetClassForTag(node->tag, *node));
    if(styleName.empty())
        styleName = "UIHTML";
    const UIWidgetPtr widget = g_ui.createWidget(styleName, parent);
    // Its creation runs scripts, which may destroy it or the parent being built: a destroyed
    // widget takes no node (the two would hold each other) and builds no children.
    if(widget->isDestroyed())
        return nullptr;
    created.push_back(widget);

    // Node and widget refer to each other from here on, and the node is queued for the build pass
    // before its children are.
    node->widget = widget;
    m_unbuiltNodes.push_back(node);
    widget->setHtmlNode(node, documentId);
    widget->ensureUniqueHtmlId();

    if(node->type == HtmlNodeType::Text) {
        widget->setTextAlign(Fw::AlignTopLeft);
        widget->setFocusable(false);
        widget->setPhantom(true);
    }
    // The expression travels as a "*text" attribute, so the build pass hands it to Lua with the
    // other attributes.
    if(node->isExpression)
        node->setAttr("*text", node->text);

    // The children as they stand now: nodes that hooks insert meanwhile are not walked.
    const std::vector<HtmlNodePtr> children = node->children;
    for(const HtmlNodePtr& child : children) {
        // Checked for each child, because creating the previous one may have run a script that
        // destroyed this widget.
        if(widget->isDestroyed())
            break;
        createWidgetForNode(child, widget, documentId, moduleName, created);
    }
    return widget;
}

// Applies in a fixed order: inline style, own text, the merged style node, then attributes one by
// one, so a later step can override an earlier one. Leaves early, with processed still unset, once
// a hook has destroyed the widget.
void HtmlManager::buildWidget(const UIWidgetPtr& widget, const HtmlNodePtr& node, std::map<std::string, UIWidgetPtr>& radioGroups,
                              const std::string& moduleName)
{
    // Held here, so that a hook destroying the widget does not end either life mid-pass.
    const UIWidgetPtr keptWidget = widget;
    const HtmlNodePtr keptNode = node;

    if(const std::string style = node->getAttr("style"); !style.empty()) {
        css::parseInlineStyle(style, node->inlineStyle);
        // Inheritable properties are passed on under the widget's HTML id, which the creation walk
        // has ensured by now.
        for(const auto& [property, value] : node->inlineStyle)
            if(isInheritable(property))
                propagateInheritedStyle(widget->getHtmlId(), *node, "styles", property, value);
    }
    if(!node->text.empty())
        widget->setText(node->text);

    // Given to buildStyleNode here and handed to Lua only at the end, when the attributes are
    // done.
    std::map<std::string, std::string> inherited;
    widget->mergeStyle(buildStyleNode(*node, inherited));

    if(node->tag == "input" && node->getAttr("type") == "radio")
        registerRadioGroup(node, radioGroups);

    // A copy: hooks may change the node's attributes.
    const HtmlNode::Attributes attributes = node->getAttributes();
    const std::string styleName = widget->getStyleName();
    for(const auto& [attributeName, value] : attributes) {
        if(widget->isDestroyed())
            return;
        std::string name = attributeName;
        // Renaming comes before the skip test: "*style" has become "*mergeStyle" by then and goes
        // on to Lua, while plain "style" is skipped because it was parsed above.
        applyDirectives(styleName, node->tag, name);
        if(isSkippedAttribute(name))
            continue;
        if(name == "layout") {
            widget->mergeStyle(layoutStyle(value));
            continue;
        }
        if(name == "class") {
            // Words are merged from left to right, and a word that names no known style is
            // ignored.
            for(const std::string& word : stdext::split(value, HtmlClassSeparators))
                if(const ZRMLNodePtr style = g_ui.getStyle(word))
                    widget->mergeStyle(style);
            continue;
        }
        // The name passed is the rewritten one, and the markup is taken anew for each attribute,
        // so it shows changes made by earlier hooks.
        widget->callLuaField("__applyOrBindHtmlAttribute", name, value, isInheritable(name), moduleName, outerMarkup(*node));
    }

    if(widget->isDestroyed())
        return;
    widget->callLuaField("__onHtmlProcessFinished", inherited);
    node->processed = true;
}

// The first radio input of a name creates the group and later ones join it through the shared map.
// An input without a name joins none.
void HtmlManager::registerRadioGroup(const HtmlNodePtr& node, std::map<std::string, UIWidgetPtr>& radioGroups)
{
    const std::string name = node->getAttr("name");
    if(name.empty())
        return;
    auto it = radioGroups.find(name);
    if(it == radioGroups.end()) {
        UIWidgetPtr group;
        try {
            group = g_lua.callGlobalField<UIWidgetPtr>("UIRadioGroup", "create");
        } catch(const LuaException& error) {
            // A failure is logged but not remembered, so the next input of the same name tries
            // again.
            g_logger.errorFormatted("Radio group '{}' could not be created: {}", name, error.what());
        }
        // The inputs stay outside any group rather than leave the document half built.
        if(!group)
            return;
        it = radioGroups.emplace(name, group).first;
    }
    it->second->callLuaField("addWidget", node->widget);
}
