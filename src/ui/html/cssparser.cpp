/*
 * Turns style sheet text into rules made of selectors, state conditions and declarations, and
 * splits inline style text into properties. parse strips the comments, detail::splitBlocks cuts
 * the rest into blocks, and parseBlock descends into at-rules and builds rules from the other
 * blocks. A selector is read twice: once to drop the pseudo-classes that depend on state, once to
 * record them as conditions. The scans are tolerant: an unclosed string or block runs to the end
 * of the text, and a declaration without a colon is passed over. No state is kept between calls;
 * the rule counter is passed down by reference.
 */
#include "ui/html/cssparser.h"

#include <algorithm>
#include <array>

#include "foundation/text/stringutils.h"

namespace css {

namespace {

// A name listed here becomes a state condition, and normalize drops it from the selector because
// neither table below has it. A name in no table, such as "visited", is dropped as well but leaves
// no condition.
constexpr std::array<std::string_view, 10> StateNames{"hover", "focus", "active", "focus-visible", "focus-within",
                                                      "checked", "disabled", "enabled", "pressed", "dragging"};
constexpr std::array<std::string_view, 4> NthNames{"nth-child", "nth-last-child", "nth-of-type", "nth-last-of-type"};
constexpr std::array<std::string_view, 9> StructuralNames{"first-child", "last-child", "only-child", "first-of-type",
                                                          "last-of-type", "only-of-type", "empty", "root", "scope"};
// Logical pseudo-classes nested deeper than this are dropped: each level costs a walk of its text.
constexpr int MaxSelectorDepth = 32;

bool isBlank(char c)
{
    // Through unsigned char, bytes from 0x80 up, as in UTF-8 text, are not mistaken for blanks
    // where char is signed.
    return static_cast<unsigned char>(c) <= 0x20;
}

bool isIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Bytes a scan stops at; the others are stepped over with one look-up each.
struct ByteSet
{
    // One flag per byte value. The index must go through unsigned char, since a negative char
    // would fall outside the array.
    std::array<bool, 256> contains{};
    constexpr explicit ByteSet(std::string_view bytes)
    {
        for(const char c : bytes)
            contains[static_cast<unsigned char>(c)] = true;
    }
};

// The first byte at or after pos that is in the set, or the size of the text.
size_t findAny(std::string_view text, size_t pos, const ByteSet& set)
{
    while(pos < text.size() && !set.contains[static_cast<unsigned char>(text[pos])])
        ++pos;
    return pos;
}

// The result points into the given text and is valid only as long as that text is; blank text
// gives an empty view.
std::string_view trimmed(std::string_view text)
{
    while(!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while(!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    stdext::tolower(out);
    return out;
}

bool isOneOf(std::string_view name, const auto& names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isNthName(std::string_view name)
{
    return std::any_of(NthNames.begin(), NthNames.end(), [name](std::string_view nth) { return name.starts_with(nth); });
}

// These take a selector list, which both walks enter recursively. The name must already be in
// lower case, as readPseudo leaves it.
bool isLogicalName(std::string_view name)
{
    return name == "not" || name == "is" || name == "has" || name == "where";
}

// From an opening quote to just past its closing one (or the end); a backslash escapes one byte.
size_t skipString(std::string_view text, size_t pos)
{
    const char quote = text[pos];
    for(size_t i = pos + 1; i < text.size(); ++i) {
        // The escaped byte is stepped over: for 'a\'b' the quote at 3 does not count and the
        // result is 6. After a backslash in last place, i passes the end and the text size is
        // returned.
        if(text[i] == '\\')
            ++i;
        else if(text[i] == quote)
            return i + 1;
    }
    return text.size();
}

// The byte that closes the bracket at pos, nested ones counted and strings skipped; npos if none.
size_t findClosing(std::string_view text, size_t pos, char open, char close)
{
    // The bracket at pos itself raises the depth to 1. In "(a(b)c)" the depth is 2 from index 2,
    // back to 1 at 4 and 0 at 6, which is returned.
    int depth = 0;
    for(size_t i = pos; i < text.size();) {
        const char c = text[i];
        if(c == '"' || c == '\'') {
            i = skipString(text, i);
            continue;
        }
        if(c == open)
            ++depth;
        else if(c == close && --depth == 0)
            return i;
        ++i;
    }
    return std::string_view::npos;
}

// A pseudo-class or pseudo-element found at a colon of a selector.
struct Pseudo
{
    bool element{false};
    std::string name;
    bool hasArgument{false};
    // A view into the scanned text, so a Pseudo must not outlive that text. An unclosed argument
    // runs to its end.
    std::string_view argument;
    size_t end{0}; // just past it
};

// Reads what starts at the colon at pos; false when no name follows a single colon.
bool readPseudo(std::string_view text, size_t pos, Pseudo& pseudo)
{
    size_t i = pos + 1;
    pseudo.element = i < text.size() && text[i] == ':';
    // The name of a pseudo-element is not stored: both callers just step over it, using end.
    if(pseudo.element) {
        ++i;
        while(i < text.size() && isIdentifierChar(text[i]))
            ++i;
        pseudo.end = i;
        return true;
    }
    const size_t nameStart = i;
    while(i < text.size() && isIdentifierChar(text[i]))
        ++i;
    // end is still 0 here, so the caller must advance by itself or its loop would stand still.
    if(i == nameStart)
        return false;
    pseudo.name = lowered(text.substr(nameStart, i - nameStart));
    pseudo.hasArgument = i < text.size() && text[i] == '(';
    pseudo.end = i;
    if(pseudo.hasArgument) {
        // For ":not(.a)" read from 0, i is 4 and close is 7: the argument is the two bytes from 5,
        // ".a", and end is 8.
        const size_t close = findClosing(text, i, '(', ')');
        pseudo.argument = close == std::string_view::npos ? text.substr(i + 1) : text.substr(i + 1, close - i - 1);
        pseudo.end = close == std::string_view::npos ? text.size() : close + 1;
    }
    return true;
}

// Where a string or an attribute part starting at pos ends, or npos when none starts there.
size_t skipQuotedOrAttribute(std::string_view text, size_t pos)
{
    const char c = text[pos];
    if(c == '"' || c == '\'')
        return skipString(text, pos);
    // An attribute part is taken whole, so that the colon in [href="a:hover"] is not read as the
    // start of a pseudo-class.
    if(c == '[') {
        const size_t close = findClosing(text, pos, '[', ']');
        return close == std::string_view::npos ? text.size() : close + 1;
    }
    return std::string_view::npos;
}

// Declared early because the two functions call each other: normalizeList splits an argument and
// hands the pieces to normalize, which raises the depth when it enters a nested argument.
std::string normalizeList(std::string_view text, int depth);

// Rebuilds the selector from the parts that depend on the tree alone: "a:hover:first-child"
// becomes "a:first-child", and ":hover", of which nothing is left, becomes "*".
std::string normalize(std::string_view selector, int depth)
{
    // Without a colon there is nothing to drop: the selector is copied whole.
    std::string out(selector.find(':') == std::string_view::npos ? selector : std::string_view());
    // After a whole copy, out.size() is the length of the selector and the loop does not run;
    // otherwise it starts at 0.
    for(size_t i = out.size(); i < selector.size();) {
        const size_t skipped = skipQuotedOrAttribute(selector, i);
        if(skipped != std::string_view::npos) {
            out.append(selector.substr(i, skipped - i));
            i = skipped;
            continue;
        }
        if(selector[i] != ':') {
            static constexpr ByteSet PseudoOrQuoted(":\"'[");
            // A colon, a quote or a "[" at i has been dealt with above, so next lies beyond i and
            // the loop moves on.
            const size_t next = findAny(selector, i, PseudoOrQuoted);
            out.append(selector.substr(i, next - i));
            i = next;
            continue;
        }
        Pseudo pseudo;
        if(!readPseudo(selector, i, pseudo)) {
            out += selector[i++];
            continue;
        }
        i = pseudo.end;
        if(pseudo.element)
            continue;
        if(pseudo.hasArgument && isLogicalName(pseudo.name)) {
            // At the depth limit the argument counts as empty, as it does when its pieces all came
            // to nothing. The pseudo-class is then left out whole: "a:not(:hover)" becomes "a",
            // and its condition comes from collectConditions.
            const std::string argument = depth < MaxSelectorDepth ? normalizeList(pseudo.argument, depth + 1) : std::string();
            if(!argument.empty())
                out.append(":").append(pseudo.name).append("(").append(argument).append(")");
        } else if(pseudo.hasArgument && isNthName(pseudo.name)) {
            out.append(":").append(pseudo.name).append("(").append(pseudo.argument).append(")");
        } else if(!pseudo.hasArgument && (isNthName(pseudo.name) || isOneOf(pseudo.name, StructuralNames))) {
            out.append(":").append(pseudo.name);
        }
    }
    const std::string_view result = trimmed(out);
    if(result.empty())
        return "*";
    return result.size() == out.size() ? out : std::string(result);
}

std::string normalizeList(std::string_view text, int depth)
{
    std::string out;
    for(const std::string& piece : splitSelectorList(text)) {
        // normalize returns a temporary that lasts until the end of this statement, so base must
        // be a copy, not a view.
        const std::string base(trimmed(normalize(piece, depth)));
        // normalize gives "*" for a piece with nothing left, so ":hover,.a" comes out as ".a". An
        // empty list tells normalize to drop the enclosing pseudo-class.
        if(base.empty() || base == "*")
            continue;
        if(!out.empty())
            out += ',';
        out += base;
    }
    return out;
}

// Needs the selector as written, before normalize has dropped the state names.
// "a:not(:hover):focus" appends hover as negated, then focus as not negated; a selector without a
// colon is not walked.
void collectConditions(std::string_view selector, bool negated, std::vector<StateCondition>& out, int depth)
{
    for(size_t i = selector.find(':') == std::string_view::npos ? selector.size() : 0; i < selector.size();) {
        const size_t skipped = skipQuotedOrAttribute(selector, i);
        if(skipped != std::string_view::npos) {
            i = skipped;
            continue;
        }
        Pseudo pseudo;
        if(selector[i] != ':' || !readPseudo(selector, i, pseudo)) {
            ++i;
            continue;
        }
        i = pseudo.end;
        if(pseudo.element)
            continue;
        if(pseudo.hasArgument && isLogicalName(pseudo.name)) {
            // The flag is handed down through the nesting: in ":not(:is(:hover))" hover is
            // recorded as negated, though ":is" is what directly holds it.
            const bool inside = negated || pseudo.name == "not";
            if(depth < MaxSelectorDepth)
                for(const std::string& piece : splitSelectorList(pseudo.argument))
                    collectConditions(piece, inside, out, depth + 1);
        } else if(isStateName(pseudo.name)) {
            out.push_back({pseudo.name, negated});
        }
    }
}

// The end of the block whose "{" is at open: its closing "}", or npos when the text ends first.
size_t findBlockEnd(std::string_view text, size_t open)
{
    static constexpr ByteSet BracesOrQuotes("{}\"'");
    // Starts at 1 because the scan begins after the opening brace. In "a{b{c}}" with open at 1,
    // the depth is 2 at index 3, 1 at 5 and 0 at 6, the result.
    int depth = 1;
    for(size_t i = findAny(text, open + 1, BracesOrQuotes); i < text.size(); i = findAny(text, i, BracesOrQuotes)) {
        const char c = text[i];
        if(c == '"' || c == '\'') {
            i = skipString(text, i);
            continue;
        }
        if(c == '{')
            ++depth;
        else if(c == '}' && --depth == 0)
            return i;
        ++i;
    }
    return std::string_view::npos;
}

// The value starting at pos runs to the first ";" outside strings and brackets.
size_t findValueEnd(std::string_view body, size_t pos)
{
    static constexpr ByteSet BracketsOrQuotes("()[]{};\"'");
    int parens = 0, brackets = 0, braces = 0;
    for(size_t i = findAny(body, pos, BracketsOrQuotes); i < body.size(); i = findAny(body, i, BracketsOrQuotes)) {
        const char c = body[i];
        if(c == '"' || c == '\'') {
            i = skipString(body, i);
            continue;
        }
        // In "url(a;b);" parens is 1 at the first ";", so the scan passes it; at the second, index
        // 8, the counters are back to 0 and the value ends.
        parens += (c == '(') - (c == ')');
        brackets += (c == '[') - (c == ']');
        braces += (c == '{') - (c == '}');
        if(c == ';' && parens == 0 && brackets == 0 && braces == 0)
            return i;
        ++i;
    }
    return body.size();
}

bool endsWithImportant(std::string_view value)
{
    constexpr std::string_view important = "!important";
    if(value.size() < important.size())
        return false;
    // Compares the last ten bytes without regard to ASCII case, so "red !IMPORTANT" qualifies too.
    const std::string_view tail = value.substr(value.size() - important.size());
    return std::equal(tail.begin(), tail.end(), important.begin(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; });
}

} // namespace

bool isStateName(std::string_view name)
{
    return isOneOf(name, StateNames);
}

namespace detail {

// Cuts one level only: blocks inside a block stay in its body, and parseBlock calls this again for
// the body of an at-rule.
std::vector<RawBlock> splitBlocks(std::string_view text)
{
    std::vector<RawBlock> blocks;
    size_t p = 0;
    while(true) {
        while(p < text.size() && isBlank(text[p]))
            ++p;
        if(p >= text.size())
            break;
        RawBlock block;
        size_t open;
        if(text[p] == '@') {
            // Whichever comes first decides: a "{" opens a block, while a ";" ends a statement
            // such as "@import x;", which gives no block.
            open = text.find_first_of("{;", p + 1);
            if(open == std::string_view::npos)
                break;
            if(text[open] == ';') {
                p = open + 1;
                continue;
            }
            block.isAtRule = true;
            block.atRule = trimmed(text.substr(p, open - p));
        } else {
            open = text.find('{', p);
            if(open == std::string_view::npos)
                break;
            block.prelude = text.substr(p, open - p);
        }
        const size_t close = findBlockEnd(text, open);
        // A block left open at the end of the text is kept, with the remaining text as its body,
        // and is the last one.
        block.body = text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
        blocks.push_back(block);
        if(close == std::string_view::npos)
            break;
        p = close + 1;
    }
    return blocks;
}

} // namespace detail

std::string stripComments(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for(size_t i = 0; i < text.size();) {
        const size_t open = text.find("/*", i);
        out.append(text.substr(i, open == std::string_view::npos ? std::string_view::npos : open - i));
        if(open == std::string_view::npos)
            break;
        const size_t close = text.find("*/", open + 2);
        if(close == std::string_view::npos)
            break;
        i = close + 2;
    }
    return out;
}

// Rules inside at-rules are added to the same flat list, without a test of the at-rule's condition
// here. At-rules at the depth limit are passed over with their contents.
void parseBlock(const std::vector<detail::RawBlock>& blocks, StyleSheet& sheet, int& counter, int depth)
{
    for(const detail::RawBlock& block : blocks) {
        if(block.isAtRule) {
            if(depth < MaxAtRuleDepth)
                parseBlock(detail::splitBlocks(block.body), sheet, counter, depth + 1);
            continue;
        }
        const std::vector<std::string> selectors = splitSelectorList(block.prelude);
        if(selectors.empty())
            continue;
        Rule rule;
        rule.selectors.reserve(selectors.size());
        rule.stateConditions.reserve(selectors.size());
        for(const std::string& selector : selectors) {
            rule.selectors.push_back(normalizePseudoClasses(selector));
            // Reads the original selector, since the normalized one has lost its state names. A
            // list is added even for a selector without states, so selectors and stateConditions
            // share their indices.
            collectStateConditions(selector, false, rule.stateConditions.emplace_back());
        }
        rule.declarations = parseDeclarations(block.body);
        // The counter is shared with the recursive calls, so the numbers follow the source order
        // across at-rules. Blocks without selectors use none.
        rule.order = counter++;
        sheet.rules.push_back(std::move(rule));
    }
}

StyleSheet parse(std::string_view text)
{
    // Comments must go first: the later scans do not know them and would count a brace or quote
    // inside one.
    const std::string stripped = stripComments(text);
    StyleSheet sheet;
    int counter = 0;
    parseBlock(detail::splitBlocks(stripped), sheet, counter);
    return sheet;
}

// "a, :is(b, c),, d" gives "a", ":is(b, c)" and "d": the comma in parentheses does not split, and
// the empty piece is dropped. The pieces are copies and may outlive the text.
std::vector<std::string> splitSelectorList(std::string_view text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    const auto finish = [&](size_t end) {
        const std::string_view piece = trimmed(text.substr(start, end - start));
        if(!piece.empty())
            pieces.emplace_back(piece);
        start = end + 1;
    };
    static constexpr ByteSet CommasBracketsOrQuotes(",()[]{}\"'");
    int parens = 0, brackets = 0, braces = 0;
    for(size_t i = findAny(text, 0, CommasBracketsOrQuotes); i < text.size(); i = findAny(text, i, CommasBracketsOrQuotes)) {
        const char c = text[i];
        if(c == '"' || c == '\'') {
            i = skipString(text, i);
            continue;
        }
        if(c == ',' && parens == 0 && brackets == 0 && braces == 0)
            finish(i);
        parens += (c == '(') - (c == ')');
        brackets += (c == '[') - (c == ']');
        braces += (c == '{') - (c == '}');
        ++i;
    }
    // After a trailing comma start equals text.size(), which substr still accepts; the empty piece
    // is then dropped.
    finish(text.size());
    return pieces;
}

std::string normalizePseudoClasses(std::string_view selector)
{
    return normalize(selector, 0);
}

std::string normalizeSelectorList(std::string_view text)
{
    return normalizeList(text, 0);
}

// Appends to out without clearing it, so conditions from several calls can be gathered in one
// list.
void collectStateConditions(std::string_view selector, bool negated, std::vector<StateCondition>& out)
{
    collectConditions(selector, negated, out, 0);
}

std::vector<Declaration> parseDeclarations(std::string_view body)
{
    std::vector<Declaration> declarations;
    // A declaration ends at a semicolon or at the end of the body, so semicolons plus one is an
    // upper bound and the vector need not grow.
    size_t semicolons = 0;
    for(size_t at = body.find(';'); at != std::string_view::npos; at = body.find(';', at + 1))
        ++semicolons;
    declarations.reserve(semicolons + 1);
    size_t p = 0;
    while(true) {
        while(p < body.size() && isBlank(body[p]))
            ++p;
        if(p >= body.size())
            break;
        static constexpr ByteSet DeclarationEnds(":;{}");
        const size_t i = findAny(body, p, DeclarationEnds);
        std::string property = lowered(trimmed(body.substr(p, i - p)));
        // The size is tested before body[i] is read. In "color; width: 1px" the scan stops at the
        // ";", and reading resumes after it with width.
        if(property.empty() || i == body.size() || body[i] != ':') {
            const size_t semicolon = body.find(';', i);
            p = semicolon == std::string_view::npos ? body.size() : semicolon + 1;
            continue;
        }
        const size_t end = findValueEnd(body, i + 1);
        Declaration declaration;
        std::string_view value = trimmed(body.substr(i + 1, end - i - 1));
        if(endsWithImportant(value)) {
            declaration.important = true;
            value = trimmed(value.substr(0, value.size() - std::string_view("!important").size()));
        }
        // Custom properties are stored without their dashes and, being lowered above, in lower
        // case: "--Gap" becomes "gap".
        if(property.starts_with("--"))
            property.erase(0, 2);
        declaration.property = std::move(property);
        declaration.value = value;
        declarations.push_back(std::move(declaration));
        // When the value ran to the end of the body, p is now one past its size; the check at the
        // top ends the loop before p is used as an index.
        p = end + 1;
    }
    return declarations;
}

void parseInlineStyle(std::string_view text, std::map<std::string, std::string>& properties)
{
    for(const std::string& piece : stdext::split(text, ";")) {
        // The first colon separates the name, so a value may contain further colons.
        const size_t colon = piece.find(':');
        if(colon == std::string::npos)
            continue;
        std::string name = piece.substr(0, colon);
        std::string value = piece.substr(colon + 1);
        stdext::trim(name);
        stdext::trim(value);
        // A later value for the same name replaces the earlier one, including one already in the
        // map; an empty value leaves it as it was.
        if(!name.empty() && !value.empty())
            properties[name] = std::move(value);
    }
}

} // namespace css
