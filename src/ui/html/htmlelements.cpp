/*
 * Answers questions about tag names by searching small constant tables, with no state. Names are
 * compared exactly, so callers must pass them in lower case.
 */
#include "ui/html/htmlelements.h"

#include <algorithm>
#include <array>

namespace {

// The size is deduced, so tables of different lengths share one linear search.
template<size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view tag)
{
    return std::find(names.begin(), names.end(), tag) != names.end();
}

constexpr std::array<std::string_view, 13> voidElements{"area", "base", "br", "col", "embed", "hr", "img",
                                                        "input", "link", "meta", "source", "track", "wbr"};

// "hr" is listed here and among the void elements: it closes a paragraph and takes no children.
constexpr std::array<std::string_view, 29> paragraphClosers{
    "address", "article", "aside",  "blockquote", "div",     "dl",   "fieldset", "footer", "form", "h1",
    "h2",      "h3",      "h4",     "h5",         "h6",      "header", "hgroup", "hr",     "main", "nav",
    "ol",      "p",       "pre",    "section",    "table",   "ul",   "figure",   "figcaption", "menu"};

constexpr std::array<std::string_view, 5> ownTextElements{"script", "style", "title", "textarea", "option"};

} // namespace

bool isVoidElement(std::string_view tag)
{
    return contains(voidElements, tag);
}

bool isParagraphCloser(std::string_view tag)
{
    return contains(paragraphClosers, tag);
}

bool isOwnTextElement(std::string_view tag)
{
    return contains(ownTextElements, tag);
}

// Both names are in ownTextElements as well, so the two tests overlap.
bool isRawTextElement(std::string_view tag)
{
    return tag == "script" || tag == "style";
}
