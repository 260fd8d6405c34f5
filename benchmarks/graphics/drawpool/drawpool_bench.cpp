// Recording 10,000 textured quads into a draw pool beside appending them to one coordinate buffer,
// and replaying a typical frame beside the same quads drawn by a minimal GL program in one call.
// The replay part needs DISPLAY (Xvfb).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <cstdlib>

#include "../../../tests/graphics/support/offscreentarget.h"
#include "../support/framecheck.h"
#include "../support/rawquads.h"
#include <GL/glx.h>

#include "foundation/zrml/configmanager.h"
#include "graphics/drawpool/drawhash.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/graphics.h"
#include "graphics/painter/painter.h"
#include "graphics/shader/shaderprogram.h"
#include "graphics/image/image.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/texture/texture.h"
#include "platform/platformwindow.h"

namespace {

constexpr int Width = 800;
constexpr int Height = 600;
constexpr int Quads = 10000;

Rect quadAt(int i)
{
    return Rect((i * 37) % (Width - 32), (i * 53) % (Height - 32), 32, 32);
}

TexturePtr makeTexture()
{
    std::vector<uint8_t> pixels(32 * 32 * 4);
    for(std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7);
    return std::make_shared<Texture>(std::make_shared<Image>(Size(32, 32), 4, pixels.data()));
}

std::vector<Rect> allQuads()
{
    std::vector<Rect> rects;
    for(int i = 0; i < Quads; ++i)
        rects.push_back(quadAt(i));
    return rects;
}

// The vertices of all coordinate buffers of a pool's frame.
int recordedVertices(DrawPoolType type)
{
    int vertices = 0;
    for(const DrawObject& object : g_drawPool.get(type)->getDrawingObjects())
        vertices += object.coords ? object.coords->getVertexCount() : 0;
    return vertices;
}

// The objects of a pool's frame that draw coordinates (a pool with a frame buffer adds its
// preparation as an action).
std::size_t drawCalls(DrawPoolType type)
{
    std::size_t calls = 0;
    for(const DrawObject& object : g_drawPool.get(type)->getDrawingObjects())
        calls += object.coords ? 1 : 0;
    return calls;
}

void recordQuads(const TexturePtr& texture, int colours)
{
    static const Color palette[] = {Color::white, Color::red, Color::green, Color::blue};
    // the colour steps through the palette without a division, which the floor's loop does not have
    for(int i = 0, c = 0; i < Quads; ++i, c = c + 1 == colours ? 0 : c + 1)
        g_drawPool.addTexturedRect(quadAt(i), texture, Rect(0, 0, 32, 32), palette[c]);
}

// Recording only, no OpenGL: one state (one object) or four alternating colours (10,000 objects),
// into the interface's pool, which folds each rectangle into the hash of its frame buffer's frame
// as the map's does.
void recordTexturedQuads(benchmark::State& state)
{
    g_drawPool.initPools();
    const TexturePtr texture = makeTexture();
    const int colours = int(state.range(0));
    std::size_t objects = 0;
    int vertices = 0;
    DrawPool& pool = *g_drawPool.get(DrawPoolType::FOREGROUND);
    for(auto _ : state) {
        pool.repaint();
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] { recordQuads(texture, colours); });
        pool.takeFrame();
        objects = drawCalls(DrawPoolType::FOREGROUND);
        vertices = recordedVertices(DrawPoolType::FOREGROUND);
    }
    // One state merges into one object; alternating colours give one object per quad.
    if(objects != (colours == 1 ? 1u : std::size_t(Quads)) || vertices != Quads * 6)
        state.SkipWithError("the pool did not record every quad");
    state.counters["objects"] = double(objects);
    state.counters["quads_per_s"] = benchmark::Counter(double(state.iterations()) * Quads, benchmark::Counter::kIsRate);
    g_drawPool.terminate();
}
BENCHMARK(recordTexturedQuads)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The floor of recording: the same quads appended to one coordinate buffer by hand, each quad's
// two rectangles folded into a hash of the frame, as a pool with a frame buffer needs to know
// whether its frame changed.
void recordQuadsIntoOneBuffer(benchmark::State& state)
{
    CoordsBuffer buffer;
    const Rect source(0, 0, 32, 32);
    uint64_t frameHash = 0;
    for(auto _ : state) {
        buffer.clear();
        frameHash = 0;
        for(int i = 0; i < Quads; ++i) {
            const Rect dest = quadAt(i);
            DrawHash::foldRect(frameHash, dest);
            DrawHash::foldRect(frameHash, source);
            buffer.addRect(dest, source);
        }
        benchmark::DoNotOptimize(buffer.getVertices());
        benchmark::DoNotOptimize(frameHash);
    }
    if(buffer.getVertexCount() != Quads * 6 || frameHash == 0)
        state.SkipWithError("the buffer did not take every quad");
    state.counters["quads_per_s"] = benchmark::Counter(double(state.iterations()) * Quads, benchmark::Counter::kIsRate);
}
BENCHMARK(recordQuadsIntoOneBuffer)->Unit(benchmark::kMicrosecond);

struct Scene
{
    Scene()
    {
        if(!std::getenv("DISPLAY"))
            return;
        // the program's window gives the context; another benchmark of this program may have made it
        if(!glXGetCurrentContext())
            g_window.init();
        target = std::make_unique<gltest::OffscreenTarget>(Width, Height);
        if(!g_graphics.isInitialized())
            g_graphics.init();
        g_graphics.resize(Size(Width, Height));
        // Replaying a single pool leaves the painter's resolution as it is: set it to the target's.
        g_painter->setResolution(Size(Width, Height), Painter::orthoProjection(Size(Width, Height)));
        g_configs.applyPublicConfig("config.ini", "[graphics]\nmapAtlasSize=1024\nforegroundAtlasSize=1024\n");
        g_drawPool.init();
        g_drawPool.get(DrawPoolType::FOREGROUND)->resize(Size(Width, Height));
        texture = makeTexture();
        texture->create();
    }

    bool ready() const { return target && target->isComplete(); }

    std::unique_ptr<gltest::OffscreenTarget> target;
    TexturePtr texture;
};

Scene* scene(benchmark::State& state)
{
    static Scene s;
    if(!s.ready()) {
        state.SkipWithError("no OpenGL context (set DISPLAY)");
        return nullptr;
    }
    return &s;
}

// A pool without a frame buffer replays its last frame straight onto the screen every pass.
void replayOntoTheScreen(benchmark::State& state)
{
    Scene* s = scene(state);
    if(!s)
        return;
    g_drawPool.preDraw(DrawPoolType::LIGHT, [&] { recordQuads(s->texture, 1); });
    for(auto _ : state) {
        g_drawPool.drawPool(DrawPoolType::LIGHT);
        glFinish();
    }
    if(!benchframe::drawsQuads(Width, Height, allQuads(), [] { g_drawPool.drawPool(DrawPoolType::LIGHT); }))
        state.SkipWithError("the replayed frame does not cover the quads");
    state.counters["draw_calls"] = double(drawCalls(DrawPoolType::LIGHT));
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(replayOntoTheScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The interface's path: each new frame into the pool's frame buffer, then the frame buffer onto
// the screen. Recording is left out of the time.
void replayThroughTheFrameBuffer(benchmark::State& state)
{
    Scene* s = scene(state);
    if(!s)
        return;
    DrawPool& pool = *g_drawPool.get(DrawPoolType::FOREGROUND);
    for(auto _ : state) {
        state.PauseTiming();
        pool.repaint();
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] { recordQuads(s->texture, 1); });
        state.ResumeTiming();
        g_drawPool.drawPool(DrawPoolType::FOREGROUND);
        glFinish();
    }
    if(!benchframe::drawsQuads(Width, Height, allQuads(), [&] { g_drawPool.drawPool(DrawPoolType::FOREGROUND); }))
        state.SkipWithError("the frame buffer's picture does not cover the quads");
    state.counters["draw_calls"] = double(drawCalls(DrawPoolType::FOREGROUND)) + 1;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(replayThroughTheFrameBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of both replays.
void rawQuads(benchmark::State& state)
{
    Scene* s = scene(state);
    if(!s)
        return;
    CoordsBuffer quads;
    for(int i = 0; i < Quads; ++i)
        quads.addRect(quadAt(i), Rect(0, 0, 32, 32));
    const benchframe::RawQuads raw;
    for(auto _ : state) {
        raw.draw(s->texture->getId(), quads);
        glFinish();
    }
    if(!benchframe::drawsQuads(Width, Height, allQuads(), [&] { raw.draw(s->texture->getId(), quads); }))
        state.SkipWithError("the frame does not cover the quads");
    ShaderProgram::release();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(rawQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
