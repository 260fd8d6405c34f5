#include "ui/html/htmlnode.h"

#include <algorithm>
#include <iterator>

#include "foundation/text/stringutils.h"
#include "ui/html/htmlelements.h"
#include "ui/html/htmlentities.h"
#include "ui/uiwidget.h"

namespace {

std::string lowered(std::string_view text)
{
    std::string result(text);
    stdext::tolower(result);
    return result;
}

bool indexedByTag(const HtmlNode& node)
{
    return !node.tag.empty() && node.tag != HtmlRootTag;
}


std::vector<HtmlNodePtr> liveNodes(const std::vector<HtmlNode::IndexEntry>* entries)
{
    std::vector<HtmlNodePtr> nodes;
    if(!entries)
        return nodes;
    nodes.reserve(entries->size());
    for(const HtmlNode::IndexEntry& entry : *entries)
        if(entry.live())
            if(HtmlNodePtr node = entry.weak.lock())
                nodes.push_back(std::move(node));
    return nodes;
}

HtmlNode::IndexEntry entryOf(HtmlNode& node, uint64_t registration)
{
    return {&node, node.weak_from_this(), registration};
}

// Raw elements keep their text as written; other own text was decoded and is escaped again.
std::string ownTextMarkup(const HtmlNode& node)
{
    return isRawTextElement(node.tag) ? node.text : escapeHtmlText(node.text);
}

void clearLinks(HtmlNode& node)
{
    node.parent.reset();
    node.previousSibling.reset();
    node.nextSibling.reset();
}

// Every node of the subtree once, the top first, each node before its children; siblings come
// last to first.
template<typename Visit>
void walkSubtree(const HtmlNodePtr& top, Visit&& visit)
{
    visit(*top);
    if(top->children.empty()) // a new element, as the parser adds them
        return;
    std::vector<HtmlNodePtr> stack(top->children.begin(), top->children.end());
    while(!stack.empty()) {
        const HtmlNodePtr node = std::move(stack.back());
        stack.pop_back();
        visit(*node);
        stack.insert(stack.end(), node->children.begin(), node->children.end());
    }
}

} // namespace

HtmlNodePtr HtmlNode::create(HtmlNodeType type)
{
    auto node = std::make_shared<HtmlNode>();
    node->type = type;
    return node;
}

HtmlNode::~HtmlNode()
{
    std::vector<HtmlNodePtr> pending = std::move(children);
    while(!pending.empty()) {
        HtmlNodePtr node = std::move(pending.back());
        pending.pop_back();
        // A child that nothing else holds dies here: take its children first, so its own
        // destructor finds none.
        if(node.use_count() == 1) {
            std::move(node->children.begin(), node->children.end(), std::back_inserter(pending));
            node->children.clear();
        }
    }
}

std::string HtmlNode::getAttr(std::string_view name) const
{
    const std::string key = lowered(name);
    for(const auto& [attribute, value] : m_attributes)
        if(attribute == key)
            return value;
    return {};
}

bool HtmlNode::hasAttr(std::string_view name) const
{
    const std::string key = lowered(name);
    return std::any_of(m_attributes.begin(), m_attributes.end(), [&](const auto& entry) { return entry.first == key; });
}

bool HtmlNode::removeAttr(std::string_view name)
{
    const std::string key = lowered(name);
    return std::erase_if(m_attributes, [&](const auto& entry) { return entry.first == key; }) > 0;
}

void HtmlNode::setAttr(std::string_view name, std::string value)
{
    for(auto& [attribute, stored] : m_attributes) {
        if(attribute == name) {
            stored = std::move(value);
            return;
        }
    }
    m_attributes.emplace_back(std::string(name), std::move(value));
}

HtmlNodePtr HtmlNode::getDocumentRoot()
{
    HtmlNodePtr node = shared_from_this();
    while(HtmlNodePtr up = node->getParent())
        node = std::move(up);
    return node;
}

bool HtmlNode::isInclusiveDescendantOf(const HtmlNode* node) const
{
    if(node == this)
        return true;
    for(HtmlNodePtr up = getParent(); up; up = up->getParent())
        if(up.get() == node)
            return true;
    return false;
}

HtmlNodePtr HtmlNode::findById(const std::string& id)
{
    const HtmlNodePtr root = getDocumentRoot();
    if(!root->m_indexes)
        return nullptr;
    const auto it = root->m_indexes->byId.find(id);
    return it == root->m_indexes->byId.end() ? nullptr : it->second.lock();
}

std::vector<HtmlNodePtr> HtmlNode::getElementsByClass(const std::string& className)
{
    return liveNodes(classIndex(className));
}

std::vector<HtmlNodePtr> HtmlNode::getElementsByTag(std::string_view tag)
{
    return liveNodes(tagIndex(tag));
}

const std::vector<HtmlNode::IndexEntry>* HtmlNode::classIndex(const std::string& className)
{
    const HtmlNodePtr root = getDocumentRoot();
    if(!root->m_indexes)
        return nullptr;
    const auto it = root->m_indexes->byClass.find(className);
    return it == root->m_indexes->byClass.end() ? nullptr : &it->second.entries;
}

const std::vector<HtmlNode::IndexEntry>* HtmlNode::tagIndex(std::string_view tag)
{
    const HtmlNodePtr root = getDocumentRoot();
    if(!root->m_indexes)
        return nullptr;
    const auto it = root->m_indexes->byTag.find(lowered(tag));
    return it == root->m_indexes->byTag.end() ? nullptr : &it->second.entries;
}

void HtmlNode::registerInDocument(const HtmlNodePtr& node)
{
    const HtmlNodePtr root = getDocumentRoot();
    if(!root->m_indexes)
        root->m_indexes = std::make_unique<DocumentIndexes>();
    DocumentIndexes& indexes = *root->m_indexes;
    walkSubtree(node, [&](HtmlNode& element) {
        if(!element.isElement())
            return;
        if(indexedByTag(element))
            indexes.byTag[lowered(element.tag)].entries.push_back(entryOf(element, element.m_registration));
        if(const std::string id = element.getAttr("id"); !id.empty())
            indexes.byId[id] = element.weak_from_this();
        for(const std::string& className : element.classes)
            indexes.byClass[className].entries.push_back(entryOf(element, element.m_registration));
    });
}

void HtmlNode::unregisterFromDocument(const HtmlNodePtr& node)
{
    const HtmlNodePtr root = getDocumentRoot();
    if(!root->m_indexes)
        return;
    DocumentIndexes& indexes = *root->m_indexes;
    const auto leave = [](IndexList& list) {
        if(++list.removed * 2 <= list.entries.size())
            return;
        std::erase_if(list.entries, [](const IndexEntry& entry) { return !entry.live(); });
        list.removed = 0;
    };
    walkSubtree(node, [&](HtmlNode& element) {
        if(!element.isElement())
            return;
        // Its entries stop counting at once; each list is told, to compact itself in time.
        ++element.m_registration;
        if(indexedByTag(element))
            if(const auto it = indexes.byTag.find(lowered(element.tag)); it != indexes.byTag.end())
                leave(it->second);
        if(const std::string id = element.getAttr("id"); !id.empty())
            if(const auto it = indexes.byId.find(id); it != indexes.byId.end() && it->second.lock().get() == &element)
                indexes.byId.erase(it);
        for(const std::string& className : element.classes)
            if(const auto it = indexes.byClass.find(className); it != indexes.byClass.end())
                leave(it->second);
    });
}

std::optional<size_t> HtmlNode::unlinkChild(const HtmlNodePtr& child)
{
    const auto it = std::find(children.begin(), children.end(), child);
    if(it == children.end())
        return std::nullopt;
    const HtmlNodePtr previous = child->previousSibling.lock();
    const HtmlNodePtr next = child->nextSibling.lock();
    if(previous)
        previous->nextSibling = next;
    if(next)
        next->previousSibling = previous;
    const auto index = size_t(it - children.begin());
    children.erase(it);
    clearLinks(*child);
    return index;
}

void HtmlNode::resetChildPositions(size_t from)
{
    childCounts.reset();
    // The siblings before the change count the same elements as before.
    for(size_t i = from; i < children.size(); ++i) {
        children[i]->elementPosition = -1;
        children[i]->typePosition = -1;
    }
}

bool HtmlNode::insertChildAt(const HtmlNodePtr& given, size_t index)
{
    // Held here: the caller's reference may be a slot of the list it is taken out of.
    const HtmlNodePtr node = given;
    if(!node || isInclusiveDescendantOf(node.get()))
        return false;

    // Leaving the old parent first; within the same parent the index is lowered to what is left.
    if(index > children.size())
        return false;
    size_t firstMoved = index;
    if(const HtmlNodePtr oldParent = node->getParent()) {
        oldParent->unregisterFromDocument(node);
        const size_t oldIndex = oldParent->unlinkChild(node).value_or(0);
        if(oldParent.get() != this)
            oldParent->resetChildPositions(oldIndex);
        else
            firstMoved = std::min(firstMoved, oldIndex);
    }
    index = std::min(index, children.size());
    firstMoved = std::min(firstMoved, index);

    if(!children.empty()) {
        if(index > 0) {
            node->previousSibling = children[index - 1];
            children[index - 1]->nextSibling = node;
        }
        if(index < children.size()) {
            node->nextSibling = children[index];
            children[index]->previousSibling = node;
        }
    }
    node->parent = weak_from_this();
    children.insert(children.begin() + std::ptrdiff_t(index), node);
    registerInDocument(node);
    resetChildPositions(firstMoved);
    // The widget of this node takes a fresh HTML id, and with it rechecks its document id.
    if(widget)
        widget->ensureUniqueHtmlId();
    return true;
}

void HtmlNode::insertChild(const HtmlNodePtr& node, size_t index)
{
    insertChildAt(node, std::min(index, children.size()));
}

void HtmlNode::removeChild(const HtmlNodePtr& given)
{
    // Held here: the caller's reference may be the slot that is erased, holding the last reference.
    const HtmlNodePtr node = given;
    if(!node || std::find(children.begin(), children.end(), node) == children.end())
        return;
    unregisterFromDocument(node);
    resetChildPositions(unlinkChild(node).value_or(0));
    node->elementPosition = node->typePosition = -1;
}

void HtmlNode::removeChildren()
{
    if(children.empty())
        return;
    for(const HtmlNodePtr& child : children) {
        unregisterFromDocument(child);
        clearLinks(*child);
    }
    resetChildPositions(0);
    children.clear();
}

void HtmlNode::detachSubtree()
{
    const HtmlNodePtr self = shared_from_this();
    if(const HtmlNodePtr up = getParent())
        up->removeChild(self);
}

std::string HtmlNode::textContent() const
{
    std::string result;
    std::vector<const HtmlNode*> stack{this};
    while(!stack.empty()) {
        const HtmlNode* node = stack.back();
        stack.pop_back();
        if(node->type == HtmlNodeType::Text || node->isElement())
            result += node->text;
        for(auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            stack.push_back(it->get());
    }
    return result;
}

std::string HtmlNode::outerHTML() const
{
    // An explicit stack instead of recursion: trees built by scripts can be of any depth.
    // Each entry is a node to open, or (with close set) an element whose end is written next.
    struct Step
    {
        const HtmlNode* node;
        bool close;
    };
    std::string out;
    std::vector<Step> stack{{this, false}};
    while(!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        const HtmlNode& node = *step.node;
        if(step.close) {
            out += ownTextMarkup(node);
            out += "</" + node.tag + ">";
            continue;
        }
        switch(node.type) {
            case HtmlNodeType::Text:
                out += node.isExpression ? "{{" + escapeHtmlText(node.text) + "}}" : escapeHtmlPlainText(node.text);
                continue;
            case HtmlNodeType::Comment:
                out += "<!--" + node.text + "-->";
                continue;
            case HtmlNodeType::Declaration:
                out += "<!" + node.text + ">";
                continue;
            case HtmlNodeType::Element:
                break;
        }
        const bool root = node.tag == HtmlRootTag;
        if(!root) {
            out += "<" + node.tag;
            for(const auto& [name, value] : node.m_attributes) {
                out += " " + name;
                if(!value.empty())
                    out += "=\"" + escapeHtmlAttribute(value) + "\"";
            }
            if(node.children.empty() && node.text.empty()) {
                out += " />";
                continue;
            }
            out += ">";
            stack.push_back({&node, true});
        }
        for(auto it = node.children.rbegin(); it != node.children.rend(); ++it)
            stack.push_back({it->get(), false});
    }
    return out;
}

std::string HtmlNode::lookupStyleRule(std::string_view property) const
{
    const std::string key(property);
    if(const auto it = inlineStyle.find(key); it != inlineStyle.end())
        return it->second;
    // The plain category first: a layout must not see a value that holds only in some state.
    if(const auto plain = styles.find("styles"); plain != styles.end())
        if(const auto it = plain->second.find(key); it != plain->second.end())
            return it->second.value;
    for(const auto& [category, entries] : styles)
        if(const auto it = entries.find(key); it != entries.end())
            return it->second.value;
    return {};
}
