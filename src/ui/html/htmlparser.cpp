#include "ui/html/htmlparser.h"

#include <algorithm>

#include <absl/container/flat_hash_map.h>

#include "foundation/text/stringutils.h"
#include "ui/html/htmlelements.h"
#include "ui/html/htmlentities.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isTagNameChar(char c)
{
    return isAsciiAlnum(c) || c == '-' || c == ':' || c == '_';
}

bool isAttributeNameChar(char c)
{
    return isAsciiAlnum(c) || std::string_view("#()*-.:@[]_").find(c) != std::string_view::npos;
}

class HtmlParser
{
public:
    explicit HtmlParser(std::string_view input) : m_in(input)
    {
        m_root = HtmlNode::create();
        m_root->tag = HtmlRootTag;
        m_open.push_back(m_root);
    }

    HtmlNodePtr parse()
    {
        while(m_pos < m_in.size()) {
            if(m_in[m_pos] != '<')
                readText();
            else if(m_in.compare(m_pos, 4, "<!--") == 0)
                readMarkup(HtmlNodeType::Comment, 4, "-->");
            else if(m_pos + 2 < m_in.size() && m_in[m_pos + 1] == '!')
                readMarkup(HtmlNodeType::Declaration, 2, ">");
            else if(m_pos + 1 < m_in.size() && m_in[m_pos + 1] == '/')
                readEndTag();
            else
                readStartTag();
        }
        hoistDeferred();
        return m_root;
    }

private:
    const HtmlNodePtr& current() const { return m_open.back(); }

    std::string readName(bool (*accept)(char))
    {
        const size_t start = m_pos;
        while(m_pos < m_in.size() && accept(m_in[m_pos]))
            ++m_pos;
        std::string name(m_in.substr(start, m_pos - start));
        stdext::tolower(name);
        return name;
    }

    void skipBlanks()
    {
        while(m_pos < m_in.size() && isBlank(m_in[m_pos]))
            ++m_pos;
    }

    // Everything up to the terminator (or the end), and the position after it.
    std::string_view readUntil(std::string_view terminator)
    {
        const size_t end = m_in.find(terminator, m_pos);
        const std::string_view content = m_in.substr(m_pos, end == std::string_view::npos ? std::string_view::npos : end - m_pos);
        m_pos = end == std::string_view::npos ? m_in.size() : end + terminator.size();
        return content;
    }

    void append(const HtmlNodePtr& node)
    {
        HtmlNode& parent = *current();
        if(node->isPlainText() && !parent.children.empty() && parent.children.back()->isPlainText()) {
            parent.children.back()->text += node->text;
            return;
        }
        if(!parent.children.empty()) {
            node->previousSibling = parent.children.back();
            parent.children.back()->nextSibling = node;
        }
        node->parent = current();
        parent.children.push_back(node);
        if(node->isElement())
            m_root->registerInDocument(node);
    }

    void readMarkup(HtmlNodeType type, size_t openerLength, std::string_view terminator)
    {
        m_pos += openerLength;
        auto node = HtmlNode::create(type);
        node->text = std::string(readUntil(terminator));
        append(node);
    }

    void readEndTag()
    {
        m_pos += 2;
        const std::string name = readName(isTagNameChar);
        readUntil(">");
        while(m_open.size() > 1) {
            const bool matches = current()->isElement() && current()->tag == name;
            m_open.pop_back();
            if(matches)
                break;
        }
    }

    void closeImpliedElements(std::string_view next)
    {
        for(int pops = 0; pops < 32 && m_open.size() > 1; ++pops) {
            const HtmlNode& top = *current();
            if(!top.isElement())
                return;
            const std::string_view tag = top.tag;
            const bool implied = (tag == "p" && isParagraphCloser(next)) || (tag == "li" && next == "li")
                || ((tag == "dt" || tag == "dd") && (next == "dt" || next == "dd"))
                || (tag == "tr" && (next == "tr" || next == "tbody" || next == "thead" || next == "tfoot"))
                || ((tag == "th" || tag == "td") && (next == "th" || next == "td"))
                || (tag == "option" && (next == "option" || next == "optgroup"))
                || (tag == "optgroup" && next == "optgroup");
            if(!implied)
                return;
            m_open.pop_back();
        }
    }

    // A later value of a name replaces the earlier one. Past a few names they are looked up in a
    // table: a tag written with very many names would otherwise take quadratic time.
    static void storeAttribute(HtmlNode::Attributes& attributes, absl::flat_hash_map<std::string, size_t>& positions,
                               std::string name, std::string value)
    {
        constexpr size_t LinearSearchLimit = 16;
        if(positions.empty() && attributes.size() < LinearSearchLimit) {
            for(auto& [stored, storedValue] : attributes)
                if(stored == name) {
                    storedValue = std::move(value);
                    return;
                }
            attributes.emplace_back(std::move(name), std::move(value));
            return;
        }
        if(positions.empty())
            for(size_t i = 0; i < attributes.size(); ++i)
                positions.emplace(attributes[i].first, i);
        const auto [it, added] = positions.try_emplace(name, attributes.size());
        if(added)
            attributes.emplace_back(std::move(name), std::move(value));
        else
            attributes[it->second].second = std::move(value);
    }

    void readAttributes(HtmlNode& element)
    {
        HtmlNode::Attributes attributes;
        absl::flat_hash_map<std::string, size_t> positions;
        readAttributes(element, attributes, positions);
        if(!attributes.empty())
            element.setAttributes(std::move(attributes));
    }

    void readAttributes(HtmlNode& element, HtmlNode::Attributes& attributes, absl::flat_hash_map<std::string, size_t>& positions)
    {
        for(;;) {
            skipBlanks();
            if(m_pos >= m_in.size() || m_in[m_pos] == '>' || m_in.compare(m_pos, 2, "/>") == 0)
                return;
            std::string name = readName(isAttributeNameChar);
            if(name.empty()) {
                ++m_pos; // a stray quote, "=" or "/"
                continue;
            }
            skipBlanks();
            std::string_view value;
            if(m_pos < m_in.size() && m_in[m_pos] == '=') {
                ++m_pos;
                skipBlanks();
                if(m_pos < m_in.size() && (m_in[m_pos] == '"' || m_in[m_pos] == '\'')) {
                    const char quote = m_in[m_pos++];
                    value = readUntil(std::string_view(&quote, 1));
                } else {
                    const size_t start = m_pos;
                    while(m_pos < m_in.size() && !isBlank(m_in[m_pos]) && m_in[m_pos] != '>' && m_in[m_pos] != '/')
                        ++m_pos;
                    value = m_in.substr(start, m_pos - start);
                }
            }
            std::string decoded = decodeHtmlEntities(value);
            if(name == "class")
                for(std::string& word : stdext::split(decoded, HtmlClassSeparators))
                    element.classes.push_back(std::move(word));
            storeAttribute(attributes, positions, std::move(name), std::move(decoded));
        }
    }

    void readStartTag()
    {
        ++m_pos;
        const std::string name = readName(isTagNameChar);
        closeImpliedElements(name);
        auto element = HtmlNode::create();
        element->tag = name;
        skipBlanks();
        readAttributes(*element);

        bool selfClosing = false;
        if(m_pos < m_in.size() && m_in[m_pos] == '/') {
            selfClosing = true;
            ++m_pos;
        }
        if(m_pos < m_in.size() && m_in[m_pos] == '>')
            ++m_pos;

        if(selfClosing || isVoidElement(name)) {
            append(element);
        } else if(isRawTextElement(name)) {
            element->text = std::string(readUntil("</" + name + ">"));
            if(current() == m_root)
                append(element);
            else
                m_deferred.push_back(element);
        } else {
            append(element);
            if(m_open.size() <= MaxHtmlNestingDepth)
                m_open.push_back(element);
        }
    }

    void readText()
    {
        const size_t end = m_in.find('<', m_pos);
        const std::string_view raw = m_in.substr(m_pos, end == std::string_view::npos ? std::string_view::npos : end - m_pos);
        m_pos = end == std::string_view::npos ? m_in.size() : end;

        if(current()->isElement() && isOwnTextElement(current()->tag)) {
            current()->text += decodeHtmlEntities(raw);
            return;
        }
        // Expressions are found in the text as written, before references are decoded: a
        // reference can never make braces that bind an expression.
        size_t k = 0;
        while(k < raw.size()) {
            const size_t open = raw.find("{{", k);
            if(open == std::string_view::npos)
                break;
            emitPlainText(decodeHtmlEntities(raw.substr(k, open - k)));
            const size_t close = raw.find("}}", open + 2);
            if(close == std::string_view::npos) {
                k = open; // no end: the braces stay plain text
                break;
            }
            std::string expression = decodeHtmlEntities(raw.substr(open + 2, close - open - 2));
            trimControlAndSpace(expression);
            if(!expression.empty()) {
                auto node = HtmlNode::create(HtmlNodeType::Text);
                node->text = std::move(expression);
                node->isExpression = true;
                append(node);
            }
            k = close + 2;
        }
        if(k < raw.size())
            emitPlainText(decodeHtmlEntities(raw.substr(k)));
    }

    static void trimControlAndSpace(std::string& text)
    {
        size_t start = 0;
        while(start < text.size() && static_cast<unsigned char>(text[start]) <= 0x20)
            ++start;
        size_t end = text.size();
        while(end > start && static_cast<unsigned char>(text[end - 1]) <= 0x20)
            --end;
        text = text.substr(start, end - start);
    }

    void emitPlainText(std::string text)
    {
        if(text.empty())
            return;
        const bool onlyBlanks = std::all_of(text.begin(), text.end(), isBlank);
        HtmlNode& parent = *current();
        if(onlyBlanks) {
            if(!parent.children.empty() && parent.children.back()->isPlainText())
                parent.children.back()->text += text;
            return;
        }
        auto node = HtmlNode::create(HtmlNodeType::Text);
        node->text = std::move(text);
        append(node);
    }

    // Nested script and style elements lead the root's children, in document order. The list is
    // built once: inserting each at the front costs quadratic time for a document full of them.
    void hoistDeferred()
    {
        if(m_deferred.empty())
            return;
        std::vector<HtmlNodePtr> children;
        children.reserve(m_deferred.size() + m_root->children.size());
        children.insert(children.end(), m_deferred.begin(), m_deferred.end());
        children.insert(children.end(), m_root->children.begin(), m_root->children.end());
        for(size_t i = 0; i < m_deferred.size(); ++i) {
            const HtmlNodePtr& element = children[i];
            element->parent = m_root;
            element->previousSibling = i > 0 ? HtmlNodeWeakPtr(children[i - 1]) : HtmlNodeWeakPtr();
            element->nextSibling = i + 1 < children.size() ? HtmlNodeWeakPtr(children[i + 1]) : HtmlNodeWeakPtr();
        }
        if(children.size() > m_deferred.size())
            children[m_deferred.size()]->previousSibling = children[m_deferred.size() - 1];
        m_root->children = std::move(children);
        // Registered last to first, as when each was put in front in turn.
        for(auto it = m_deferred.rbegin(); it != m_deferred.rend(); ++it)
            m_root->registerInDocument(*it);
    }

    std::string_view m_in;
    size_t m_pos{0};
    HtmlNodePtr m_root;
    std::vector<HtmlNodePtr> m_open;
    std::vector<HtmlNodePtr> m_deferred;
};

} // namespace

HtmlNodePtr parseHtml(std::string_view html)
{
    return HtmlParser(html).parse();
}
