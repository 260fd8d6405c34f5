#pragma once

#include <string>
#include <string_view>

class ZRMLNode;
class ZRMLDocument;

// Writes trees as ZRML text. Values that the reader would take for something else (a null, a
// list, a block marker, a variable reference, a quoted text, surrounding blanks) are written in
// double quotes with escapes, so that every value reads back as the same text.
class ZRMLEmitter
{
public:
    static std::string emitNode(const ZRMLNode& node);
    static std::string emitDocument(const ZRMLDocument& document);

    // Whether a line written with this tag reads back with the same tag.
    static bool isWritableTag(std::string_view tag);

private:
    explicit ZRMLEmitter(std::string& out) : m_out(out) {}
    // variablesResolved: whether reading would run the variable pass over this node.
    void write(const ZRMLNode& node, int depth, bool variablesResolved);
    void writeLine(const ZRMLNode& node, int depth, bool variablesResolved);
    void writeValue(const std::string& text, bool hasChildren, int depth);
    void writeBlock(std::string_view text, int depth);
    void writeQuoted(std::string_view text);
    void indent(int depth) { m_out.append(static_cast<std::size_t>(depth) * 2, ' '); }

    std::string& m_out;
};
