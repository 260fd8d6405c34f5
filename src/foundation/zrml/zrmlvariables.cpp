#include "foundation/zrml/zrmlvariables.h"

#include <absl/container/flat_hash_set.h>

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

const std::string* ZRMLVariableResolver::Scope::find(std::string_view name) const
{
    for(const Scope* scope = this; scope; scope = scope->m_outer) {
        const auto it = scope->m_definitions->find(absl::string_view(name.data(), name.size()));
        if(it != scope->m_definitions->end())
            return &it->second;
    }
    return nullptr;
}

void ZRMLVariableResolver::resolve(const ZRMLVariables& inherited)
{
    resolveNode(m_document, Scope(inherited), true, 0);
}

void ZRMLVariableResolver::resolveNode(ZRMLNode& node, const Scope& inherited, bool topLevel, int depth)
{
    if(depth > ZRMLNode::MaxDepth)
        throw ZRMLException(node, fmt::format("node tree is nested deeper than {} levels", ZRMLNode::MaxDepth));

    std::optional<Scope> own;
    for(const ZRMLNodePtr& child : node.allChildren()) {
        if(child->isNull() || !isDefinition(*child))
            continue;
        child->setUnique();
        const std::string name(zrml::trimmed(std::string_view(child->tag()).substr(1)));
        if(name.empty()) {
            g_logger.errorFormatted("Malformed ZRML variable: {}", child->tag());
            continue;
        }
        const Scope& scope = own ? *own : inherited;
        std::string value(unquotedValue(child->rawValue()));
        bool resolved = true;
        if(const auto reference = referenceName(value)) {
            if(auto target = lookUp(*reference, scope))
                value = std::move(*target);
            else
                resolved = false;
        }
        if(!own)
            own.emplace(&inherited);
        if(topLevel && resolved) {
            if(m_document.variables().contains(name))
                g_logger.warningFormatted("Overriding global ZRML variable: {}", name);
            m_document.variables()[name] = value;
        }
        own->define(name, std::move(value));
    }

    const Scope& scope = own ? *own : inherited;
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

// The names are views into the caller's value and the scope's texts, which stay put meanwhile.
std::optional<std::string> ZRMLVariableResolver::lookUp(std::string_view name, const Scope& scope)
{
    absl::flat_hash_set<std::string_view> followed;
    std::string_view current = name;
    while(true) {
        const std::string* definition = current.empty() ? nullptr : scope.find(current);
        if(!definition) {
            g_logger.errorFormatted("Undefined ZRML variable: {}", current);
            return std::nullopt;
        }
        if(!followed.insert(current).second) {
            g_logger.errorFormatted("Circular ZRML variable reference: {}", current);
            return std::nullopt;
        }
        const std::string_view value = unquotedValue(*definition);
        const auto next = referenceName(value);
        if(!next)
            return std::string(value);
        current = *next;
    }
}
