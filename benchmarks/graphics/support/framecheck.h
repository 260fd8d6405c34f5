#pragma once

// What the drawing benchmarks check after their runs: a frame drawn onto a cleared target covers
// (almost) every pixel under its quads. A draw that silently does little leaves them black.

#include <vector>

#include "graphics/geometry.h"
#include "graphics/painter/glheaders.h"

namespace benchframe {

// The pixels of the union of the rectangles, all inside a width x height target.
inline int unionArea(int width, int height, const std::vector<Rect>& rects)
{
    std::vector<char> covered(std::size_t(width) * height, 0);
    for(const Rect& r : rects)
        for(int y = r.top(); y <= r.bottom(); ++y)
            for(int x = r.left(); x <= r.right(); ++x)
                covered[std::size_t(y) * width + x] = 1;
    int area = 0;
    for(char c : covered)
        area += c;
    return area;
}

// Clears the bound target to black, runs the draw, and returns the non-black pixels read back.
template<typename Draw>
int drawnPixels(int width, int height, Draw&& draw)
{
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    glFinish();
    std::vector<uint8_t> pixels(std::size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int drawn = 0;
    for(std::size_t i = 0; i < pixels.size(); i += 4)
        drawn += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0 ? 1 : 0;
    return drawn;
}

// Whether a frame drew at least 90% and at most all of the quads' area (a few texels blend to black).
template<typename Draw>
bool drawsQuads(int width, int height, const std::vector<Rect>& quads, Draw&& draw)
{
    const int area = unionArea(width, height, quads);
    const int drawn = drawnPixels(width, height, draw);
    return drawn >= area * 9 / 10 && drawn <= area;
}

} // namespace benchframe
