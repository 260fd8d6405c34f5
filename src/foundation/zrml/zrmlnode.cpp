#include "foundation/zrml/zrmlnode.h"

#include <algorithm>

#include "foundation/zrml/zrmlemitter.h"

// Takes a deep tree apart level by level, so that dropping it never recurses once per level.
ZRMLNode::~ZRMLNode()
{
    ZRMLNodeList pending = std::move(m_children);
    while(!pending.empty()) {
        const ZRMLNodePtr node = std::move(pending.back());
        pending.pop_back();
        if(node.use_count() != 1)
            continue; // still held elsewhere: its subtree stays whole
        for(ZRMLNodePtr& child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

ZRMLNodePtr ZRMLNode::create(std::string tag, bool unique)
{
    // One allocation for the node and its reference count; the constructor stays protected.
    struct Constructible : ZRMLNode
    {
        Constructible(std::string tag, bool unique) : ZRMLNode(std::move(tag), unique) {}
    };
    return std::make_shared<Constructible>(std::move(tag), unique);
}

ZRMLNodePtr ZRMLNode::create(std::string tag, std::string value)
{
    const ZRMLNodePtr node = create(std::move(tag), true);
    node->m_value = std::move(value);
    return node;
}

ZRMLNodePtr ZRMLNode::clone() const
{
    return cloneAt(0);
}

ZRMLNodePtr ZRMLNode::cloneAt(int depth) const
{
    if(depth > MaxDepth)
        throw ZRMLException(*this, fmt::format("node tree is nested deeper than {} levels", MaxDepth));
    const ZRMLNodePtr node = create(m_tag, m_unique);
    node->m_value = m_value;
    node->m_null = m_null;
    node->takeSourceOf(*this);
    node->addClonesOf(*this, depth);
    return node;
}

void ZRMLNode::addClonesOf(const ZRMLNode& other, int depth)
{
    for(const ZRMLNodePtr& child : other.m_children)
        addChild(child->cloneAt(depth + 1));
}

void ZRMLNode::copy(const ZRMLNodePtr& other)
{
    // Clone first: the other node may be one of our own descendants.
    const ZRMLNodePtr source = other->clone();
    m_tag = source->m_tag;
    m_value = source->m_value;
    m_unique = source->m_unique;
    m_null = source->m_null;
    takeSourceOf(*source);
    m_children.clear();
    for(const ZRMLNodePtr& child : source->m_children)
        addChild(child);
}

void ZRMLNode::merge(const ZRMLNodePtr& other)
{
    const ZRMLNodePtr source = other->clone();
    for(const ZRMLNodePtr& child : source->m_children)
        addChild(child);
    m_tag = source->m_tag;
    takeSourceOf(*source);
}

void ZRMLNode::addChild(const ZRMLNodePtr& node)
{
    if(node->m_tag.empty()) {
        m_children.push_back(node);
        return;
    }

    const auto same = std::find_if(m_children.begin(), m_children.end(), [&](const ZRMLNodePtr& child) {
        return child->m_tag == node->m_tag && (child->m_unique || node->m_unique);
    });
    if(same == m_children.end()) {
        m_children.push_back(node);
        return;
    }

    const ZRMLNodePtr earlier = *same;
    node->m_unique = true;
    if(earlier->hasChildren() && node->hasChildren()) {
        const ZRMLNodePtr combined = earlier->clone();
        combined->merge(node);
        node->copy(combined);
    }
    *same = node;
    std::erase_if(m_children, [&](const ZRMLNodePtr& child) { return child != node && child->m_tag == node->m_tag; });
}

bool ZRMLNode::removeChild(const ZRMLNodePtr& node)
{
    const auto it = std::find(m_children.begin(), m_children.end(), node);
    if(it == m_children.end())
        return false;
    m_children.erase(it);
    return true;
}

ZRMLNodePtr ZRMLNode::get(std::string_view tag) const
{
    for(const ZRMLNodePtr& child : m_children)
        if(!child->m_null && child->m_tag == tag)
            return child;
    return nullptr;
}

ZRMLNodePtr ZRMLNode::at(std::string_view tag) const
{
    ZRMLNodePtr child = get(tag);
    if(!child)
        throw ZRMLException(*this, fmt::format("child node with tag '{}' not found", tag));
    return child;
}

ZRMLNodePtr ZRMLNode::atIndex(int index) const
{
    if(index < 0 || index >= size())
        throw ZRMLException(*this, fmt::format("child node with index '{}' not found", index));
    return m_children[static_cast<std::size_t>(index)];
}

ZRMLNodeList ZRMLNode::children() const
{
    ZRMLNodeList visible;
    visible.reserve(m_children.size());
    for(const ZRMLNodePtr& child : m_children)
        if(!child->m_null)
            visible.push_back(child);
    return visible;
}

bool ZRMLNode::hasChildren() const
{
    return std::any_of(m_children.begin(), m_children.end(), [](const ZRMLNodePtr& child) { return !child->m_null; });
}

std::string ZRMLNode::source() const
{
    const std::string name = m_sourceName ? *m_sourceName : std::string();
    return m_sourceLine > 0 ? fmt::format("{}:{}", name, m_sourceLine) : name;
}

void ZRMLNode::setSource(std::string source)
{
    m_sourceName = std::make_shared<const std::string>(std::move(source));
    m_sourceLine = 0;
}

void ZRMLNode::setSource(std::shared_ptr<const std::string> name, int line)
{
    m_sourceName = std::move(name);
    m_sourceLine = line;
}

std::string ZRMLNode::emit() const
{
    return ZRMLEmitter::emitNode(*this);
}
