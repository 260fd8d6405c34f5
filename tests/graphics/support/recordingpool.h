#pragma once

// A draw pool recorded without OpenGL: made for its type, selected on this thread, and
// published and taken like a real frame, so tests read what the main thread would replay.

#include <functional>
#include <memory>
#include <vector>

#include "foundation/dispatch/clock.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/drawpool/drawpool.h"
#include "graphics/drawpool/drawpoolmanager.h"

namespace drawtest {

class RecordingPools
{
public:
    RecordingPools() { g_drawPool.initPools(); }
    ~RecordingPools()
    {
        g_drawPool.select(DrawPoolType::LAST);
        g_drawPool.terminate();
    }

    // Records one frame of the pool and, when it was published, takes it for replay.
    static bool frame(DrawPoolType type, const std::function<void()>& record)
    {
        g_drawPool.preDraw(type, record);
        return g_drawPool.get(type)->takeFrame();
    }

    // The drawn objects of the last taken frame (actions, such as the frame buffer's quad, left out).
    static std::vector<const DrawObject*> objects(DrawPoolType type)
    {
        std::vector<const DrawObject*> drawn;
        for(const DrawObject& object : g_drawPool.get(type)->getDrawingObjects())
            if(object.coords)
                drawn.push_back(&object);
        return drawn;
    }

    static std::size_t actionCount(DrawPoolType type)
    {
        std::size_t count = 0;
        for(const DrawObject& object : g_drawPool.get(type)->getDrawingObjects())
            count += object.action ? 1 : 0;
        return count;
    }

    // Moves the clock on, as the loops' clock updates do.
    static void advanceMillis(int64_t millis) { g_clock.setCachedMicros(g_clock.micros() + millis * 1000); }
};

} // namespace drawtest
