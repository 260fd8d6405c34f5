#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/app/application.h"
#include "foundation/dispatch/timer.h"
#include "graphics/drawpool/drawpooltype.h"
#include "graphics/app/framecounter.h"
#include "graphics/geometry.h"

// What the client draws and how; the loops call it to record each pool.
class ApplicationDrawEvents
{
public:
    virtual ~ApplicationDrawEvents() = default;

    virtual void preLoad() = 0;
    // MAP runs on the processing thread while LIGHT and FOREGROUND_MAP run on pool workers.
    virtual void draw(DrawPoolType type) = 0;
    virtual bool canDraw(DrawPoolType type) const = 0;
    virtual bool isLoadingAsyncTexture() = 0;
    virtual bool isUsingProtobuf() = 0;
    virtual void onLoadingAsyncTextureChanged(bool loadingAsync) = 0;
    virtual void doMapScreenshot(std::string fileName) = 0;
};

class GraphicalApplicationContext : public ApplicationContext
{
public:
    explicit GraphicalApplicationContext(std::shared_ptr<ApplicationDrawEvents> drawEvents)
        : m_drawEvents(std::move(drawEvents))
    {
    }

    const std::shared_ptr<ApplicationDrawEvents>& getDrawEvents() const { return m_drawEvents; }

private:
    std::shared_ptr<ApplicationDrawEvents> m_drawEvents;
    Timer m_textureSweepTimer;
    Timer m_luaCollectTimer;
};

// The application with a window: the main thread presents frames, one pool worker (the
// processing thread) runs the game and scripts.
class GraphicalApplication : public Application
{
public:
    static constexpr uint16_t LimitedProcessingFps = 500;
    static constexpr int HiddenSleepMillis = 10;

    GraphicalApplication();
    ~GraphicalApplication() override;

    void init(std::vector<std::string>& args, ApplicationContext* context) override;
    void deinit() override;
    void terminate() override;
    void run() override;
    void poll() override;
    void mainPoll();
    // One pass of each loop, as run() and the processing task repeat them.
    void mainPass();
    void recordPass();
    bool close() override;

    void resize(const Size& size);
    void doScreenshot(std::string fileName);
    void doMapScreenshot(std::string fileName);

    void setHUDScale(float scale);
    float getHUDScale() const;
    bool isScaled() const;

    void setLoadingAsyncTexture(bool loadingAsync);
    bool isLoadingAsyncTexture() const;
    bool isOnInputEvent() const { return m_onInputEvent; }

    void optimize(bool optimize) { m_optimize = optimize; }
    void forceEffectOptimization(bool force) { m_forceEffectOptimization = force; }
    void setDrawEffectOnTop(bool onTop) { m_drawEffectOnTop = onTop; }
    void setDrawTexts(bool drawTexts) { m_drawTexts = drawTexts; }
    bool isDrawingTexts() const { return m_drawTexts; }
    void setCreatureInformationScale(float scale) { m_creatureInformationScale = scale; }
    void setAnimatedTextScale(float scale) { m_animatedTextScale = scale; }
    void setStaticTextScale(float scale) { m_staticTextScale = scale; }
    float getCreatureInformationScale() const { return m_creatureInformationScale; }
    float getAnimatedTextScale() const { return m_animatedTextScale; }
    float getStaticTextScale() const { return m_staticTextScale; }

    uint16_t getFps() const { return m_graphicFrameCounter.getFps(); }
    uint16_t getGraphicsFps() const { return getFps(); }
    uint16_t getProcessingFps() const { return m_processingFrameCounter.getFps(); }
    void setMaxFps(uint16_t fps) { m_graphicFrameCounter.setMaxFps(fps); }
    uint16_t getMaxFps() const { return m_graphicFrameCounter.getMaxFps(); }
    void setTargetFps(uint16_t fps);
    uint16_t getTargetFps() const { return m_graphicFrameCounter.getTargetFps(); }
    void resetTargetFps() { m_graphicFrameCounter.setTargetFps(0); }
    uint16_t getProcessingTargetFps() const { return m_processingFrameCounter.getTargetFps(); }
    bool isEncrypted() const { return false; }

    // The drawing shortcuts allowed while frames run late.
    bool mustOptimize() const
    {
        const uint16_t fps = m_graphicFrameCounter.getFps();
        return m_optimize && m_graphicFrameCounter.getMaxFps() >= fps && fps < 58;
    }
    bool canOptimize() const { return mustOptimize() || m_forceEffectOptimization; }
    bool isDrawingEffectsOnTop() const { return m_drawEffectOnTop || mustOptimize(); }

    // The processing loop runs fast whenever the main loop is limited, else unpaced.
    static uint16_t processingTargetFor(bool verticalSync, uint16_t graphicsMaxFps, uint16_t graphicsTargetFps);

private:
    void recordLoop();
    // The drawing half of a processing pass: which pools are recorded, and where.
    void recordFrame();
    void drawForegroundUI();
    void drawPoolTask(DrawPoolType type);
    void onSecondEnded();
    // Rare sweeps of what nobody used for a long while.
    void periodicCleanup();
    // Window callbacks are handled at once until the loops run, then on the processing thread.
    void handleWindowEvent(std::function<void()> work);

    std::atomic<bool> m_onInputEvent{false};
    std::atomic<bool> m_optimize{true};
    std::atomic<bool> m_forceEffectOptimization{true};
    std::atomic<bool> m_drawEffectOnTop{false};
    std::atomic<bool> m_drawTexts{true};
    std::atomic<bool> m_loadingAsyncTexture{false};
    std::atomic<float> m_creatureInformationScale{1.0f};
    std::atomic<float> m_animatedTextScale{1.0f};
    std::atomic<float> m_staticTextScale{1.0f};
    FrameCounter m_processingFrameCounter;
    FrameCounter m_graphicFrameCounter;
    std::shared_ptr<ApplicationDrawEvents> m_drawEvents;
    Timer m_textureSweepTimer;
    Timer m_luaCollectTimer;
};

extern GraphicalApplication g_app;
