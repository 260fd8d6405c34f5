#include "foundation/zrml/zrmlparser.h"

#include <algorithm>

#include "foundation/zrml/zrmltext.h"

namespace {

bool isBlockMarker(std::string_view value)
{
    return value == "|" || value == "|-" || value == "|+";
}

void stripTrailingLineFeeds(std::string& text)
{
    while(!text.empty() && text.back() == '\n')
        text.pop_back();
}

} // namespace

void ZRMLParser::parse()
{
    m_parents.assign(1, &m_document);
    m_childTags.resize(1);
    while(!atEnd())
        handleLine(readLine());
}

ZRMLParser::Line ZRMLParser::peekLine() const
{
    const std::size_t end = m_text.find('\n', m_position);
    if(end == std::string_view::npos)
        return {m_text.substr(m_position), m_text.size()};
    return {m_text.substr(m_position, end - m_position), end + 1};
}

// A final line break ends the last line; it does not start an empty one.
std::string_view ZRMLParser::readLine()
{
    const Line line = peekLine();
    m_position = line.next;
    ++m_lineNumber;
    return line.text;
}

int ZRMLParser::depthOf(std::string_view line, int owner) const
{
    if(zrml::isBlank(line))
        return 0;
    std::size_t spaces = 0;
    while(spaces < line.size() && line[spaces] == ' ')
        ++spaces;
    const int depth = static_cast<int>(spaces / 2);
    if(owner >= 0 && depth > owner)
        return depth;
    if(line[spaces] == '\t')
        fail("indentation with tabs are not allowed");
    if(spaces % 2 != 0)
        fail("must indent every 2 spaces");
    return depth;
}

void ZRMLParser::handleLine(std::string_view line)
{
    const int depth = depthOf(line);
    const std::string_view text = zrml::trimmed(line);
    if(text.empty() || text.starts_with("//") || text.starts_with('#'))
        return;
    moveToDepth(depth);
    addNode(text);
}

void ZRMLParser::moveToDepth(int depth)
{
    if(depth == m_depth + 1) {
        if(depth >= ZRMLNode::MaxDepth)
            fail(fmt::format("nodes are nested deeper than {} levels", ZRMLNode::MaxDepth));
        m_parents.push_back(m_previous);
        if(m_childTags.size() < m_parents.size())
            m_childTags.resize(m_parents.size());
        ChildTags& tags = m_childTags[m_parents.size() - 1];
        tags.seen.clear();
        tags.inherited = m_previous && std::any_of(m_previous->allChildren().begin(), m_previous->allChildren().end(),
                                                   [](const ZRMLNodePtr& child) { return !child->tag().empty(); });
    } else if(depth > m_depth) {
        fail("invalid indentation depth, are you indenting correctly?");
    } else {
        m_parents.resize(m_parents.size() - static_cast<std::size_t>(m_depth - depth));
    }
    m_depth = depth;
}

void ZRMLParser::addNode(std::string_view line)
{
    std::size_t separator = std::string_view::npos;
    bool hasSeparator = false;
    std::string_view tag = line;
    std::string_view value;
    if(zrml::isAddress(line) && line.ends_with(':')) {
        hasSeparator = true;
        tag = line.substr(0, line.size() - 1);
    } else {
        if(zrml::isAddress(line)) {
            const std::size_t afterScheme = line.find("://") + 3;
            separator = line.find(": ", afterScheme);
            if(separator == std::string_view::npos)
                separator = line.find(":\t", afterScheme);
        } else {
            separator = line.find(':');
        }
        hasSeparator = separator != std::string_view::npos;
        if(line.starts_with('-')) {
            tag = {};
            value = line.substr(1);
        } else if(hasSeparator) {
            tag = line.substr(0, separator);
            value = line.substr(separator + 1);
        }
    }
    tag = zrml::trimmed(tag);
    value = zrml::trimmed(value);

    const int lineNumber = m_lineNumber;
    ZRMLNodePtr node = ZRMLNode::create(std::string(tag), hasSeparator);
    node->setSource(m_sourceName, lineNumber);
    setValue(*node, isBlockMarker(value) ? readBlock(value) : std::string(value), lineNumber);

    ZRMLNode* parent = m_parents.back();
    if(!parent)
        fail(fmt::format("orphaned node detected (indentation error?): '{}'", tag));
    m_previous = node.get();
    addToParent(*parent, std::move(node), tag);
}

void ZRMLParser::addToParent(ZRMLNode& parent, ZRMLNodePtr node, std::string_view tag)
{
    if(tag.empty()) {
        parent.appendChild(std::move(node));
        return;
    }
    ChildTags& tags = m_childTags[m_parents.size() - 1];
    if(tags.inherited) {
        parent.addChild(node);
        return;
    }
    const auto [seen, added] = tags.seen.try_emplace(tag, node->isUnique());
    // Only a unique child, or a unique newcomer, replaces an earlier one of the same tag.
    if(added || (!seen->second && !node->isUnique())) {
        parent.appendChild(std::move(node));
        return;
    }
    parent.addChild(node);
    seen->second = true; // the newcomer took the earlier child's place as a unique node
}

std::string ZRMLParser::readBlock(std::string_view marker)
{
    const int owner = m_depth;
    const std::size_t contentStart = static_cast<std::size_t>(owner + 1) * 2;
    std::string value;
    while(!atEnd()) {
        const Line line = peekLine();
        ++m_lineNumber;
        const int depth = depthOf(line.text, owner);
        if(depth > owner) {
            value.append(line.text.substr(contentStart));
        } else if(!zrml::isBlank(line.text)) {
            --m_lineNumber; // read again as an ordinary line
            break;
        }
        m_position = line.next;
        value += '\n';
    }
    if(marker == "|") {
        stripTrailingLineFeeds(value);
        value += '\n';
    } else if(marker == "|-") {
        stripTrailingLineFeeds(value);
    }
    return value;
}

void ZRMLParser::setValue(ZRMLNode& node, std::string value, int line)
{
    if(value == "~") {
        node.setNull();
        return;
    }
    if(!value.starts_with('[') || !value.ends_with(']')) {
        node.setRawValue(std::move(value));
        return;
    }
    const std::string_view items = std::string_view(value).substr(1, value.size() - 2);
    std::size_t start = 0;
    while(start <= items.size()) {
        const std::size_t end = std::min(items.find(',', start), items.size());
        if(end > start) {
            const ZRMLNodePtr item = ZRMLNode::create();
            item->setRawValue(std::string(zrml::trimmed(items.substr(start, end - start))));
            item->setSource(m_sourceName, line);
            node.addChild(item);
        }
        start = end + 1;
    }
}

void ZRMLParser::fail(std::string_view message) const
{
    throw ZRMLException(&m_document, message, m_lineNumber);
}
