#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_set.h>

#include "ui/html/cssselector.h"
#include "ui/html/htmlnode.h"

namespace css {

// The first node below the root that a selector list designates, or null. The root itself is
// never a result.
HtmlNodePtr querySelector(const HtmlNodePtr& root, std::string_view selectorList);
// Every such node, once each: the matches of the first selector of the list first, then those of
// the next, each in the order its candidates were gathered.
std::vector<HtmlNodePtr> querySelectorAll(const HtmlNodePtr& root, std::string_view selectorList);
// Selector lists matched against a few nodes of a tree, without looking at its other nodes: a
// cost that follows the nodes, not the tree. The nodes are given with every node before the
// nodes below it.
class NodeSetQuery
{
public:
    NodeSetQuery(const HtmlNodePtr& root, const std::vector<HtmlNodePtr>& nodes);
    // Those of the nodes that querySelectorAll would give, grouped as there by the first selector
    // of the list each matches, each group in the given order: a node comes before one of its
    // descendants exactly when it does in querySelectorAll.
    std::vector<HtmlNodePtr> matching(std::string_view selectorList) const;

private:
    // Whether some node has what the subject asks for: a rule for a class none of them has is
    // passed over without matching.
    bool mayMatch(const Selector& subject) const;

    HtmlNodePtr m_root;
    HtmlNodePtr m_document;
    std::vector<HtmlNodePtr> m_nodes; // those below the root
    absl::flat_hash_set<std::string> m_tags;
    absl::flat_hash_set<std::string> m_classes;
};

// Right-to-left match of the selector from compound `index` on.
bool matchesComplexSelector(const HtmlNodePtr& node, const ComplexSelector& selector, size_t index = 0);
bool matchesCompound(const ComplexSelector& selector, const HtmlNodePtr& node, const Selector& compound);

struct PseudoClassContext
{
    const HtmlNodePtr& node;
    const ComplexSelector& selector;
};
bool matchesPseudoClass(const PseudoClassContext& context, std::string_view pseudoClass);
bool matchesAttributeValue(std::string_view value, const AttributeSelector& test);

void collectCandidates(const HtmlNodePtr& root, const ComplexSelector& selector, std::vector<HtmlNodePtr>& out);
// Pieces between commas outside () and []; empty pieces are dropped, none is trimmed.
std::vector<std::string> splitTopLevelCommas(std::string_view text);

} // namespace css
