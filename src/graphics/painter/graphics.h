#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "graphics/geometry.h"

class Painter;

// The graphics device: OpenGL entry points, what the driver reports, the viewport size and
// the painter. Main thread only.
class Graphics
{
public:
    Graphics();
    ~Graphics();

    // Needs a current OpenGL context.
    void init();
    void terminate();
    // Any thread: the processing thread handles window resizes while the main thread replays.
    void resize(const Size& size)
    {
        m_viewportSize.store(uint64_t(uint32_t(size.width())) | uint64_t(uint32_t(size.height())) << 32,
                             std::memory_order_relaxed);
    }

    // Runs OpenGL clean-up on the main thread, through the graphics dispatcher; dropped once
    // the device is terminated, when there is no context left to clean.
    void releaseLater(std::function<void()> release) const;

    bool isInitialized() const { return m_initialized; }
    const std::string& getVendor() const { return m_vendor; }
    const std::string& getRenderer() const { return m_renderer; }
    const std::string& getVersion() const { return m_version; }
    int getMaxTextureSize() const { return m_maxTextureSize; }
    // Lowers the largest texture size accepted (tests, and cards that misreport it).
    void setMaxTextureSize(int size) { m_maxTextureSize = size; }
    Size getViewportSize() const
    {
        const uint64_t packed = m_viewportSize.load(std::memory_order_relaxed);
        return Size(int32_t(uint32_t(packed)), int32_t(uint32_t(packed >> 32)));
    }
    Painter* getPainter() const { return m_painter.get(); }

private:
    bool m_initialized{false};
    std::string m_vendor;
    std::string m_renderer;
    std::string m_version;
    int m_maxTextureSize{-1};
    std::atomic<uint64_t> m_viewportSize{0xffffffffffffffffull}; // width and height, -1 x -1 until set
    std::unique_ptr<Painter> m_painter;
};

extern Graphics g_graphics;
