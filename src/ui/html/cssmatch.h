#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/html/cssselector.h"
#include "ui/html/htmlnode.h"

namespace css {

// The first node below the root that a selector list designates, or null. The root itself is
// never a result.
HtmlNodePtr querySelector(const HtmlNodePtr& root, std::string_view selectorList);
// Every such node, once each: the matches of the first selector of the list first, then those of
// the next, each in the order its candidates were gathered.
std::vector<HtmlNodePtr> querySelectorAll(const HtmlNodePtr& root, std::string_view selectorList);
// Those of the nodes that querySelectorAll would give, without looking at any other node: a cost
// that follows the nodes, not the tree. They come grouped as there, by the first selector of the
// list each matches, each group in the order given. Given with every node before the nodes below
// it, a node comes before one of its descendants exactly when it does in querySelectorAll.
std::vector<HtmlNodePtr> querySelectorAllAmong(const HtmlNodePtr& root, std::string_view selectorList,
                                               const std::vector<HtmlNodePtr>& nodes);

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
