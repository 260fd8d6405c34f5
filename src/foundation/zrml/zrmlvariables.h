#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/zrml/zrmldocument.h"

// Substitutes "$name" values with the texts of "&name" definitions. A definition is visible to
// every node under the node that holds it; problems are logged and leave values as written.
class ZRMLVariableResolver
{
public:
    explicit ZRMLVariableResolver(ZRMLDocument& document) : m_document(document) {}

    void resolve(const ZRMLVariables& inherited);

private:
    void resolveNode(ZRMLNode& node, const ZRMLVariables& scope, bool topLevel, int depth);
    // Follows a chain of references; empty when a name is undefined or the chain loops.
    static std::optional<std::string> lookUp(std::string_view name, const ZRMLVariables& scope);

    ZRMLDocument& m_document;
};
