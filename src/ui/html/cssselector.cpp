/*
 * Turns selector texts into lists of compounds and decides whether a position fits an an+b
 * formula. A text is cut into compound and combinator tokens, a cursor reader takes each compound
 * apart, and the finished list is reversed so that it starts at the subject. getCachedSelector
 * puts one map, shared by all callers and not locked here, in front of that path. matchesNth
 * stands apart and keeps no state. Malformed input raises no error: pieces that cannot be read are
 * skipped, and a bad formula matches nothing.
 */
#include "ui/html/cssselector.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <unordered_map>

#include "foundation/text/stringutils.h"

namespace css {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// White space is not listed: the tokenizer treats it as a plain separator, and a compound with no
// mark before it counts as a descendant.
bool isCombinator(char c)
{
    return c == '>' || c == '+' || c == '~';
}

std::string lowered(std::string_view text)
{
    std::string result(text);
    stdext::tolower(result);
    return result;
}

// Reads one compound from left to right, once. It holds only a view, so the text must outlive the
// reader.
class CompoundReader
{
public:
    explicit CompoundReader(std::string_view text) : m_text(text) {}

    Selector read()
    {
        Selector selector;
        // A "*" is consumed but leaves the tag empty. Setting bit 0x20 folds upper case onto
        // lower, so 'D' (0x44) tests as 'd' (0x64).
        if(!m_text.empty() && m_text[0] == '*')
            m_pos = 1;
        else if(!m_text.empty() && ((m_text[0] | 0x20) >= 'a' && (m_text[0] | 0x20) <= 'z'))
            selector.tag = lowered(identifier());

        // The marker byte is consumed before the switch, so every turn advances and stray bytes
        // cannot stall the loop. "div.a#b" gives the tag "div", the class "a" and the id "b".
        while(m_pos < m_text.size()) {
            switch(m_text[m_pos++]) {
                case '.':
                    if(std::string name = identifier(); !name.empty())
                        selector.classes.push_back(std::move(name));
                    break;
                case '#':
                    // A later id replaces an earlier one, while classes, attributes and
                    // pseudo-classes accumulate.
                    selector.id = identifier();
                    break;
                case '[':
                    selector.attributes.push_back(attribute());
                    break;
                case ':':
                    selector.pseudoClasses.push_back(pseudoClass());
                    break;
                default:
                    break;
            }
        }
        return selector;
    }

private:
    std::string identifier()
    {
        const size_t start = m_pos;
        while(m_pos < m_text.size() && isIdentifierChar(m_text[m_pos]))
            ++m_pos;
        return std::string(m_text.substr(start, m_pos - start));
    }

    void skipSpace()
    {
        while(m_pos < m_text.size() && isSpace(m_text[m_pos]))
            ++m_pos;
    }

    // Up to the next colon outside parentheses, or the end.
    std::string pseudoClass()
    {
        const size_t start = m_pos;
        int depth = 0;
        // The loop stops on the colon without consuming it, so read() finds it as the next marker.
        // Thus ":not(:hover):first" gives "not(:hover)" and then "first", as the inner colon is at
        // depth 1.
        for(; m_pos < m_text.size(); ++m_pos) {
            const char c = m_text[m_pos];
            if(c == '(')
                ++depth;
            else if(c == ')')
                --depth;
            else if(c == ':' && depth <= 0)
                break;
        }
        return std::string(m_text.substr(start, m_pos - start));
    }

    AttributeSelector attribute()
    {
        AttributeSelector result;
        skipSpace();
        const size_t nameStart = m_pos;
        while(m_pos < m_text.size() && !isSpace(m_text[m_pos]) && std::string_view("]=~^$*|").find(m_text[m_pos]) == std::string_view::npos)
            ++m_pos;
        result.name = lowered(m_text.substr(nameStart, m_pos - nameStart));
        skipSpace();

        constexpr std::string_view operatorBytes = "=~^$*|";
        if(m_pos < m_text.size() && operatorBytes.find(m_text[m_pos]) != std::string_view::npos) {
            std::string_view op;
            // A mark such as "~" without a "=" behind it leaves op empty, which operatorOf turns
            // into Exists.
            if(m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '=')
                op = m_text.substr(m_pos, 2);
            else if(m_text[m_pos] == '=')
                op = m_text.substr(m_pos, 1);
            m_pos += op.size();
            result.op = operatorOf(op);
            skipSpace();
            result.value = value();
        }
        // The search starts behind the value, so a "]" inside quotes does not end the selector
        // here. Without a closing bracket the rest of the text is consumed.
        const size_t close = m_text.find(']', m_pos);
        m_pos = close == std::string_view::npos ? m_text.size() : close + 1;
        return result;
    }

    static AttributeOperator operatorOf(std::string_view op)
    {
        if(op == "=")
            return AttributeOperator::Equals;
        if(op == "~=")
            return AttributeOperator::Includes;
        if(op == "^=")
            return AttributeOperator::Prefix;
        if(op == "$=")
            return AttributeOperator::Suffix;
        if(op == "*=")
            return AttributeOperator::Substring;
        if(op == "|=")
            return AttributeOperator::DashMatch;
        return AttributeOperator::Exists;
    }

    std::string value()
    {
        // A quoted value keeps its inner spaces; if the closing quote is missing, it runs to the
        // end of the text.
        if(m_pos < m_text.size() && (m_text[m_pos] == '"' || m_text[m_pos] == '\'')) {
            const char quote = m_text[m_pos++];
            const size_t end = m_text.find(quote, m_pos);
            std::string quoted(m_text.substr(m_pos, end == std::string_view::npos ? std::string_view::npos : end - m_pos));
            m_pos = end == std::string_view::npos ? m_text.size() : end + 1;
            return quoted;
        }
        const size_t end = std::min(m_text.find(']', m_pos), m_text.size());
        std::string_view unquoted = m_text.substr(m_pos, end - m_pos);
        // Trailing blanks belong to the bracket, not the value: "[a=b ]" gives "b".
        while(!unquoted.empty() && isSpace(unquoted.back()))
            unquoted.remove_suffix(1);
        m_pos = end;
        return std::string(unquoted);
    }

    std::string_view m_text;
    size_t m_pos{0};
};

Combinator combinatorOf(char c)
{
    switch(c) {
        case '+': return Combinator::NextSibling;
        case '>': return Combinator::Child;
        case '~': return Combinator::SubsequentSibling;
        default: return Combinator::Descendant;
    }
}

// A decimal integer at the start of the text (an optional sign, then digits); nothing when there
// are no digits or it does not fit 32 bits.
std::optional<int64_t> leadingInteger(std::string_view text)
{
    const bool negative = !text.empty() && text[0] == '-';
    const size_t start = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // One sign only: from_chars would take a second "-" as the number's own.
    if(start >= text.size() || text[start] < '0' || text[start] > '9')
        return std::nullopt;
    int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), magnitude);
    if(error != std::errc() || end == text.data() + start)
        return std::nullopt;
    // The magnitude has no sign of its own, so negating it cannot overflow. "3000000000" fits 64
    // bits but is refused by the range check below, and bytes after the digits are ignored.
    const int64_t value = negative ? -magnitude : magnitude;
    if(value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return value;
}

} // namespace

bool Selector::matchesTextNodes() const
{
    return std::any_of(pseudoClasses.begin(), pseudoClasses.end(),
                       [](const std::string& p) { return p == "node-all" || p == "all-node" || p == "nodes"; });
}

// "ul > li:not(.a, .b) a" gives "ul", ">", "li:not(.a, .b)" and "a". The closing ")" brings the
// count back to zero before the test, but is still appended to its token because it is neither a
// space nor a combinator.
std::vector<std::string> tokenizeSelector(std::string_view text)
{
    std::vector<std::string> tokens;
    std::string current;
    int parentheses = 0;
    int brackets = 0;
    const auto finish = [&] {
        if(!current.empty())
            tokens.push_back(std::move(current));
        // A moved-from string has unspecified content, so it is cleared before the next token.
        current.clear();
    };
    for(const char c : text) {
        parentheses += c == '(' ? 1 : c == ')' ? -1 : 0;
        brackets += c == '[' ? 1 : c == ']' ? -1 : 0;
        if(parentheses != 0 || brackets != 0) {
            current += c;
        } else if(isCombinator(c)) {
            finish();
            tokens.emplace_back(1, c);
        } else if(isSpace(c)) {
            finish();
        } else {
            current += c;
        }
    }
    finish();
    return tokens;
}

Selector parseSelector(std::string_view text)
{
    return CompoundReader(text).read();
}

// Each combinator is stored on the compound to its right. "a > b c" reads as a, b with Child and c
// with Descendant, and is returned as c, b, a. Of several marks in a row the last one counts, and
// a trailing one is dropped.
ComplexSelector parseComplexSelector(std::string_view text)
{
    ComplexSelector compounds;
    char pending = ' ';
    for(const std::string& token : tokenizeSelector(text)) {
        if(token.size() == 1 && isCombinator(token[0])) {
            pending = token[0];
            continue;
        }
        Selector selector = parseSelector(token);
        selector.combinator = combinatorOf(pending);
        compounds.push_back(std::move(selector));
        pending = ' ';
    }
    std::reverse(compounds.begin(), compounds.end());
    return compounds;
}

namespace {

// Looked up by the text as given, without making a key string.
struct TextHash
{
    using is_transparent = void;
    // Strings and views hash alike here, which lookup by view depends on.
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

std::unordered_map<std::string, ComplexSelectorPtr, TextHash, std::equal_to<>>& selectorCache()
{
    // Built on first use, so it does not depend on the initialisation order of other statics.
    static std::unordered_map<std::string, ComplexSelectorPtr, TextHash, std::equal_to<>> cache;
    return cache;
}

} // namespace

ComplexSelectorPtr getCachedSelector(std::string_view text)
{
    auto& cache = selectorCache();
    // The key is the exact text: "a>b" and "a > b" are two entries.
    if(const auto it = cache.find(text); it != cache.end())
        return it->second;
    // Selectors built by scripts ("#row" .. i) would otherwise grow the cache for ever.
    if(cache.size() >= MaxCachedSelectors)
        cache.clear();
    auto parsed = std::make_shared<const ComplexSelector>(parseComplexSelector(text));
    // The map makes its own string of the text, so the caller's view need not last.
    cache.emplace(text, parsed);
    return parsed;
}

size_t cachedSelectorCount()
{
    return selectorCache().size();
}

bool matchesNth(int position, std::string_view text)
{
    std::string formula;
    for(const char c : text)
        if(!isSpace(c))
            formula += c;
    stdext::tolower(formula);

    // Both words are settled before the search for "n", which would otherwise split "even" in the
    // middle.
    if(formula == "odd")
        return position % 2 == 1;
    if(formula == "even")
        return position % 2 == 0;

    const size_t n = formula.find('n');
    if(n == std::string::npos) {
        const auto number = leadingInteger(formula);
        return number && position == *number;
    }

    const std::string_view aText = std::string_view(formula).substr(0, n);
    const std::string_view bText = std::string_view(formula).substr(n + 1);
    // A missing factor means 1 and a lone sign means plus or minus 1, so "-n+3" gives a = -1 and b
    // = 3.
    std::optional<int64_t> a = aText.empty() || aText == "+" ? 1 : aText == "-" ? -1 : leadingInteger(aText);
    std::optional<int64_t> b = bText.empty() ? 0 : leadingInteger(bText);
    if(!a || !b)
        return false;
    // In 64 bits, so no a or b a text can hold overflows.
    const int64_t offset = int64_t(position) - *b;
    // Handled apart because the remainder below would divide by zero; "0n+4" matches position 4
    // alone.
    if(*a == 0)
        return offset == 0;
    // The quotient is the n of the formula and must not be negative. With "-n+3", position 2 has
    // offset -1 and n = 1, a match; position 4 has offset 1 and n = -1, no match.
    return offset % *a == 0 && offset / *a >= 0;
}

} // namespace css
