#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/zrml/zrmlnode.h"
#include "ui/html/cssmatch.h"
#include "ui/html/cssparser.h"
#include "ui/html/htmlnode.h"
#include "ui/uideclarations.h"

// One HTML file of a module, loaded under an id, with the style sheets of its "style" and "link"
// elements and the radio groups of its inputs by name.
struct HtmlDocument
{
    HtmlNodePtr root;
    // The fragment being added by createWidgetFromHTML; empty in a stored document.
    HtmlNodePtr fragmentRoot;
    std::string moduleName;
    // Shared with the working copies that added fragments make of the list.
    std::vector<std::shared_ptr<const css::StyleSheet>> styleSheets;
    std::map<std::string, UIWidgetPtr> radioGroups;
};

// Builds widget trees from the HTML documents of modules and keeps them until destroyed; the
// scripts see it as g_html. Attributes the engine does not apply itself go to Lua methods of the
// widgets whose names begin with two underscores; the engine never evaluates an expression.
class HtmlManager
{
public:
    // Document id, 0 when the file holds nothing.
    uint32_t load(const std::string& moduleName, const std::string& fileName, UIWidgetPtr parent);
    void destroy(uint32_t documentId);
    void addGlobalStyle(const std::string& path);
    UIWidgetPtr getRootWidget(uint32_t documentId);
    // Builds markup under a widget of a stored document. Its "script" and "link" elements are
    // ignored: markup added at run time may carry text from outside.
    UIWidgetPtr createWidgetFromHTML(const std::string& html, const UIWidgetPtr& parent, uint32_t documentId);
    HtmlDocument* findDocument(uint32_t documentId);
    // Text from outside (a server, a download) made safe to splice into markup, between tags or
    // in a quoted value of a plain attribute: it reads back as the same text, never as markup or
    // as an expression.
    static std::string escape(const std::string& text);
    // Drops the documents without destroying their widgets, before the UI manager shuts down.
    void terminate();

    // The style pass: a sheet's rules written into the style categories of the matched nodes.
    void applyStyleSheets(const HtmlNodePtr& root, const css::StyleSheet& sheet);
    // The same pass where only the query's nodes can take a rule (the others are built): only
    // they are matched.
    static void applyStyleSheets(const css::NodeSetQuery& nodes, const css::StyleSheet& sheet);
    static void propagateInheritedStyle(const std::string& origin, const HtmlNode& node, const std::string& category,
                                        const std::string& property, const std::string& value);
    static bool isInheritable(std::string_view property);

    // The builder's passes.
    UIWidgetPtr createWidgetForNode(const HtmlNodePtr& node, const UIWidgetPtr& parent, uint32_t documentId,
                                    const std::string& moduleName, std::vector<UIWidgetPtr>& created);
    bool processForLoop(const HtmlNodePtr& node, const UIWidgetPtr& parent, const std::string& moduleName);
    static std::string widgetClassForTag(const std::string& tag, const HtmlNode& node);
    static void applyDirectives(const std::string& styleName, const std::string& tag, std::string& name);
    void buildWidget(const UIWidgetPtr& widget, const HtmlNodePtr& node, std::map<std::string, UIWidgetPtr>& radioGroups,
                     const std::string& moduleName);
    void registerRadioGroup(const HtmlNodePtr& node, std::map<std::string, UIWidgetPtr>& radioGroups);

    // A node's style node for its widget, and the inherited properties with their origins.
    static ZRMLNodePtr buildStyleNode(const HtmlNode& node, std::map<std::string, std::string>& inherited);

private:
    UIWidgetPtr createDocument(HtmlDocument& document, const UIWidgetPtr& parent, const std::string& moduleName,
                               uint32_t documentId);
    // The nodes of the root's tree that have a widget and no build pass yet (those a style pass
    // can write to), every node before the nodes below it.
    std::vector<HtmlNodePtr> unbuiltNodesOf(const HtmlNodePtr& root);
    void forgetBuiltNodes();

    // Shared, so that a build holds its document while a hook destroys it.
    std::unordered_map<uint32_t, std::shared_ptr<HtmlDocument>> m_documents;
    uint32_t m_nextDocumentId{0};
    std::vector<css::StyleSheet> m_globalStyleSheets;
    // Nodes given a widget whose build pass has not finished, in creation order: an added
    // fragment's style pass matches these rather than the whole document.
    std::vector<HtmlNodeWeakPtr> m_unbuiltNodes;
};

extern HtmlManager g_html;
