#include "foundation/zrml/zrmlemitter.h"

#include <algorithm>

#include "foundation/zrml/zrmldocument.h"
#include "foundation/zrml/zrmltext.h"

namespace {

bool isBlockMarker(std::string_view text)
{
    return text == "|" || text == "|-" || text == "|+";
}

// Texts that the reader, once it has the whole value, takes for a list, a quoted text or a
// variable reference.
bool readsAsSomethingElse(std::string_view text)
{
    const std::string_view core = zrml::trimmed(text);
    if(core.starts_with('$'))
        return true;
    return (text.front() == '[' && text.back() == ']') || (text.front() == '"' && text.back() == '"');
}

bool needsQuotes(std::string_view text)
{
    if(text.empty() || zrml::trimmed(text).size() != text.size())
        return true;
    return text == "~" || isBlockMarker(text) || readsAsSomethingElse(text);
}

// A block keeps every line exactly, except lines of only blanks (read as empty) and a node's
// children (read as part of the block).
bool fitsBlock(std::string_view text, bool hasChildren)
{
    if(hasChildren || readsAsSomethingElse(text))
        return false;
    std::size_t start = 0;
    while(start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if(!line.empty() && zrml::isBlank(line))
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

std::string ZRMLEmitter::emitNode(const ZRMLNode& node)
{
    std::string out;
    ZRMLEmitter(out).write(node, 0, true);
    return out;
}

std::string ZRMLEmitter::emitDocument(const ZRMLDocument& document)
{
    std::string out;
    ZRMLEmitter(out).write(document, -1, true);
    out += '\n';
    return out;
}

bool ZRMLEmitter::isWritableTag(std::string_view tag)
{
    if(tag.empty() || zrml::trimmed(tag).size() != tag.size() || tag.find('\n') != std::string_view::npos)
        return false;
    if(tag.starts_with('-') || tag.starts_with("//") || tag.starts_with('#'))
        return false;
    if(!zrml::isAddress(tag))
        return tag.find(':') == std::string_view::npos;
    // An address keeps its inner colons unless one of them looks like the separator.
    const std::string_view rest = tag.substr(tag.find("://") + 3);
    return !rest.ends_with(':') && rest.find(": ") == std::string_view::npos &&
           rest.find(":\t") == std::string_view::npos;
}

void ZRMLEmitter::write(const ZRMLNode& node, int depth, bool variablesResolved)
{
    if(depth > ZRMLNode::MaxDepth)
        throw ZRMLException(node, fmt::format("node tree is nested deeper than {} levels", ZRMLNode::MaxDepth));
    if(depth >= 0)
        writeLine(node, depth, variablesResolved);
    // Reading resolves no variables below a null node.
    const bool childrenResolved = variablesResolved && !node.isNull();
    bool first = depth < 0;
    for(const ZRMLNodePtr& child : node.allChildren()) {
        if(!first)
            m_out += '\n';
        first = false;
        write(*child, depth + 1, childrenResolved);
    }
}

void ZRMLEmitter::writeLine(const ZRMLNode& node, int depth, bool variablesResolved)
{
    indent(depth);
    if(node.tag().empty()) {
        m_out += '-';
    } else {
        if(!isWritableTag(node.tag()))
            throw ZRMLException(node, fmt::format("tag '{}' cannot be written as ZRML", node.tag()));
        m_out += node.tag();
        // Reading marks every variable definition unique again; a definition without a value is
        // written as a tag alone so that two of them are not read as one.
        const bool definition = variablesResolved && node.tag().starts_with('&') && !node.isNull();
        if(node.hasValue() || node.isNull() || (node.isUnique() && !definition))
            m_out += ':';
    }
    if(node.isNull()) {
        m_out += " ~";
    } else if(node.hasValue()) {
        m_out += ' ';
        const std::string text = node.value<std::string>();
        // An address line ending in a colon would read as a tag alone.
        if(zrml::isAddress(node.tag()) && text.ends_with(':'))
            writeQuoted(text);
        else
            writeValue(text, node.size() > 0, depth);
    }
}

void ZRMLEmitter::writeValue(const std::string& text, bool hasChildren, int depth)
{
    if(text.find('\n') == std::string::npos) {
        if(needsQuotes(text))
            writeQuoted(text);
        else
            m_out += text;
    } else if(fitsBlock(text, hasChildren)) {
        writeBlock(text, depth);
    } else {
        writeQuoted(text);
    }
}

void ZRMLEmitter::writeBlock(std::string_view text, int depth)
{
    m_out += text.ends_with("\n\n") ? "|+" : text.ends_with('\n') ? "|" : "|-";
    std::size_t start = 0;
    while(start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        m_out += '\n';
        if(end > start) {
            indent(depth + 1);
            m_out.append(text.substr(start, end - start));
        }
        start = end + 1;
    }
}

void ZRMLEmitter::writeQuoted(std::string_view text)
{
    m_out += '"';
    for(const char c : text) {
        switch(c) {
            case '\\': m_out += "\\\\"; break;
            case '"': m_out += "\\\""; break;
            case '\n': m_out += "\\n"; break;
            case '\t': m_out += "\\t"; break;
            default: m_out += c;
        }
    }
    m_out += '"';
}
