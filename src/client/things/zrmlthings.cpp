/*
 * Reads a ZRML file that overrides the opacity, image or full-ground setting of single thing
 * types. The top-level tags name a category, their children carry a thing id as the tag, and the
 * settings lie below that. Any exception on the way is logged and turned into a false result.
 */
#include <array>
#include <string_view>

#include "client/things/thingtypemanager.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/zrml/zrmldocument.h"
#include "foundation/zrml/zrmlexception.h"
#include "lua/textcasts.h"

using namespace Krv;

namespace {

// The position of a tag is the value of its ThingCategory, so the order must follow that enum:
// "effects" at index 2 becomes category 2.
constexpr std::array<std::string_view, ThingLastCategory> CategoryTags{"items", "creatures", "effects", "missiles"};

ThingCategory categoryOf(const ZRMLNode& node)
{
    for(std::size_t i = 0; i < CategoryTags.size(); ++i) {
        if(node.tag() == CategoryTags[i])
            return static_cast<ThingCategory>(i);
    }
    throw ZRMLException(node, "not a valid thing category");
}

// Tags other than these three are passed over without an error.
void applyOverrides(ThingType& type, const ZRMLNode& thingNode)
{
    for(const auto& attr : thingNode.children()) {
        if(attr->tag() == "opacity")
            type.setOpacity(attr->value<float>());
        else if(attr->tag() == "image")
            type.setCustomImage(attr->value<std::string>());
        else if(attr->tag() == "full-ground")
            type.setFullGround(attr->value<bool>());
    }
}

} // namespace

// Overrides go straight into the shared types as they are read. If a later node fails, the rest of
// the file is skipped but those already applied stay.
bool ThingTypeManager::loadZrml(const std::string& file)
{
    const std::string fileName = ResourceManager::guessFilePath(file, "zrml");
    try {
        const ZRMLDocumentPtr document = ZRMLDocument::parse(fileName);
        for(const auto& categoryNode : document->children()) {
            const ThingCategory category = categoryOf(*categoryNode);
            for(const auto& thingNode : categoryNode->children()) {
                const auto id = stdext::unsafe_cast<uint16_t>(thingNode->tag());
                const ThingTypePtr& type = getThingType(id, category);
                // The null type stands for every unknown id; it must never take an override.
                if(!type || type->isNull())
                    throw ZRMLException(*thingNode, "thing not found");
                applyOverrides(*type, *thingNode);
            }
        }
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to read dat zrml '{}': {}", fileName, e.what());
        return false;
    }
    return true;
}
