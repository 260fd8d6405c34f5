// The cascade of HTML documents: rules of the sheets written into the nodes' style categories,
// inheritable values pushed down the tree, and the style node a widget gets from its node.

#include <algorithm>
#include <array>

#include "foundation/resources/resourcemanager.h"
#include "ui/html/cssmatch.h"
#include "ui/html/htmlmanager.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

constexpr std::string_view PlainCategory = "styles";

constexpr std::array<std::string_view, 21> InheritedProperties{
    "color",       "cursor",      "direction",      "font",         "font-family",  "font-scale",  "font-size",
    "font-style",  "font-variant", "font-weight",   "letter-spacing", "line-height", "text-align", "text-indent",
    "text-transform", "unicode-bidi", "white-space", "word-spacing", "writing-mode", "hyphens",     "text-lang"};

std::string stateCategory(const css::StateCondition& condition)
{
    return (condition.negated ? "$!" : "$") + condition.state;
}

std::string joined(const std::vector<std::string>& selectors)
{
    std::string text;
    for(const std::string& selector : selectors) {
        if(!text.empty())
            text += ',';
        text += selector;
    }
    return text;
}

} // namespace

bool HtmlManager::isInheritable(std::string_view property)
{
    if(property.starts_with('*'))
        property.remove_prefix(1);
    return std::find(InheritedProperties.begin(), InheritedProperties.end(), property) != InheritedProperties.end();
}

namespace {

// The rule's declarations written into the nodes it matched, in the order of the match list.
void applyRule(const css::Rule& rule, const std::string& selectorText, const std::vector<HtmlNodePtr>& matched)
{
    const bool universal = selectorText == "*";
    const bool conditioned = std::any_of(rule.stateConditions.begin(), rule.stateConditions.end(),
                                         [](const auto& conditions) { return !conditions.empty(); });
    for(const HtmlNodePtr& node : matched) {
        if(!node->widget || node->processed)
            continue;
        const auto apply = [&](const std::string& category, const css::Declaration& declaration) {
            StyleEntry& entry = node->styles[category][declaration.property];
            if(entry.important)
                return;
            entry = {declaration.value, {}, declaration.important};
            if(!universal && HtmlManager::isInheritable(declaration.property))
                HtmlManager::propagateInheritedStyle(node->widget->getHtmlId(), *node, category, declaration.property,
                                                     declaration.value);
        };
        if(!conditioned) {
            for(const css::Declaration& declaration : rule.declarations)
                apply(std::string(PlainCategory), declaration);
            continue;
        }
        for(const auto& conditions : rule.stateConditions)
            for(const css::StateCondition& condition : conditions)
                for(const css::Declaration& declaration : rule.declarations)
                    apply(stateCategory(condition), declaration);
    }
}

} // namespace

void HtmlManager::applyStyleSheets(const HtmlNodePtr& root, const css::StyleSheet& sheet)
{
    for(const css::Rule& rule : sheet.rules) {
        const std::string selectorText = joined(rule.selectors);
        applyRule(rule, selectorText, css::querySelectorAll(root, selectorText));
    }
}

void HtmlManager::applyStyleSheets(const css::NodeSetQuery& nodes, const css::StyleSheet& sheet)
{
    for(const css::Rule& rule : sheet.rules) {
        const std::string selectorText = joined(rule.selectors);
        applyRule(rule, selectorText, nodes.matching(selectorText));
    }
}

void HtmlManager::propagateInheritedStyle(const std::string& origin, const HtmlNode& top, const std::string& category,
                                          const std::string& property, const std::string& value)
{
    // Iterative: documents may nest as deep as the parser allows, scripts deeper still.
    std::vector<const HtmlNode*> pending{&top};
    while(!pending.empty()) {
        HtmlNode& node = const_cast<HtmlNode&>(*pending.back());
        pending.pop_back();
        if(node.isElement())
            node.passedStyles[category][property] = value;
        for(const HtmlNodePtr& child : node.children) {
            StyleEntry& entry = child->styles[category][property];
            if(entry.important)
                continue;
            entry = {value, origin, false};
            pending.push_back(child.get());
        }
    }
}

ZRMLNodePtr HtmlManager::buildStyleNode(const HtmlNode& node, std::map<std::string, std::string>& inherited)
{
    const ZRMLNodePtr style = ZRMLNode::create();
    HtmlNode::StyleMap plain;
    for(const auto& [category, entries] : node.styles) {
        if(category == PlainCategory) {
            plain = entries;
            continue;
        }
        const ZRMLNodePtr block = ZRMLNode::create(category);
        for(const auto& [property, entry] : entries)
            block->writeAt(property, entry.value);
        style->addChild(block);
    }
    for(const auto& [property, value] : node.inlineStyle)
        plain[property] = {value, {}, false};
    for(const auto& [property, entry] : plain) {
        style->writeAt(property, entry.value);
        if(!entry.origin.empty() && isInheritable(property))
            inherited[property] = entry.origin;
    }
    // Keys that run Lua belong to the client's own style files, never to a document's CSS.
    UIManager::removeScriptEntries(style);
    return style;
}

void HtmlManager::addGlobalStyle(const std::string& path)
{
    m_globalStyleSheets.push_back(css::parse(g_resources.readFileContents(path)));
}
