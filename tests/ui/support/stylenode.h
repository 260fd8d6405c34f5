#pragma once

#include <initializer_list>
#include <utility>

#include "foundation/zrml/zrmlnode.h"

// A style node with its entries as a style file lists them, repeated keys included.
inline ZRMLNodePtr styleNode(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    const ZRMLNodePtr node = ZRMLNode::create("Style", "");
    for(const auto& [key, value] : entries) {
        const ZRMLNodePtr entry = ZRMLNode::create(key, false);
        entry->setRawValue(value);
        node->addChild(entry);
    }
    return node;
}
