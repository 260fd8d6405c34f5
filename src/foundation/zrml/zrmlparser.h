#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "foundation/zrml/zrmldocument.h"

// Reads ZRML text line by line into a document: two spaces per level, "tag: value" lines, "-" list
// items, "[a, b]" inline lists, "~" nulls, comments and "|" blocks. Lives for one parse.
class ZRMLParser
{
public:
    ZRMLParser(ZRMLDocument& document, std::string_view text)
        : m_document(document), m_text(text), m_sourceName(std::make_shared<const std::string>(document.source()))
    {}

    void parse();

private:
    struct Line
    {
        std::string_view text;
        std::size_t next; // where the following line starts
    };

    bool atEnd() const { return m_position >= m_text.size(); }
    Line peekLine() const;
    std::string_view readLine();
    // The depth of a non-blank line; owner is the depth of the node whose block is being read, or
    // -1 outside blocks, and lines deeper than it skip the indentation checks.
    int depthOf(std::string_view line, int owner = -1) const;
    void handleLine(std::string_view line);
    void moveToDepth(int depth);
    void addNode(std::string_view line);
    // Adds to the current parent; the sibling tags seen so far spare the search for an earlier
    // child of the same tag unless that search can find one.
    void addToParent(ZRMLNode& parent, ZRMLNodePtr node, std::string_view tag);
    std::string readBlock(std::string_view marker);
    void setValue(ZRMLNode& node, std::string value, int line);
    [[noreturn]] void fail(std::string_view message) const;

    ZRMLDocument& m_document;
    std::string_view m_text;
    std::size_t m_position{0};
    int m_lineNumber{0};
    int m_depth{0};
    // The parents of the current line's nesting: the document first, the current parent last.
    std::vector<ZRMLNode*> m_parents;
    // Per open parent: the tags of its children (views into the text), true once a child of the
    // tag is unique. Kept by depth and cleared for reuse when a parent opens.
    struct ChildTags
    {
        absl::flat_hash_map<std::string_view, bool> seen;
        // The parent took an earlier namesake's children when it was added (an inline list merged
        // with an earlier list): their tags are not in `seen`, so each child is searched for.
        bool inherited{false};
    };
    std::vector<ChildTags> m_childTags;
    ZRMLNode* m_previous{nullptr};
    std::shared_ptr<const std::string> m_sourceName;
};
