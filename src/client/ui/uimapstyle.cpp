// The map widget's own style keys.
#include "client/ui/uimap.h"

void UIMap::parseCustomStyle(const ZRMLNodePtr& styleNode)
{
    for(const ZRMLNodePtr& node : styleNode->children())
        if(node->tag() == "draw-lights")
            m_mapView->setDrawLights(node->value<bool>());
}
