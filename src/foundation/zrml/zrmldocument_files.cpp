#include "foundation/zrml/zrmldocument.h"

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"

ZRMLDocumentPtr ZRMLDocument::parse(const std::string& fileName, const ZRMLVariables& inherited)
{
    const std::string resolved = g_resources.resolvePath(fileName);
    return parseText(g_resources.readFileContents(resolved), resolved, inherited);
}

bool ZRMLDocument::save(const std::string& fileName)
{
    setSource(fileName);
    std::string text;
    try {
        text = emit();
    } catch(const ZRMLException& e) {
        // Nothing is written: the file keeps its previous contents.
        g_logger.errorFormatted("Unable to save '{}': {}", fileName, e.what());
        return false;
    }
    return g_resources.writeFileContents(fileName, text);
}
