// Drawing 10,000 textured quads per frame through the painter, beside a minimal raw OpenGL
// program drawing the same quads in one call: the limit of the machine's (software) GL.
// Needs DISPLAY (an X server such as Xvfb).
#include <benchmark/benchmark.h>

#include <memory>

#include <cstdlib>

#include "../../../tests/graphics/support/offscreentarget.h"
#include "../support/framecheck.h"
#include "../support/rawquads.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/painter/graphics.h"
#include "graphics/image/image.h"
#include "graphics/painter/painter.h"
#include "graphics/shader/shaderprogram.h"
#include "graphics/texture/texture.h"
#include "platform/platformwindow.h"

namespace {

constexpr int Width = 800;
constexpr int Height = 600;
constexpr int Quads = 10000;

struct Scene
{
    Scene()
    {
        if(!std::getenv("DISPLAY"))
            return;
        g_window.init();
        target = std::make_unique<gltest::OffscreenTarget>(Width, Height);
        g_graphics.init();
        g_painter->setResolution(Size(Width, Height));
        std::vector<uint8_t> pixels(32 * 32 * 4);
        for(std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 7);
        texture = std::make_shared<Texture>(std::make_shared<Image>(Size(32, 32), 4, pixels.data()));
        texture->create();
        for(int i = 0; i < Quads; ++i) {
            rects.emplace_back((i * 37) % (Width - 32), (i * 53) % (Height - 32), 32, 32);
            quads.addRect(rects.back(), Rect(0, 0, 32, 32));
        }
    }

    bool ready() const { return target && target->isComplete(); }

    std::unique_ptr<gltest::OffscreenTarget> target;
    TexturePtr texture;
    std::vector<Rect> rects;
    CoordsBuffer quads;
};



Scene& scene()
{
    static Scene s;
    return s;
}

// Fails the benchmark unless one more frame of the same drawing covers the quads.
template<typename Draw>
void checkFrame(benchmark::State& state, Draw&& draw)
{
    if(!benchframe::drawsQuads(Width, Height, scene().rects, draw))
        state.SkipWithError("the frame does not cover the quads");
}

// One frame as a replayed pool gives it: the full state applied, then one merged draw.
void painterQuads(benchmark::State& state)
{
    Scene& s = scene();
    if(!s.ready()) {
        state.SkipWithError("no OpenGL context (set DISPLAY)");
        return;
    }
    const auto frame = [&s] {
        g_painter->resetState();
        g_painter->setTexture(s.texture.get());
        g_painter->setColor(Color::white);
        g_painter->setOpacity(1.0f);
        g_painter->setCompositionMode(Fw::CompositionNormal);
        g_painter->drawCoords(s.quads, GL_TRIANGLES);
    };
    for(auto _ : state) {
        frame();
        glFinish();
    }
    checkFrame(state, frame);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(painterQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same quads as 10,000 separate painter draws: the painter's per-call cost on top of GL.
void painterQuadsOneByOne(benchmark::State& state)
{
    Scene& s = scene();
    if(!s.ready()) {
        state.SkipWithError("no OpenGL context (set DISPLAY)");
        return;
    }
    std::vector<CoordsBuffer> single(Quads);
    for(int i = 0; i < Quads; ++i)
        single[i].addRect(Rect((i * 37) % (Width - 32), (i * 53) % (Height - 32), 32, 32), Rect(0, 0, 32, 32));
    const auto frame = [&] {
        g_painter->setTexture(s.texture.get());
        for(const auto& quad : single)
            g_painter->drawCoords(quad, GL_TRIANGLES);
    };
    g_painter->resetState();
    for(auto _ : state) {
        frame();
        glFinish();
    }
    checkFrame(state, frame);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(painterQuadsOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();

void rawQuads(benchmark::State& state)
{
    Scene& s = scene();
    if(!s.ready()) {
        state.SkipWithError("no OpenGL context (set DISPLAY)");
        return;
    }
    const benchframe::RawQuads raw;
    const auto frame = [&] { raw.draw(s.texture->getId(), s.quads); };
    for(auto _ : state) {
        frame();
        glFinish();
    }
    checkFrame(state, frame);
    ShaderProgram::release();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(rawQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
