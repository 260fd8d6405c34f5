// Module documents: loading, building, fragments added later, and their destruction.

#include "ui/html/htmlmanager.h"

#include <algorithm>
#include <utility>

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/text/stringutils.h"
#include "ui/html/cssmatch.h"
#include "ui/html/htmlentities.h"
#include "ui/html/htmlparser.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

HtmlManager g_html;

namespace {

std::string moduleDirectory(const std::string& moduleName)
{
    return "/modules/" + moduleName + "/";
}

// Gives a fragment's top node the values its new parent passes down.
void inheritFromParent(const HtmlNodePtr& child, const UIWidgetPtr& parent)
{
    const HtmlNodePtr& parentNode = parent->getHtmlNode();
    if(!parentNode)
        return;
    child->passedStyles = parentNode->passedStyles;
    for(const auto& [category, properties] : parentNode->passedStyles)
        for(const auto& [property, value] : properties)
            child->styles[category][property] = {value, parent->getHtmlId(), false};
}

} // namespace

std::string HtmlManager::escape(const std::string& text)
{
    std::string out;
    for(const char c : escapeHtmlPlainText(text)) {
        if(c == '"')
            out += "&quot;";
        else if(c == '\'')
            out += "&#39;";
        else
            out += c;
    }
    return out;
}

HtmlDocument* HtmlManager::findDocument(uint32_t documentId)
{
    const auto it = m_documents.find(documentId);
    return it == m_documents.end() ? nullptr : it->second.get();
}

uint32_t HtmlManager::load(const std::string& moduleName, const std::string& fileName, UIWidgetPtr parent)
{
    const HtmlNodePtr root = parseHtml(g_resources.readFileContents(moduleDirectory(moduleName) + fileName));
    if(root->children.empty())
        return 0;
    if(!parent)
        parent = g_ui.getRootWidget();
    const uint32_t id = ++m_nextDocumentId;
    const auto document = std::make_shared<HtmlDocument>();
    document->root = root;
    document->moduleName = moduleName;
    m_documents.emplace(id, document);
    createDocument(*document, parent, moduleName, id);
    return id;
}

UIWidgetPtr HtmlManager::createWidgetFromHTML(const std::string& html, const UIWidgetPtr& parent, uint32_t documentId)
{
    const HtmlDocument* stored = findDocument(documentId);
    if(!stored)
        return nullptr;
    std::string text = html;
    stdext::trim(text);
    if(!text.starts_with("<html>"))
        text = "<html>" + text + "</html>";
    HtmlDocument fragment = *stored;
    fragment.fragmentRoot = parseHtml(text);
    return createDocument(fragment, parent, fragment.moduleName, documentId);
}

UIWidgetPtr HtmlManager::createDocument(HtmlDocument& document, const UIWidgetPtr& parent, const std::string& moduleName,
                                        uint32_t documentId)
{
    const std::string directory = moduleDirectory(moduleName);
    const bool fragment = document.fragmentRoot != nullptr;
    // Read first: the UI manager lets the position go once it has placed the first widget there.
    const int insertIndex = parent ? parent->getInsertPosition() : -1;
    const HtmlNodePtr start = fragment ? document.fragmentRoot : document.root;

    std::string script, scriptMarkup;
    std::vector<UIWidgetPtr> created;
    UIWidgetPtr result;
    bool ignoredScripts = false;
    for(const HtmlNodePtr& top : std::vector<HtmlNodePtr>(start->children)) {
        if(!top->isElement())
            continue;
        if(top->tag == "style") {
            document.styleSheets.push_back(std::make_shared<const css::StyleSheet>(css::parse(top->textContent())));
        } else if(top->tag == "link" || top->tag == "script") {
            // Scripts and sheets come only from the module's own files.
            if(fragment) {
                ignoredScripts = true;
                continue;
            }
            if(top->tag == "script") {
                script = top->textContent();
                scriptMarkup = top->outerHTML();
            } else if(top->hasAttr("href"))
                document.styleSheets.push_back(
                    std::make_shared<const css::StyleSheet>(css::parse(g_resources.readFileContents(directory + top->getAttr("href")))));
        } else if(top->tag == "html") {
            for(const HtmlNodePtr& child : std::vector<HtmlNodePtr>(top->children)) {
                if(fragment && parent)
                    inheritFromParent(child, parent);
                // A trailing comment or template makes no widget; the last widget made is the result.
                if(const UIWidgetPtr widget = createWidgetForNode(child, parent, documentId, moduleName, created))
                    result = widget;
            }
        }
    }
    if(ignoredScripts)
        g_logger.warningFormatted("[{}] script and link elements of added HTML are ignored", moduleName);
    if(!result)
        return nullptr;

    // Every hook below may destroy the result, its parent or the whole document.
    if(!script.empty() && !result->isDestroyed())
        result->callLuaField("__scriptHtml", moduleName, script, scriptMarkup);

    if(fragment && parent && parent->getHtmlNode() && !result->isDestroyed()) {
        const HtmlNodePtr& parentNode = parent->getHtmlNode();
        const size_t at = insertIndex < 0 ? parentNode->children.size()
                                          : std::min(parentNode->children.size(), size_t(std::max(insertIndex - 1, 0)));
        parentNode->insertChildAt(result->getHtmlNode(), at);
    }

    // Built nodes take no rule: an added fragment costs what its own nodes cost, not the document.
    if(fragment) {
        const css::NodeSetQuery unbuilt(document.root, unbuiltNodesOf(document.root));
        for(const css::StyleSheet& sheet : m_globalStyleSheets)
            applyStyleSheets(unbuilt, sheet);
        for(const auto& sheet : document.styleSheets)
            applyStyleSheets(unbuilt, *sheet);
    } else {
        for(const css::StyleSheet& sheet : m_globalStyleSheets)
            applyStyleSheets(document.root, sheet);
        for(const auto& sheet : document.styleSheets)
            applyStyleSheets(document.root, *sheet);
    }

    for(const UIWidgetPtr& widget : created) {
        if(widget->isDestroyed() || !widget->getHtmlNode())
            continue;
        const HtmlNodePtr node = widget->getHtmlNode();
        buildWidget(widget, node, document.radioGroups, moduleName);
        if(widget->isDestroyed())
            continue;
        widget->scheduleHtmlUpdate(HtmlPass::Display);
        std::map<std::string, std::string> attributes;
        for(const auto& [name, value] : node->getAttributes())
            attributes.emplace(name, value);
        widget->callLuaField("onCreateByHTML", node->tag, attributes, moduleName, node->outerHTML());
    }
    forgetBuiltNodes();

    if(fragment && !result->isDestroyed())
        result->updateAutoSizeAncestors(insertIndex >= 0);
    return result;
}

void HtmlManager::forgetBuiltNodes()
{
    std::erase_if(m_unbuiltNodes, [](const HtmlNodeWeakPtr& entry) {
        const HtmlNodePtr node = entry.lock();
        return !node || node->processed;
    });
}

std::vector<HtmlNodePtr> HtmlManager::unbuiltNodesOf(const HtmlNodePtr& root)
{
    forgetBuiltNodes();
    std::vector<std::pair<size_t, HtmlNodePtr>> found;
    for(const HtmlNodeWeakPtr& entry : m_unbuiltNodes) {
        HtmlNodePtr node = entry.lock();
        if(!node || !node->widget)
            continue;
        size_t depth = 0;
        const HtmlNode* top = node.get();
        for(HtmlNodePtr up = node->getParent(); up; up = up->getParent(), ++depth)
            top = up.get();
        if(top == root.get())
            found.emplace_back(depth, std::move(node));
    }
    // Creation order is the document's for one walk; hooks may have moved nodes since.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<HtmlNodePtr> nodes;
    nodes.reserve(found.size());
    for(auto& [depth, node] : found)
        nodes.push_back(std::move(node));
    return nodes;
}

UIWidgetPtr HtmlManager::getRootWidget(uint32_t documentId)
{
    const HtmlDocument* document = findDocument(documentId);
    if(!document)
        return nullptr;
    const HtmlNodePtr node = css::querySelector(document->root, "html > :first");
    return node ? node->widget : nullptr;
}

void HtmlManager::destroy(uint32_t documentId)
{
    const auto it = m_documents.find(documentId);
    if(it == m_documents.end())
        return;
    // Out of the map first: a handler run by a destroy cannot reach a half-destroyed document.
    const std::shared_ptr<HtmlDocument> kept = std::move(it->second);
    m_documents.erase(it);
    const HtmlDocument& document = *kept;
    if(const HtmlNodePtr html = css::querySelector(document.root, "html")) {
        std::vector<UIWidgetPtr> widgets;
        for(const HtmlNodePtr& child : html->children)
            if(child->widget)
                widgets.push_back(child->widget);
        for(const UIWidgetPtr& widget : widgets)
            widget->destroy();
    }
    for(const auto& [name, group] : document.radioGroups)
        if(group)
            group->destroy();
}

void HtmlManager::terminate()
{
    m_documents.clear();
    m_globalStyleSheets.clear();
    m_unbuiltNodes.clear();
}
