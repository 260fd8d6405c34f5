#include "client/things/texture/frametextures.h"

const TextureData* FrameTextures::fetch(ThingType& type, int phase, TextureDataPtr& owned)
{
    owned = type.getTexture(phase);
    if(!owned->texture)
        return owned.get(); // asked again by the next draw, until it is built
    std::shared_ptr<const LuaObject> hold = type.weak_from_this().lock();
    if(!hold)
        return owned.get();
    // a type that had the entry is fetched again at its next draw
    Entry& entry = m_entries[indexOf(&type, phase)];
    entry.type = &type;
    entry.phase = phase;
    entry.data = std::move(owned);
    entry.typeHold = std::move(hold);
    return entry.data.get();
}
