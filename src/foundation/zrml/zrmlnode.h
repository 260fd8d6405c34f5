#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/zrml/zrmlcast.h"
#include "foundation/zrml/zrmlexception.h"

class ZRMLNode;
using ZRMLNodePtr = std::shared_ptr<ZRMLNode>;
using ZRMLNodeList = std::vector<ZRMLNodePtr>;

// One node of a ZRML tree: a tag, a value text kept as written, flags and ordered children.
// A parent owns its children; nodes know no parent.
class ZRMLNode : public std::enable_shared_from_this<ZRMLNode>
{
public:
    // Trees deeper than this are refused, so that copying and writing never exhaust the stack.
    static constexpr int MaxDepth = 256;

    virtual ~ZRMLNode();

    static ZRMLNodePtr create(std::string tag = std::string(), bool unique = false);
    static ZRMLNodePtr create(std::string tag, std::string value);
    // Without it a literal value would pick the flag overload through the pointer-to-bool conversion.
    static ZRMLNodePtr create(std::string tag, const char* value) { return create(std::move(tag), std::string(value)); }

    ZRMLNodePtr clone() const;
    void copy(const ZRMLNodePtr& other);
    void merge(const ZRMLNodePtr& other);

    void addChild(const ZRMLNodePtr& node);
    bool removeChild(const ZRMLNodePtr& node);
    void clear() { m_children.clear(); }

    // Lookups by tag skip null children; the index lookup and size count them.
    ZRMLNodePtr get(std::string_view tag) const;
    ZRMLNodePtr at(std::string_view tag) const;
    ZRMLNodePtr atIndex(int index) const;
    ZRMLNodeList children() const;
    const ZRMLNodeList& allChildren() const { return m_children; }
    int size() const { return static_cast<int>(m_children.size()); }
    bool hasChildren() const;

    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    // The file or source name, followed for parsed nodes by a colon and the line number.
    std::string source() const;
    void setSource(std::string source);
    // Parsed nodes share their document's name.
    void setSource(std::shared_ptr<const std::string> name, int line);
    const std::string& rawValue() const { return m_value; }
    void setRawValue(std::string value) { m_value = std::move(value); }
    bool hasValue() const { return !m_value.empty(); }
    bool isUnique() const { return m_unique; }
    void setUnique(bool unique = true) { m_unique = unique; }
    bool isNull() const { return m_null; }
    void setNull(bool null = true) { m_null = null; }

    template<typename T>
    T value() const
    {
        T result{};
        if(!zrml::castValue(m_value, result))
            throw ZRMLException(*this, fmt::format("failed to cast node value '{}' to type '{}'", m_value,
                                                   zrml::typeName<T>()));
        return result;
    }
    template<typename T>
    T valueAt(std::string_view tag) const
    {
        return at(tag)->value<T>();
    }
    template<typename T>
    T valueAt(std::string_view tag, const T& fallback) const
    {
        const ZRMLNodePtr child = get(tag);
        return child ? child->value<T>() : fallback;
    }

    template<typename T>
    void write(const T& value)
    {
        m_value = zrml::toText(value);
    }
    template<typename T>
    void writeAt(std::string tag, const T& value)
    {
        const ZRMLNodePtr child = create(std::move(tag), true);
        child->write(value);
        addChild(child);
    }
    template<typename T>
    void writeIn(const T& value)
    {
        const ZRMLNodePtr child = create();
        child->write(value);
        addChild(child);
    }

    // The node's text at depth 0 with its subtree, without a final line break.
    virtual std::string emit() const;

protected:
    ZRMLNode() = default;
    ZRMLNode(std::string tag, bool unique) : m_tag(std::move(tag)), m_unique(unique) {}

private:
    friend class ZRMLParser;

    ZRMLNodePtr cloneAt(int depth) const;
    // Adds without looking for an earlier child of the same tag: for a reader that knows there is none.
    void appendChild(ZRMLNodePtr node) { m_children.push_back(std::move(node)); }
    void takeSourceOf(const ZRMLNode& other)
    {
        m_sourceName = other.m_sourceName;
        m_sourceLine = other.m_sourceLine;
    }
    void addClonesOf(const ZRMLNode& other, int depth);

    ZRMLNodeList m_children;
    std::string m_tag;
    std::string m_value;
    std::shared_ptr<const std::string> m_sourceName;
    int m_sourceLine{0}; // 0: the name alone
    bool m_unique{false};
    bool m_null{false};
};
