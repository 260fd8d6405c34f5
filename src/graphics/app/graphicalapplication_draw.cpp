#include <future>
#include <vector>

#include "foundation/stats/stats.h"
#include "foundation/dispatch/threadpool.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/app/graphicalapplication.h"

namespace {

bool holdsUnreplayedFrame(DrawPoolType type)
{
    const DrawPool* pool = g_drawPool.get(type);
    return pool && pool->isEnabled() && pool->hasFrame();
}

} // namespace

void GraphicalApplication::recordFrame()
{
    if(!m_drawEvents)
        return;
    // The client's map pass is drawable exactly while its game session is online.
    const bool online = m_drawEvents->canDraw(DrawPoolType::MAP);
    if(online) {
        AutoStat stat(2, "DrawPreload");
        m_drawEvents->preLoad();
    }
    const bool foregroundReady =
        !holdsUnreplayedFrame(DrawPoolType::FOREGROUND) && m_drawEvents->canDraw(DrawPoolType::FOREGROUND);
    if(!online) {
        if(foregroundReady)
            drawForegroundUI();
        return;
    }
    // A pool the main thread has not replayed yet is never recorded over: skip the whole pass.
    for(auto type : {DrawPoolType::MAP, DrawPoolType::LIGHT, DrawPoolType::FOREGROUND_MAP,
                     DrawPoolType::CREATURE_INFORMATION, DrawPoolType::FOREGROUND})
        if(holdsUnreplayedFrame(type))
            return;

    std::vector<std::future<void>> tasks;
    if(foregroundReady)
        tasks.push_back(g_threadPool->submit([this] { drawForegroundUI(); }));
    for(auto type : {DrawPoolType::LIGHT, DrawPoolType::FOREGROUND_MAP})
        if(m_drawEvents->canDraw(type))
            tasks.push_back(g_threadPool->submit([this, type] { drawPoolTask(type); }));
    {
        AutoStat stat(2, "DrawMap");
        m_drawEvents->draw(DrawPoolType::MAP);
    }
    // a failed task keeps its exception in its future; the pass goes on
    for(auto& task : tasks)
        task.wait();
}

void GraphicalApplication::drawForegroundUI()
{
    AutoStat stat(2, "DrawForegroundUI");
    // the client's foreground pass renders the widget tree
    m_drawEvents->draw(DrawPoolType::FOREGROUND);
}

void GraphicalApplication::drawPoolTask(DrawPoolType type)
{
    AutoStat stat(2, type == DrawPoolType::LIGHT ? "DrawLight" : "DrawForegroundMap");
    m_drawEvents->draw(type);
}
