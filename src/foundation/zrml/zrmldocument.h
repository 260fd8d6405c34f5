#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/zrml/zrmlnode.h"
#include "foundation/zrml/zrmlvariabletable.h"

class ZRMLDocument;
using ZRMLDocumentPtr = std::shared_ptr<ZRMLDocument>;

// The root of a ZRML tree, with the variables that its top level defines.
class ZRMLDocument : public ZRMLNode
{
public:
    static ZRMLDocumentPtr create();

    // Reads a file through the resource manager; a relative name is taken from the running script's
    // directory. Read failures of the resource manager propagate; parse failures are ZRMLException.
    static ZRMLDocumentPtr parse(const std::string& fileName, const ZRMLVariables& inherited = {});
    static ZRMLDocumentPtr parseStream(std::istream& in, const std::string& source,
                                       const ZRMLVariables& inherited = {});
    static ZRMLDocumentPtr parseText(std::string_view text, const std::string& source,
                                     const ZRMLVariables& inherited = {});

    // The children from depth 0 and a final line break.
    std::string emit() const override;
    // Writes into the resource manager's write directory; false (and a logged error) on failure.
    bool save(const std::string& fileName);

    ZRMLVariables& variables() { return m_variables; }
    const ZRMLVariables& variables() const { return m_variables; }

private:
    ZRMLDocument() = default;

    ZRMLVariables m_variables;
};
