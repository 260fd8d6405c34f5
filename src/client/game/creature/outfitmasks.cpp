#include "client/game/creature/outfitmasks.h"

#include "client/things/thingtype.h"
#include "graphics/drawpool/drawpoolmanager.h"

namespace {

// The composed frames hold the masks beside layer 0: red (body) 1, green (legs) 2, blue (feet) 3,
// yellow (head) 4.
struct MaskSlot
{
    int layer;
    int colorIndex;
};
constexpr std::array<MaskSlot, 4> MaskOrder{{{4, 0}, {1, 1}, {2, 2}, {3, 3}}};

} // namespace

void drawOutfitMasks(ThingType& type, const Point& dest, int xPattern, int yPattern, int zPattern, int phase,
                     const OutfitMaskColors& colors)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!pool || type.getLayers() <= 1)
        return;
    pool->setCompositionMode(Fw::CompositionMultiply);
    for(const MaskSlot& slot : MaskOrder)
        type.draw(dest, slot.layer, xPattern, yPattern, zPattern, phase, colors[std::size_t(slot.colorIndex)]);
    pool->setCompositionMode(Fw::CompositionNormal);
}
