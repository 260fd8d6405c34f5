#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/zrml/zrmldocument.h"

// Substitutes "$name" values with the texts of "&name" definitions. A definition is visible to
// every node under the node that holds it; problems are logged and leave values as written.
class ZRMLVariableResolver
{
    // The definitions of one node over those visible at it, so that a defining node costs no
    // copy of what it inherits.
    class Scope
    {
    public:
        explicit Scope(const ZRMLVariables& definitions) : m_definitions(&definitions) {}
        explicit Scope(const Scope* outer) : m_outer(outer), m_definitions(&m_own) {}
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        std::optional<std::string_view> find(std::string_view name) const;
        bool fits(std::string_view name, std::string_view value) const { return m_own.fits(name, value); }
        void define(std::string_view name, std::string_view value) { m_own.set(name, value); }

    private:
        const Scope* m_outer{nullptr};
        ZRMLVariables m_own;
        const ZRMLVariables* m_definitions;
    };

public:
    explicit ZRMLVariableResolver(ZRMLDocument& document) : m_document(document) {}

    void resolve(const ZRMLVariables& inherited);

private:
    void resolveNode(ZRMLNode& node, const Scope& inherited, bool topLevel, int depth);
    // Follows a chain of references; empty when a name is undefined or the chain loops.
    static std::optional<std::string> lookUp(std::string_view name, const Scope& scope);

    ZRMLDocument& m_document;
};
