#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace css {

enum class Combinator : int { Descendant = 0, Child = 1, NextSibling = 2, SubsequentSibling = 3 };

enum class AttributeOperator : int32_t {
    Exists = 0,    // [name]
    Equals = 1,    // =
    Includes = 2,  // ~=
    Prefix = 3,    // ^=
    Suffix = 4,    // $=
    Substring = 5, // *=
    DashMatch = 6  // |=
};

struct AttributeSelector
{
    std::string name;  // lower case
    std::string value; // without its quotes
    AttributeOperator op{AttributeOperator::Exists};
};

// One compound selector.
struct Selector
{
    std::string tag; // lower case; empty for none and for "*"
    std::string id;
    std::vector<std::string> classes;
    std::vector<AttributeSelector> attributes;
    std::vector<std::string> pseudoClasses; // the raw text after each colon, arguments included
    // How this compound relates to the one written to its left (the next in the list).
    Combinator combinator{Combinator::Descendant};

    // Only compounds with one of the text-node pseudo-classes match text nodes.
    bool matchesTextNodes() const;
};

// The compounds of one selector text, the rightmost (the subject) first. Empty: matches nothing.
using ComplexSelector = std::vector<Selector>;
using ComplexSelectorPtr = std::shared_ptr<const ComplexSelector>;

// Compound texts and one-byte combinator tokens; white space inside () and [] does not split.
std::vector<std::string> tokenizeSelector(std::string_view text);
Selector parseSelector(std::string_view text);
ComplexSelector parseComplexSelector(std::string_view text);

// The parsed selector of a text, each distinct text parsed once. The cache is bounded: when it is
// full it starts over, and a selector already handed out stays valid with its holders.
ComplexSelectorPtr getCachedSelector(std::string_view text);
inline constexpr size_t MaxCachedSelectors = 4096;
size_t cachedSelectorCount();

// Whether a 1-based position satisfies an an+b text ("odd", "even", "2n+1", "-n+3", "4").
bool matchesNth(int position, std::string_view text);

} // namespace css
