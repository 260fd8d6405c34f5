#include "foundation/text/regexatomic.h"

#include <array>
#include <cctype>
#include <cstddef>
#include <utility>
#include <vector>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace stdext {

namespace {

// From this release on the matcher reads "{,3}" as a repeat and allows blanks inside the braces;
// before it both are plain characters.
constexpr bool PerlBraces = PCRE2_MAJOR > 10 || PCRE2_MINOR >= 43;

constexpr std::array<std::string_view, 4> AtomicGroupOpeners = {"(?>", "(*atomic:", "(*atomic_script_run:", "(*asr:"};

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool isLower(char c) { return (c >= 'a' && c <= 'z') || c == '_'; }
bool isUpper(char c) { return (c >= 'A' && c <= 'Z') || c == '_' || isDigit(c); }

// The newline conventions that a pattern may choose with a leading item; the default is the
// compile context's (any of CR, LF and CRLF).
enum class Newline { Cr, Lf, CrLf, AnyCrLf, Any, Nul };
constexpr std::array<std::pair<std::string_view, Newline>, 6> NewlineNames = {{
    {"CR", Newline::Cr}, {"LF", Newline::Lf}, {"CRLF", Newline::CrLf}, {"ANYCRLF", Newline::AnyCrLf}, {"ANY", Newline::Any}, {"NUL", Newline::Nul},
}};

// Reads a pattern as the matcher does, far enough to tell its repeats and groups: escapes,
// classes, \Q...\E quotes, comments, option settings (extended mode, where blanks and "#"
// comments are layout, and its scope of one group), verbs and callouts.
class PatternReader
{
public:
    explicit PatternReader(std::string_view pattern) : m_pattern(pattern) {}

    bool writesAtomicMatching()
    {
        std::size_t i = leadingOptionsEnd();
        while(i < m_pattern.size()) {
            const char c = m_pattern[i];
            if(c == '\\') {
                i = escapeEnd(i);
            } else if(c == '[') {
                i = classEnd(i);
            } else if(c == '(') {
                for(const std::string_view opener : AtomicGroupOpeners)
                    if(startsWith(i, opener))
                        return true;
                i = groupOpeningEnd(i);
            } else if(c == ')') {
                if(!m_enclosing.empty()) {
                    m_extended = m_enclosing.back();
                    m_enclosing.pop_back();
                }
                ++i;
            } else if(const std::size_t layout = layoutEnd(i); layout != i) {
                i = layout;
            } else if(const std::size_t repeat = repeatEnd(i); repeat != i) {
                // Comments, empty quotes and (in extended mode) layout may stand between a repeat
                // and the "+" that makes it possessive, or the "?" that makes it lazy.
                const std::size_t next = transparentEnd(repeat);
                if(next < m_pattern.size() && m_pattern[next] == '+')
                    return true;
                i = next < m_pattern.size() && m_pattern[next] == '?' ? next + 1 : next;
            } else {
                ++i;
            }
        }
        return false;
    }

private:
    bool startsWith(std::size_t at, std::string_view prefix) const { return m_pattern.substr(at, prefix.size()) == prefix; }
    char at(std::size_t i) const { return i < m_pattern.size() ? m_pattern[i] : '\0'; }
    std::size_t endOr(std::size_t found, std::size_t past) const { return found == std::string_view::npos ? m_pattern.size() : found + past; }

    // The options that only the very start of a pattern may set, such as (*UTF) and (*CR).
    std::size_t leadingOptionsEnd()
    {
        std::size_t i = 0;
        while(startsWith(i, "(*")) {
            std::size_t end = i + 2;
            while(end < m_pattern.size() && isUpper(m_pattern[end]))
                ++end;
            const std::string_view name = m_pattern.substr(i + 2, end - i - 2);
            if(at(end) == '=')
                while(isDigit(at(++end))) {}
            if(name.empty() || at(end) != ')')
                break;
            if(name == "UTF")
                m_utf = true;
            for(const auto& [newlineName, newline] : NewlineNames)
                if(name == newlineName)
                    m_newline = newline;
            i = end + 1;
        }
        return i;
    }

    // The length of the newline at the position, 0 when there is none.
    std::size_t newlineLength(std::size_t i) const
    {
        const char c = at(i);
        if(i >= m_pattern.size())
            return 0;
        switch(m_newline) {
            case Newline::Cr: return c == '\r' ? 1 : 0;
            case Newline::Lf: return c == '\n' ? 1 : 0;
            case Newline::CrLf: return startsWith(i, "\r\n") ? 2 : 0;
            case Newline::Nul: return c == '\0' ? 1 : 0;
            case Newline::AnyCrLf: return startsWith(i, "\r\n") ? 2 : (c == '\r' || c == '\n' ? 1 : 0);
            case Newline::Any:
                if(startsWith(i, "\r\n"))
                    return 2;
                if(c == '\r' || c == '\n' || c == '\v' || c == '\f')
                    return 1;
                if(!m_utf)
                    return c == '\x85' ? 1 : 0;
                if(startsWith(i, "\xC2\x85"))
                    return 2;
                return startsWith(i, "\xE2\x80\xA8") || startsWith(i, "\xE2\x80\xA9") ? 3 : 0;
        }
        return 0;
    }

    // Past the layout of extended mode at the position: one blank (of the matcher's set, which
    // has NEL and, in UTF mode, the direction marks and the line and paragraph separators) or a
    // "#" comment up to and with its newline.
    std::size_t layoutEnd(std::size_t i) const
    {
        if(!m_extended || i >= m_pattern.size())
            return i;
        const char c = m_pattern[i];
        if(c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
            return i + 1;
        if(!m_utf && c == '\x85')
            return i + 1;
        if(m_utf && startsWith(i, "\xC2\x85"))
            return i + 2;
        if(m_utf)
            for(const std::string_view blank : {"\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xA8", "\xE2\x80\xA9"})
                if(startsWith(i, blank))
                    return i + 3;
        if(c != '#')
            return i;
        for(++i; i < m_pattern.size(); ++i)
            if(const std::size_t newline = newlineLength(i))
                return i + newline;
        return i;
    }

    // Past what the matcher reads as nothing at the position: comments, an empty quote, a lone
    // quote end and extended layout.
    std::size_t transparentEnd(std::size_t i) const
    {
        for(;;) {
            if(startsWith(i, "(?#"))
                i = endOr(m_pattern.find(')', i), 1);
            else if(startsWith(i, "\\Q\\E"))
                i += 4;
            else if(startsWith(i, "\\E"))
                i += 2;
            else if(const std::size_t layout = layoutEnd(i); layout != i)
                i = layout;
            else
                return i;
        }
    }

    // Past the escape at the position: \Q quotes up to its \E, \c takes one character more, and
    // the letters that may take a braced argument (\g{1}, \p{L}, \o{17}, \N{U+41}) take it.
    std::size_t escapeEnd(std::size_t i) const
    {
        const char letter = at(i + 1);
        if(letter == 'Q')
            return endOr(m_pattern.find("\\E", i + 2), 2);
        if(letter == 'c')
            return i + 3;
        if(std::string_view("gkpPoN").find(letter) != std::string_view::npos && at(i + 2) == '{')
            return endOr(m_pattern.find('}', i + 3), 1);
        return i + 2;
    }

    // Past a POSIX name ([:alpha:], [:^digit:]) in a class at the position, or the next position
    // when there is none: a "[:" with other characters in its name is no name, or an invalid
    // pattern.
    std::size_t posixNameEnd(std::size_t i) const
    {
        if(!startsWith(i, "[:"))
            return i + 1;
        std::size_t end = i + 2;
        if(at(end) == '^')
            ++end;
        while(end < m_pattern.size() && std::isalpha(static_cast<unsigned char>(m_pattern[end])))
            ++end;
        return startsWith(end, ":]") ? end + 2 : i + 1;
    }

    // Past the class whose "[" is at the position. Before its first member the matcher skips
    // quote marks and one "^", and a "]" there is a member; within it, escapes, quotes and
    // POSIX names are members.
    std::size_t classEnd(std::size_t i) const
    {
        ++i;
        for(bool negated = false;;) {
            if(startsWith(i, "\\E"))
                i += 2;
            else if(startsWith(i, "\\Q\\E"))
                i += 4;
            else if(!negated && at(i) == '^') {
                negated = true;
                ++i;
            } else
                break;
        }
        if(at(i) == ']')
            ++i;
        while(i < m_pattern.size() && m_pattern[i] != ']') {
            if(m_pattern[i] == '\\')
                i = escapeEnd(i);
            else
                i = posixNameEnd(i);
        }
        return i + 1;
    }

    // Past the counted repeat ({2}, {2,}, {2,5}) at the position, or the position itself when
    // the brace is a plain character there.
    std::size_t countedRepeatEnd(std::size_t i) const
    {
        const auto blanks = [this](std::size_t& j) {
            while(PerlBraces && (at(j) == ' ' || at(j) == '\t'))
                ++j;
        };
        std::size_t j = i + 1;
        blanks(j);
        bool low = false, high = false;
        for(; isDigit(at(j)); ++j)
            low = true;
        blanks(j);
        if(at(j) == ',') {
            ++j;
            blanks(j);
            for(; isDigit(at(j)); ++j)
                high = true;
            blanks(j);
        }
        const bool counted = low || (PerlBraces && high);
        return counted && at(j) == '}' ? j + 1 : i;
    }

    // Past the repeat at the position, or the position itself when there is none.
    std::size_t repeatEnd(std::size_t i) const
    {
        const char c = m_pattern[i];
        if(c == '*' || c == '+' || c == '?')
            return i + 1;
        return c == '{' ? countedRepeatEnd(i) : i;
    }

    // Past the opening of the group (or the verb, the callout or the option setting) at the
    // "(" at the position. A group saves the enclosing mode for its ")".
    std::size_t groupOpeningEnd(std::size_t i)
    {
        if(startsWith(i, "(?#"))
            return endOr(m_pattern.find(')', i), 1);
        if(startsWith(i, "(*")) {
            std::size_t name = i + 2;
            while(isLower(at(name)))
                ++name;
            // (*pla:...) and its kin open a group; (*ACCEPT), (*MARK:name) and the like are
            // single items whose names may hold any character but ")".
            if(name > i + 2 && at(name) == ':') {
                m_enclosing.push_back(m_extended);
                return name + 1;
            }
            return endOr(m_pattern.find(')', i), 1);
        }
        if(startsWith(i, "(?C"))
            return calloutEnd(i + 3);
        if(startsWith(i, "(?"))
            if(const std::size_t options = optionSettingEnd(i + 2); options != i + 2)
                return options;
        m_enclosing.push_back(m_extended);
        return startsWith(i, "(?") ? i + 2 : i + 1;
    }

    // Past the option setting whose letters start at the position ((?x), (?-x), (?^x), and the
    // group (?x:...)), which it applies; the position itself when there is none there.
    std::size_t optionSettingEnd(std::size_t i)
    {
        std::size_t end = i;
        bool on = true, extended = m_extended;
        if(at(end) == '^') {
            extended = false;
            ++end;
        }
        for(; std::string_view("imnsxJU-").find(at(end)) != std::string_view::npos; ++end) {
            if(at(end) == '-')
                on = false;
            else if(at(end) == 'x')
                extended = on;
        }
        if(at(end) == ')') {
            m_extended = extended;
            return end + 1;
        }
        if(at(end) == ':') {
            m_enclosing.push_back(m_extended);
            m_extended = extended;
            return end + 1;
        }
        return i;
    }

    // Past the callout whose argument starts at the position: a number, or a text between
    // delimiters (a doubled delimiter stands for itself), then ")".
    std::size_t calloutEnd(std::size_t i) const
    {
        const char open = at(i);
        if(std::string_view("`'\"^%#${").find(open) != std::string_view::npos) {
            const char close = open == '{' ? '}' : open;
            for(++i; i < m_pattern.size(); ++i) {
                if(m_pattern[i] != close)
                    continue;
                if(at(i + 1) != close)
                    break;
                ++i;
            }
            ++i;
        }
        while(isDigit(at(i)))
            ++i;
        return at(i) == ')' ? i + 1 : i;
    }

    std::string_view m_pattern;
    bool m_utf{false};
    Newline m_newline{Newline::AnyCrLf};
    bool m_extended{false};
    // The extended mode of each enclosing group, restored at its ")".
    std::vector<bool> m_enclosing;
};

} // namespace

bool writesAtomicMatching(std::string_view pattern) { return PatternReader(pattern).writesAtomicMatching(); }

} // namespace stdext
