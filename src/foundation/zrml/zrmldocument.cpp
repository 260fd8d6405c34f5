#include "foundation/zrml/zrmldocument.h"

#include <istream>
#include <iterator>

#include "foundation/zrml/zrmlemitter.h"
#include "foundation/zrml/zrmlparser.h"
#include "foundation/zrml/zrmlvariables.h"

ZRMLDocumentPtr ZRMLDocument::create()
{
    ZRMLDocumentPtr document(new ZRMLDocument);
    document->setTag("doc");
    return document;
}

ZRMLDocumentPtr ZRMLDocument::parseStream(std::istream& in, const std::string& source, const ZRMLVariables& inherited)
{
    std::string text;
    if(in.good())
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return parseText(text, source, inherited);
}

ZRMLDocumentPtr ZRMLDocument::parseText(std::string_view text, const std::string& source, const ZRMLVariables& inherited)
{
    ZRMLDocumentPtr document(new ZRMLDocument);
    document->setSource(source);
    if(text.empty())
        throw ZRMLException(document.get(), "cannot read from input stream");
    ZRMLParser(*document, text).parse();
    ZRMLVariableResolver(*document).resolve(inherited);
    return document;
}

std::string ZRMLDocument::emit() const
{
    return ZRMLEmitter::emitDocument(*this);
}
