#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Style sheets as the HTML layer applies them: rules in source order with the widget-state
// conditions of their selectors. The parser is lenient; what it cannot read is dropped.
namespace css {

struct StateCondition
{
    std::string state; // one of the widget state names, lower case
    bool negated{false}; // it stood inside a :not()
};

struct Declaration
{
    std::string property; // lower case, a custom property without its "--"
    std::string value;
    bool important{false};
};

struct Rule
{
    // Base texts: the selectors without their state and unknown pseudo-classes, never empty.
    std::vector<std::string> selectors;
    // Parallel to selectors.
    std::vector<std::vector<StateCondition>> stateConditions;
    std::vector<Declaration> declarations;
    // Position among the rules of one parse, at-rule bodies included.
    int order{0};
};

struct StyleSheet
{
    std::vector<Rule> rules;
};

namespace detail {

// One block of a sheet; the views point into the text that was split.
struct RawBlock
{
    std::string_view prelude;
    std::string_view body;
    bool isAtRule{false};
    std::string_view atRule;
};

std::vector<RawBlock> splitBlocks(std::string_view text);

} // namespace detail

// At-rules nested deeper than this are dropped, so that a hostile sheet costs linear time.
inline constexpr int MaxAtRuleDepth = 32;

StyleSheet parse(std::string_view text);
// The declarations of a style attribute; names keep their case and values their "!important".
void parseInlineStyle(std::string_view text, std::map<std::string, std::string>& properties);

std::string stripComments(std::string_view text);
void parseBlock(const std::vector<detail::RawBlock>& blocks, StyleSheet& sheet, int& counter, int depth = 0);
// Pieces between commas outside strings, (), [] and {}; trimmed, empty ones dropped.
std::vector<std::string> splitSelectorList(std::string_view text);
std::string normalizePseudoClasses(std::string_view selector);
std::string normalizeSelectorList(std::string_view text);
void collectStateConditions(std::string_view selector, bool negated, std::vector<StateCondition>& out);
std::vector<Declaration> parseDeclarations(std::string_view body);

bool isStateName(std::string_view name);

} // namespace css
