#include "foundation/zrml/zrmlexception.h"

#include "foundation/zrml/zrmldocument.h"

namespace {

std::string located(std::string_view source)
{
    return source.empty() ? std::string("ZRML error") : fmt::format("ZRML error in '{}'", source);
}

} // namespace

ZRMLException::ZRMLException(const ZRMLNode& node, std::string_view text)
    : stdext::exception(fmt::format("{}: {}", located(node.source()), text))
{}

ZRMLException::ZRMLException(const ZRMLDocument* document, std::string_view text, int line)
{
    const std::string source = document ? document->source() : std::string();
    m_what = located(source);
    if(!source.empty() && line >= 0)
        m_what += fmt::format(" at line {}", line);
    m_what += ": ";
    m_what += text;
}
