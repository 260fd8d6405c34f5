#pragma once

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
    void resize(const Size& size) { m_viewportSize = size; }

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
    const Size& getViewportSize() const { return m_viewportSize; }
    Painter* getPainter() const { return m_painter.get(); }

private:
    bool m_initialized{false};
    std::string m_vendor;
    std::string m_renderer;
    std::string m_version;
    int m_maxTextureSize{-1};
    Size m_viewportSize;
    std::unique_ptr<Painter> m_painter;
};

extern Graphics g_graphics;
