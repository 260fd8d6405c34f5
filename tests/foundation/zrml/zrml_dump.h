#pragma once

#include <string>

#include "foundation/zrml/zrmlnode.h"

// A one-line-per-node picture of a tree for comparisons in tests: indentation, the tag, "!" for a
// unique node, "~" for a null one, then "=" and the value text as stored.
inline void dumpInto(std::string& out, const ZRMLNode& node, int depth)
{
    for(const ZRMLNodePtr& child : node.allChildren()) {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += child->tag();
        if(child->isUnique() && !child->tag().empty())
            out += '!';
        if(child->isNull())
            out += '~';
        if(child->hasValue())
            out += "=" + child->rawValue();
        out += '\n';
        dumpInto(out, *child, depth + 1);
    }
}

inline std::string dump(const ZRMLNode& node)
{
    std::string out;
    dumpInto(out, node, 0);
    return out;
}
