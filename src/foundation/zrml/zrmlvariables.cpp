#include "foundation/zrml/zrmlvariables.h"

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

std::optional<std::string_view> ZRMLVariableResolver::Scope::find(std::string_view name) const
{
    for(const Scope* scope = this; scope; scope = scope->m_outer) {
        if(const auto value = scope->m_definitions->find(name))
            return value;
    }
    return std::nullopt;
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
        const bool global = topLevel && resolved;
        if(!own->fits(name, value) || (global && !m_document.variables().fits(name, value))) {
            g_logger.errorFormatted("Oversized ZRML variable: {}", name);
            continue;
        }
        if(global) {
            if(m_document.variables().contains(name))
                g_logger.warningFormatted("Overriding global ZRML variable: {}", name);
            m_document.variables().set(name, value);
        }
        own->define(name, value);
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
    // The name a name leads to; nothing once the chain ends, its value then in `result` (none
    // when the name is undefined).
    std::optional<std::string> result;
    const auto follow = [&](std::string_view current) -> std::optional<std::string_view> {
        const auto definition = current.empty() ? std::nullopt : scope.find(current);
        if(!definition) {
            g_logger.errorFormatted("Undefined ZRML variable: {}", current);
            return std::nullopt;
        }
        const std::string_view value = unquotedValue(*definition);
        const auto next = referenceName(value);
        if(!next)
            result = std::string(value);
        return next;
    };
    // Brent's cycle finding keeps no set of the names followed: a long chain costs its look-ups
    // alone. `length` ends as the length of the circle when there is one.
    std::string_view tortoise = name;
    std::optional<std::string_view> hare = follow(name);
    std::size_t length = 1;
    for(std::size_t power = 1; hare && *hare != tortoise; ++length) {
        if(power == length) {
            tortoise = *hare;
            power *= 2;
            length = 0;
        }
        hare = follow(*hare);
    }
    if(!hare)
        return result;
    // The circle starts at the first name met twice: the one a walk from the start and a walk
    // one circle ahead meet at.
    std::string_view behind = name, ahead = name;
    for(std::size_t i = 0; i < length; ++i)
        ahead = *follow(ahead);
    while(behind != ahead) {
        behind = *follow(behind);
        ahead = *follow(ahead);
    }
    g_logger.errorFormatted("Circular ZRML variable reference: {}", behind);
    return std::nullopt;
}
