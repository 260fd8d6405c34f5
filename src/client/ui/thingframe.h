#pragma once

#include <algorithm>

#include "client/game/gameconfig.h"
#include "client/things/thing.h"
#include "graphics/drawpool/drawpoolmanager.h"

// Draws a thing through a square frame buffer as large as its exact size (at least one sprite),
// released scaled into dest, so that oversized things fit a widget. draw gets the point to draw
// the thing at inside the buffer.
template<typename DrawAt>
void drawThingScaled(const Thing& thing, int exactSize, const Rect& dest, uint8_t flip, DrawAt&& draw)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!pool)
        return;
    const int spriteSize = g_gameConfig.getSpriteSize();
    const int size = std::max(exactSize, spriteSize);
    pool->bindFrameBuffer(Size(size, size), Color::white);
    draw(thing.getDisplacement() + Point(size - spriteSize, size - spriteSize));
    pool->releaseFrameBuffer(dest, flip);
}
