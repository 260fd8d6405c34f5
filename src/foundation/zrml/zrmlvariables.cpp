#include "foundation/zrml/zrmlvariables.h"

#include <vector>

#include "foundation/log/logger.h"
#include "foundation/zrml/zrmltext.h"

namespace {

bool isDefinition(const ZRMLNode& node)
{
    return node.tag().starts_with('&');
}

// A value trimmed and, when longer than one character, stripped of one pair of matching quotes.
std::string_view unquotedValue(std::string_view value)
{
    value = zrml::trimmed(value);
    if(value.size() > 1 && (value.front() == '"' || value.front() == '\'') && value.front() == value.back())
        return value.substr(1, value.size() - 2);
    return value;
}

// The name a value refers to, or nothing when the value is no reference.
std::optional<std::string_view> referenceName(std::string_view value)
{
    value = zrml::trimmed(value);
    if(!value.starts_with('$'))
        return std::nullopt;
    std::string_view name = value.substr(1);
    if(name.starts_with('&'))
        name.remove_prefix(1);
    name = zrml::trimmed(name);
    if(name.empty() && value.size() == 1)
        return std::nullopt;
    return name;
}

} // namespace

void ZRMLVariableResolver::resolve(const ZRMLVariables& inherited)
{
    resolveNode(m_document, inherited, true, 0);
}

void ZRMLVariableResolver::resolveNode(ZRMLNode& node, const ZRMLVariables& inherited, bool topLevel, int depth)
{
    if(depth > ZRMLNode::MaxDepth)
        throw ZRMLException(node, fmt::format("node tree is nested deeper than {} levels", ZRMLNode::MaxDepth));

    std::optional<ZRMLVariables> own;
    for(const ZRMLNodePtr& child : node.allChildren()) {
        if(child->isNull() || !isDefinition(*child))
            continue;
        child->setUnique();
        const std::string name(zrml::trimmed(std::string_view(child->tag()).substr(1)));
        if(name.empty()) {
            g_logger.errorFormatted("Malformed ZRML variable: {}", child->tag());
            continue;
        }
        const ZRMLVariables& scope = own ? *own : inherited;
        std::string value(unquotedValue(child->rawValue()));
        bool resolved = true;
        if(const auto reference = referenceName(value)) {
            if(auto target = lookUp(*reference, scope))
                value = std::move(*target);
            else
                resolved = false;
        }
        if(!own)
            own.emplace(inherited);
        if(topLevel && resolved) {
            if(m_document.variables().contains(name))
                g_logger.warningFormatted("Overriding global ZRML variable: {}", name);
            m_document.variables()[name] = value;
        }
        (*own)[name] = std::move(value);
    }

    const ZRMLVariables& scope = own ? *own : inherited;
    for(const ZRMLNodePtr& child : node.allChildren()) {
        if(child->isNull())
            continue;
        if(!isDefinition(*child)) {
            if(const auto reference = referenceName(child->rawValue())) {
                if(auto target = lookUp(*reference, scope))
                    child->setRawValue(std::move(*target));
            }
        }
        resolveNode(*child, scope, false, depth + 1);
    }
}

std::optional<std::string> ZRMLVariableResolver::lookUp(std::string_view name, const ZRMLVariables& scope)
{
    std::vector<std::string> followed;
    std::string current(name);
    while(true) {
        const auto it = current.empty() ? scope.end() : scope.find(current);
        if(it == scope.end()) {
            g_logger.errorFormatted("Undefined ZRML variable: {}", current);
            return std::nullopt;
        }
        for(const std::string& seen : followed) {
            if(seen == current) {
                g_logger.errorFormatted("Circular ZRML variable reference: {}", current);
                return std::nullopt;
            }
        }
        followed.push_back(current);
        const std::string_view value = unquotedValue(it->second);
        const auto next = referenceName(value);
        if(!next)
            return std::string(value);
        current = std::string(*next);
    }
}
