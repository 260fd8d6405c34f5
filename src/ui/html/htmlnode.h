#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class UIWidget;
class HtmlNode;
using HtmlNodePtr = std::shared_ptr<HtmlNode>;
using HtmlNodeWeakPtr = std::weak_ptr<HtmlNode>;

enum class HtmlNodeType : int32_t { Element = 0, Text = 1, Comment = 2, Declaration = 3 };

// The blanks that separate the words of a "class" attribute.
constexpr std::string_view HtmlClassSeparators = " \t\n\f\r";

// One CSS property's value in a node's style categories.
struct StyleEntry
{
    std::string value;
    std::string origin; // empty when a style sheet's rule set it, else the widget that passed it down
    bool important{false};
};

// A node of a parsed HTML document. The topmost node of a tree keeps indexes by id, class and
// tag; the tree operations below keep them, the sibling links and the position caches in step.
// Nodes exist only as shared objects (create()).
class HtmlNode : public std::enable_shared_from_this<HtmlNode>
{
public:
    // Attributes in the order they were first set.
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    using StyleMap = std::map<std::string, StyleEntry>;

    static HtmlNodePtr create(HtmlNodeType type = HtmlNodeType::Element);
    // Releases the subtree without recursion: scripts can build trees of any depth.
    ~HtmlNode();

    // Names are compared in ASCII lower case.
    std::string getAttr(std::string_view name) const;
    bool hasAttr(std::string_view name) const;
    bool removeAttr(std::string_view name);
    // Callers give the name in lower case; a later value replaces an earlier one.
    void setAttr(std::string_view name, std::string value);
    // All of them at once; callers give each lower-case name once.
    void setAttributes(Attributes attributes) { m_attributes = std::move(attributes); }
    const Attributes& getAttributes() const { return m_attributes; }

    HtmlNodePtr getParent() const { return parent.lock(); }
    HtmlNodePtr getDocumentRoot();
    bool isInclusiveDescendantOf(const HtmlNode* node) const;
    bool isElement() const { return type == HtmlNodeType::Element; }
    bool isPlainText() const { return type == HtmlNodeType::Text && !isExpression; }

    // Lookups through the indexes of this node's document root.
    HtmlNodePtr findById(const std::string& id);
    std::vector<HtmlNodePtr> getElementsByClass(const std::string& className);
    std::vector<HtmlNodePtr> getElementsByTag(std::string_view tag);
    // An index entry: the node, for reading without taking a reference while `weak` lives. An
    // entry made before the node's last removal from the document no longer counts.
    struct IndexEntry
    {
        HtmlNode* node;
        HtmlNodeWeakPtr weak;
        uint64_t registration;
        HtmlNode* live() const { return weak.expired() || node->m_registration != registration ? nullptr : node; }
    };
    // The document root's index list for a class or a tag, in registration order, nodes gone or
    // removed since included; null when it has none.
    const std::vector<IndexEntry>* classIndex(const std::string& className);
    const std::vector<IndexEntry>* tagIndex(std::string_view tag);

    // Makes the node a child at the index. Refused (false) for an empty node, an index past the
    // child count, and for this node or one of its ancestors, which would make a cycle.
    bool insertChildAt(const HtmlNodePtr& node, size_t index);
    void insertChild(const HtmlNodePtr& node, size_t index);
    void appendChild(const HtmlNodePtr& node) { insertChildAt(node, children.size()); }
    void prependChild(const HtmlNodePtr& node) { insertChildAt(node, 0); }
    void removeChild(const HtmlNodePtr& node);
    void removeChildren();
    void detachSubtree();

    void registerInDocument(const HtmlNodePtr& node);
    void unregisterFromDocument(const HtmlNodePtr& node);

    std::string textContent() const;
    // Text and attribute values are escaped, so parsing the result gives the same tree.
    std::string outerHTML() const;
    std::string lookupStyleRule(std::string_view property) const;

    // Cached counts of the element siblings (of any tag, and of this tag) before this node;
    // computed by selector matching, -1 until then.
    int32_t elementPosition{-1};
    int32_t typePosition{-1};
    // On a parent: its element children, in all and of each tag, counted by selector matching
    // together with their positions; dropped whenever its children change.
    struct ChildCounts
    {
        int32_t elements{0};
        std::unordered_map<std::string, int32_t> byTag;
    };
    std::unique_ptr<ChildCounts> childCounts;
    // Set by a selector query on the nodes it matched, to its own number: read by that query only.
    uint64_t queryMark{0};
    // Set by a query gathering all matches on the nodes it has put in its result, to its own
    // number: each node is given once without a set to fill.
    uint64_t takenMark{0};

    bool hovered{false};
    bool focused{false};
    bool active{false};
    bool isExpression{false};
    bool processed{false};
    HtmlNodeType type{HtmlNodeType::Element};
    std::string tag;
    std::vector<std::string> classes;
    std::vector<HtmlNodePtr> children;
    std::string text;
    HtmlNodeWeakPtr parent;
    HtmlNodeWeakPtr previousSibling;
    HtmlNodeWeakPtr nextSibling;

    std::unordered_map<std::string, StyleMap> styles;
    std::unordered_map<std::string, std::map<std::string, std::string>> passedStyles;
    std::map<std::string, std::string> inlineStyle;
    std::shared_ptr<UIWidget> widget;

private:
    // Removing a node leaves its entries in place, no longer counting: taking them out one by one
    // made clearing a long list quadratic. A list is compacted once most of it no longer counts.
    struct IndexList
    {
        std::vector<IndexEntry> entries;
        size_t removed{0};
    };
    struct DocumentIndexes
    {
        std::unordered_map<std::string, HtmlNodeWeakPtr> byId;
        std::unordered_map<std::string, IndexList> byClass;
        std::unordered_map<std::string, IndexList> byTag;
    };
    // Raised each time the node leaves a document's indexes, which invalidates its entries there.
    uint64_t m_registration{0};

    // Takes the child out of this node's list and relinks its neighbours; gives the index it had,
    // nothing when it is not a child.
    std::optional<size_t> unlinkChild(const HtmlNodePtr& child);
    // Forgets the cached positions of the children from the index on.
    void resetChildPositions(size_t from);

    Attributes m_attributes;
    // Only a topmost node has them (made at its first registration): nodes stay small.
    std::unique_ptr<DocumentIndexes> m_indexes;
};

// Tags the document root and the index upkeep leave out.
inline constexpr std::string_view HtmlRootTag = "root";
