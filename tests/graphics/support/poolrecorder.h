#pragma once

// Records into the foreground pool without OpenGL and hands back what the replay would draw.

#include <functional>
#include <vector>

#include "graphics/painter/coordsbuffer.h"
#include "graphics/drawpool/drawpoolmanager.h"

class PoolRecorder
{
public:
    PoolRecorder() { g_drawPool.initPools(); }
    ~PoolRecorder() { g_drawPool.terminate(); }
    PoolRecorder(const PoolRecorder&) = delete;
    PoolRecorder& operator=(const PoolRecorder&) = delete;

    // The draw objects with geometry of one recorded frame.
    std::vector<DrawObject> record(const std::function<void()>& draw) const
    {
        DrawPool* pool = g_drawPool.get(DrawPoolType::FOREGROUND);
        pool->repaint();
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, draw);
        std::vector<DrawObject> objects;
        if(pool->takeFrame())
            for(const DrawObject& object : pool->getDrawingObjects())
                if(object.coords)
                    objects.push_back(object);
        return objects;
    }

    static int vertexCount(const std::vector<DrawObject>& objects)
    {
        int count = 0;
        for(const DrawObject& object : objects)
            count += object.coords->getVertexCount();
        return count;
    }
};
