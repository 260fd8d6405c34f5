#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/resources/resourcemanager.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/framebuffer.h"
#include "graphics/painter/glheaders.h"
#include "graphics/painter/painter.h"
#include "graphics/shader/shaderprogram.h"
#include "graphics/texture/texture.h"
#include "platform/platformwindow.h"

// Needs an X display (DISPLAY), such as a private `Xvfb :N`.
namespace {

// The file system the application reads its settings through, with a fresh write directory.
bool setUpFiles()
{
    static std::string writeDir = (std::filesystem::temp_directory_path() / "korvobench.XXXXXX").string();
    if(!mkdtemp(writeDir.data()))
        return false;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(writeDir, ec);
    });
    g_resources.init(nullptr);
    return g_resources.setWriteDir(writeDir);
}

bool startApplication()
{
    static const bool started = [] {
        if(!std::getenv("DISPLAY") || !setUpFiles())
            return false;
        std::vector<std::string> args{"graphics_app_bench"};
        g_app.init(args, new GraphicalApplicationContext(nullptr));
        // The program's own shutdown, before the framework's singletons go.
        std::atexit([] {
            g_app.deinit();
            g_app.terminate();
        });
        g_window.show();
        // The X server maps the window when it gets to it: on a loaded machine that can take
        // longer than any fixed number of polls, so wait by the clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while(!g_window.isVisible() && std::chrono::steady_clock::now() < deadline)
            g_app.mainPoll();
        return g_window.isVisible();
    }();
    return started;
}

// Under a sanitizer a pass alone takes longer than a 60 Hz frame: the count cannot tell pacing.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool framesTellPacing = false;
#else
constexpr bool framesTellPacing = true;
#endif

// A main-thread pass with nothing to draw and no frame limit: polls, the pools' frame and the
// buffer swap. The window must stay visible (a hidden one only sleeps), and a run of over a
// second must have counted far more than 60 frames in it.
void BM_MainLoopPassUnpaced(benchmark::State& state)
{
    if(!startApplication()) {
        state.SkipWithError("no X display or no file system");
        return;
    }
    g_app.setMaxFps(0);
    g_app.resetTargetFps();
    const auto start = std::chrono::steady_clock::now();
    for(auto _ : state)
        g_app.mainPass();
    const bool overASecond = std::chrono::steady_clock::now() - start > std::chrono::milliseconds(1200);
    g_app.setTargetFps(60);
    state.counters["fps"] = g_app.getFps();
    if(!g_window.isVisible() || (framesTellPacing && overASecond && g_app.getFps() <= 60))
        state.SkipWithError("the passes were paced or did not draw");
}
BENCHMARK(BM_MainLoopPassUnpaced)->Unit(benchmark::kMicrosecond)->MinTime(1.5)->UseRealTime();

// The textures of the pools' frame buffers that an empty pass draws over the window: those of
// the enabled pools whose frame buffer has been sized.
std::vector<GLuint> shownFrameBufferTextures()
{
    std::vector<GLuint> textures;
    for(auto type : {DrawPoolType::MAP, DrawPoolType::CREATURE_INFORMATION, DrawPoolType::LIGHT,
                     DrawPoolType::FOREGROUND_MAP, DrawPoolType::FOREGROUND}) {
        const DrawPool* pool = g_drawPool.get(type);
        if(pool && pool->isEnabled() && pool->getFrameBuffer() && pool->getFrameBuffer()->getTexture())
            textures.push_back(pool->getFrameBuffer()->getTexture()->getId());
    }
    return textures;
}

// The floor of an empty pass: the same full-window quads, one for each frame buffer the pass
// shows, drawn blended by a minimal GL program, and the buffer swap.
void BM_FrameBufferQuadsAndSwap(benchmark::State& state)
{
    if(!startApplication()) {
        state.SkipWithError("no X display or no file system");
        return;
    }
    const std::vector<GLuint> textures = shownFrameBufferTextures();
    const GLuint program = glCreateProgram();
    auto attach = [program](GLenum type, const char* source) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    };
    attach(GL_VERTEX_SHADER, R"(
        attribute vec2 a_Vertex; varying vec2 v_TexCoord;
        void main() { v_TexCoord = a_Vertex * 0.5 + 0.5; gl_Position = vec4(a_Vertex, 0.0, 1.0); })");
    attach(GL_FRAGMENT_SHADER, R"(
        uniform sampler2D u_Tex0; varying vec2 v_TexCoord;
        void main() { gl_FragColor = texture2D(u_Tex0, v_TexCoord); })");
    glBindAttribLocation(program, 0, "a_Vertex");
    glLinkProgram(program);
    const GLfloat window[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const Size size = g_window.getSize();
    // The painter's program and texture are remembered by their owners: let go of them here.
    ShaderProgram::release();
    glDisableVertexAttribArray(1);
    int64_t quads = 0;
    for(auto _ : state) {
        glViewport(0, 0, size.width(), size.height());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(0);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
        glUseProgram(program);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, window);
        for(const GLuint texture : textures) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            ++quads;
        }
        g_window.swapBuffers();
    }
    const bool failed = glGetError() != GL_NO_ERROR;
    glUseProgram(0);
    glDeleteProgram(program);
    glEnableVertexAttribArray(1);
    g_painter->setTexture(uint32_t(0), 0); // binds its next texture again
    state.counters["quads"] = double(textures.size());
    if(!g_window.isVisible() || textures.empty() || quads != int64_t(state.iterations() * textures.size()) || failed)
        state.SkipWithError("the window is gone or the quads were not drawn");
}
BENCHMARK(BM_FrameBufferQuadsAndSwap)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The processing pass's work without its pacing sleep; afterwards a poll must still run a
// queued event.
void BM_ProcessingPoll(benchmark::State& state)
{
    if(!startApplication()) {
        state.SkipWithError("no X display or no file system");
        return;
    }
    for(auto _ : state)
        g_app.poll();
    bool ran = false;
    g_dispatcher.addEvent([&ran] { ran = true; });
    g_app.poll();
    if(!ran)
        state.SkipWithError("the poll ran no events");
}
BENCHMARK(BM_ProcessingPoll)->Unit(benchmark::kMicrosecond);

// Frame intervals of the main loop paced to 60 fps, over three seconds.
void BM_PacingJitterAt60(benchmark::State& state)
{
    if(!startApplication()) {
        state.SkipWithError("no X display or no file system");
        return;
    }
    g_app.setMaxFps(0);
    g_app.setTargetFps(60);
    std::vector<double> intervals;
    auto last = std::chrono::steady_clock::now();
    for(auto _ : state) {
        g_app.mainPass();
        const auto now = std::chrono::steady_clock::now();
        intervals.push_back(std::chrono::duration<double, std::micro>(now - last).count());
        last = now;
    }
    intervals.erase(intervals.begin()); // the first interval includes the warm-up
    std::sort(intervals.begin(), intervals.end());
    auto percentile = [&](double p) { return intervals[static_cast<std::size_t>(p * (intervals.size() - 1))]; };
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["max_us"] = intervals.back();
    // The floor is the ideal interval of 16,667 µs.
    if(std::abs(percentile(0.50) - 16667.0) > 2000.0)
        state.SkipWithError("the passes were not paced to 60 fps");
}
BENCHMARK(BM_PacingJitterAt60)->Iterations(180)->Unit(benchmark::kMillisecond);

} // namespace
