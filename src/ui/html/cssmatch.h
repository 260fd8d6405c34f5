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
