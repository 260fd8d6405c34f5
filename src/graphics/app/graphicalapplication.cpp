/*
 * Runs the program on two threads: the main thread polls the window, draws and swaps buffers,
 * while a pool thread runs Lua, handles events and records frames. Work crosses between them
 * through dispatchers: window events and the fps report go to g_dispatcher, and OpenGL work goes
 * to g_graphicsDispatcher, which the main thread polls. Both loops watch m_stopping, and run
 * returns only after the recording loop has ended. Outside run, window events are handled directly
 * on the thread that receives them.
 */
#include "graphics/app/graphicalapplication.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "foundation/stats/stats.h"
#include "foundation/dispatch/threadnumber.h"
#include "foundation/dispatch/threadpool.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/glheaders.h"
#include "graphics/painter/graphics.h"
#include "graphics/painter/painter.h"
#include "graphics/image/image.h"
#include "graphics/app/mouse.h"
#include "graphics/particles/particlemanager.h"
#include "graphics/texture/texturemanager.h"
#include "lua/luainterface.h"
#include "platform/platformwindow.h"
#include "sound/soundmanager.h"
#include "ui/html/htmlmanager.h"
#include "ui/uimanager.h"

GraphicalApplication::GraphicalApplication() = default;

GraphicalApplication::~GraphicalApplication() = default;

// The processing loop is limited as soon as anything limits drawing: a graphics target of 60 gives
// LimitedProcessingFps, while no vertical sync and two zeros give 0, no limit.
uint16_t GraphicalApplication::processingTargetFor(bool verticalSync, uint16_t graphicsMaxFps, uint16_t graphicsTargetFps)
{
    return verticalSync || graphicsMaxFps != 0 || graphicsTargetFps != 0 ? LimitedProcessingFps : 0;
}

void GraphicalApplication::init(std::vector<std::string>& args, ApplicationContext* context)
{
    Application::init(args, context);
    // With another kind of context, or none, the cast gives null and m_drawEvents is left as it
    // was; the methods below test it before use.
    if(const auto* graphicalContext = dynamic_cast<GraphicalApplicationContext*>(context))
        m_drawEvents = graphicalContext->getDrawEvents();

    g_window.init();
    g_window.hide();
    g_window.setTitleBarColor(Color::black);

    // Size and event are captured by value, because the queued work may run after the callback has
    // returned.
    g_window.setResizeCallback([this](const Size& size) { handleWindowEvent([this, size] { resize(size); }); });
    g_window.setInputEventCallback([this](const InputEvent& event) {
        handleWindowEvent([this, event] {
            m_onInputEvent = true;
            g_ui.inputEvent(event);
            m_onInputEvent = false;
        });
    });
    // Closing is queued even while the loops are not running, so it does not run inside the
    // window's callback.
    g_window.setCloseCallback([this] { g_dispatcher.addEvent([this] { close(); }); });

    g_ui.init();
    g_graphics.init();
    g_drawPool.init();
    g_sounds.init();
    // Needs the window, the UI and the graphics set up above, as it reads the window's size and
    // density and the largest texture size.
    resize(g_window.getSize());

    const int64_t now = g_clock.realMicros();
    m_processingFrameCounter.setLastFrame(now);
    m_graphicFrameCounter.setLastFrame(now);
}

void GraphicalApplication::handleWindowEvent(std::function<void()> work)
{
    // While the loops run, the UI belongs to the processing thread, so the work is queued for it.
    // Before and after that there is one loop thread only, and the work is done at once.
    if(m_running)
        g_dispatcher.addEvent(std::move(work));
    else
        work();
}

void GraphicalApplication::deinit()
{
    g_window.hide();
    Application::deinit();
}

void GraphicalApplication::terminate()
{
    g_particles.terminate();
    // Documents go first; their widgets belong to the tree the UI manager tears down.
    g_html.terminate();
    g_ui.terminate();
    // Before the worker pool goes: the manager waits for the stream files still opening there.
    g_sounds.terminate();
    Application::terminate();
    // The flag reads false from here until the graphics and the window are gone, and true only
    // after that.
    m_terminated = false;

    g_mouse.clearCursors();
    g_drawPool.terminate();
    g_graphics.terminate();
    g_window.terminate();
    m_terminated = true;
}

void GraphicalApplication::periodicCleanup()
{
    static constexpr int64_t TextureSweepMillis = 1800000;
    static constexpr int64_t LuaCollectMillis = 900000;
    // Textures are swept every 30 minutes and Lua garbage is collected every 15, each on its own
    // timer, checked once per poll.
    if(m_textureSweepTimer.ticksElapsed() >= TextureSweepMillis) {
        m_textureSweepTimer.restart();
        g_textures.sweepUnused();
    }
    if(m_luaCollectTimer.ticksElapsed() >= LuaCollectMillis) {
        m_luaCollectTimer.restart();
        g_lua.collectGarbage();
    }
}

// Called on the main thread while run starts up, then by recordPass on the processing thread.
void GraphicalApplication::poll()
{
    periodicCleanup();
    Application::poll();
    g_sounds.poll();
    g_particles.poll();

    // While the window is visible the map's recording polls this dispatcher itself.
    if(!g_window.isVisible())
        g_mapDispatcher.poll();
}

void GraphicalApplication::mainPoll()
{
    AutoStat stat(1, "MainPoll");
    {
        AutoStat step(1, "ClockUpdate");
        // The clock goes first, so that the steps after it work with this pass's time.
        g_clock.update();
    }
    {
        AutoStat step(1, "DispatcherPoll");
        g_graphicsDispatcher.poll();
    }
    {
        AutoStat step(1, "WindowPoll");
        g_window.poll();
    }
    {
        AutoStat step(1, "TexturePoll");
        g_textures.poll();
    }
}

void GraphicalApplication::run()
{
    mainPoll();
    poll();
    g_window.show();
    mainPoll();
    poll();
    // No Lua thread is registered yet, so this runs here on the main thread.
    g_lua.callGlobalField<void>("g_app", "onRun");

    std::future<void> processing = g_threadPool->submit([this] { recordLoop(); });
    // Set before the first mainPass, so that window events polled there are queued for the
    // processing thread instead of run here.
    m_running = true;
    while(!m_stopping)
        mainPass();
    // The recording loop uses this object, so nothing may be torn down before it has returned. It
    // catches its own exceptions, so waiting is enough.
    processing.wait();

    // From here window events are handled directly again, as no loop is left to take them from the
    // queue.
    m_running = false;
    m_stopping = false;
    // The main thread may call Lua again while the application goes down.
    g_luaThreadNumber = -1;
}

void GraphicalApplication::mainPass()
{
    mainPoll();
    if(!g_window.isVisible()) {
        // Nothing is drawn or counted while the window is hidden; the sleep keeps the loop from
        // spinning.
        stdext::millisleep(HiddenSleepMillis);
        return;
    }
    {
        AutoStat stat(2, "DrawPool");
        // Each pass starts from a black window: where the pools draw nothing, nothing of an
        // earlier frame stays (a hidden or moved widget would otherwise leave its old pixels).
        if(g_painter) {
            g_painter->resetState();
            g_painter->clear(Color::black);
        }
        g_drawPool.draw();
    }
    {
        AutoStat stat(2, "SwapBuffers");
        g_window.swapBuffers();
    }
    // The frame is counted after the swap, so the time the swap takes is part of the frame and
    // shortens the sleep.
    if(m_graphicFrameCounter.update())
        onSecondEnded();
}

void GraphicalApplication::onSecondEnded()
{
    // Looked up anew each time a second ends, so a change of vertical sync or of the fps limits
    // reaches the processing loop without a call of its own.
    const uint16_t target = processingTargetFor(g_window.isVerticalSync(), m_graphicFrameCounter.getMaxFps(),
                                                m_graphicFrameCounter.getTargetFps());
    if(m_processingFrameCounter.getTargetFps() != target)
        m_processingFrameCounter.setTargetFps(target);

    const int fps = m_graphicFrameCounter.getFps();
    // Queued because Lua runs on the processing thread, and this is the main thread.
    g_dispatcher.addEvent([fps] { g_lua.callGlobalField<void>("g_app", "onFps", fps); });
}

void GraphicalApplication::recordLoop()
{
    // Names this thread as the Lua thread for as long as the loop runs; run resets it to -1
    // afterwards.
    g_luaThreadNumber = currentThreadNumber();
    // Nothing else would end the program once this thread is gone: no thread would be left to
    // handle a close. So a failure here stops the application.
    try {
        while(!m_stopping)
            recordPass();
    } catch(const std::exception& e) {
        g_logger.errorFormatted("The processing loop failed: {}", e.what());
        m_stopping = true;
    } catch(...) {
        g_logger.error("The processing loop failed with an unknown exception");
        m_stopping = true;
    }
}

void GraphicalApplication::recordPass()
{
    // Polled even when the window is hidden, so that queued events, a close among them, are still
    // handled.
    poll();
    if(!g_window.isVisible()) {
        stdext::millisleep(HiddenSleepMillis);
        return;
    }
    recordFrame();
    m_processingFrameCounter.update();
}

bool GraphicalApplication::close()
{
    m_onInputEvent = true;
    const bool result = Application::close();
    m_onInputEvent = false;
    return result;
}

void GraphicalApplication::resize(const Size& size)
{
    g_graphics.resize(size);
    const float density = g_window.getDisplayDensity();
    // A quotient past what a texture can hold would be no size the UI or its frame buffer can take.
    const int limit = std::max(g_graphics.getMaxTextureSize(), 1);
    const auto scaled = [density, limit](int length) {
        const float quotient = float(length) / density;
        // A 1920 pixel width at density 2 gives 960. A density of 0 gives no finite quotient, and
        // the unscaled length is used, held within 0 and the limit. Clamping comes before the
        // conversion, as a huge float does not fit an int.
        return std::isfinite(quotient) ? int(std::clamp(quotient, 0.0f, float(limit))) : std::min(std::max(length, 0), limit);
    };
    const Size uiSize(scaled(size.width()), scaled(size.height()));
    m_onInputEvent = true;
    g_ui.resize(uiSize);
    m_onInputEvent = false;
    // told at once: the interface may be recorded for the new size before its buffer is resized
    if(DrawPool* foreground = g_drawPool.get(DrawPoolType::FOREGROUND))
        foreground->setTargetSize(uiSize);
    // The buffer itself is resized on the main thread, which draws. The pool is looked up again
    // there, since the event runs later.
    g_graphicsDispatcher.addEvent([uiSize] {
        if(DrawPool* foreground = g_drawPool.get(DrawPoolType::FOREGROUND))
            foreground->resize(uiSize);
    });
}

void GraphicalApplication::setHUDScale(float scale)
{
    if(std::isfinite(scale) && scale > 0)
        g_window.setDisplayDensity(scale);
    else
        g_logger.errorFormatted("Invalid HUD scale {}: it must be a number above 0", scale);
    // The window keeps its pixels; only the UI size derived from them changes. After a refused
    // scale this repeats the resize with the old density.
    resize(g_graphics.getViewportSize());
}

float GraphicalApplication::getHUDScale() const
{
    return g_window.getDisplayDensity();
}

bool GraphicalApplication::isScaled() const
{
    return g_window.getDisplayDensity() != 1.0f;
}

void GraphicalApplication::setTargetFps(uint16_t fps)
{
    if(m_graphicFrameCounter.getTargetFps() != fps)
        m_graphicFrameCounter.setTargetFps(fps);
}

void GraphicalApplication::setLoadingAsyncTexture(bool loadingAsync)
{
    // Protobuf use forces loading on: passing false then still stores true, and the draw events
    // are told the stored value.
    const bool stored = (m_drawEvents && m_drawEvents->isUsingProtobuf()) || loadingAsync;
    m_loadingAsyncTexture = stored;
    if(m_drawEvents)
        m_drawEvents->onLoadingAsyncTextureChanged(stored);
}

bool GraphicalApplication::isLoadingAsyncTexture() const
{
    // Either side can turn this on, so it may be true after false was stored here.
    return m_loadingAsyncTexture || (m_drawEvents && m_drawEvents->isLoadingAsyncTexture());
}

void GraphicalApplication::doMapScreenshot(std::string fileName)
{
    if(m_drawEvents)
        m_drawEvents->doMapScreenshot(std::move(fileName));
}

void GraphicalApplication::doScreenshot(std::string fileName)
{
    if(fileName.empty())
        fileName = "screenshot.png";
    // Pixels must be read on the thread that draws, so the request waits for the next poll of the
    // graphics dispatcher. An empty viewport or a missing thread pool ends it without a file.
    g_graphicsDispatcher.addEvent([fileName] {
        const Size size = g_graphics.getViewportSize();
        if(size.width() <= 0 || size.height() <= 0 || !g_threadPool)
            return;
        // Four bytes per pixel: 1920 x 1080 takes 8294400. The width is widened first, so the
        // product is not computed in int.
        auto pixels = std::make_shared<std::vector<uint8_t>>(std::size_t(size.width()) * size.height() * 4, 0);
        // Rows must follow each other without padding to match the buffer; an alignment of 8 would
        // pad the rows of an odd width and write past its end.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
        // Encoding and writing run on a worker so that drawing goes on; the shared pointer keeps
        // the pixels alive until then.
        g_threadPool->detach([size, pixels, fileName] {
            try {
                Image image(size, 4, pixels->data());
                // OpenGL reads rows bottom up; the file starts at the top.
                image.flipVertically();
                // The alpha left in the frame buffer would otherwise make parts of the picture
                // transparent.
                image.setAlpha(255);
                image.savePNG(fileName);
            } catch(const std::exception& e) {
                // Caught inside the task, because nobody waits for a detached one to learn that it
                // failed.
                g_logger.errorFormatted("Can't do screenshot: {}", e.what());
            }
        });
    });
}
