// Every framework singleton, built in this order before main and destroyed in reverse after it.
// A new one goes in its place in the order, not in its own unit: HTML and HTTP after the
// window, UI and sounds after the draw pool, before the proxy manager.
// g_platform needs no construction step (constinit in its own unit).

#include "foundation/dispatch/clock.h"
#include "foundation/zrml/configmanager.h"
#include "foundation/crypt/crypt.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "foundation/modules/modulemanager.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/app/singletonorder.h"
#include "foundation/stats/stats.h"
#include "foundation/dispatch/threadnumber.h"
#include "foundation/dispatch/threadpool.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/text/fontmanager.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/painter/graphics.h"
#include "graphics/app/mouse.h"
#include "graphics/particles/particlemanager.h"
#include "graphics/shader/shadermanager.h"
#include "graphics/texture/texturemanager.h"
#include "lua/luainterface.h"
#include "net/proxymanager.h"
#include "platform/x11window.h"
#include "sound/soundmanager.h"
#include "ui/uimanager.h"

// Its state is all empty until init, but its table of class metatables must be built; it
// comes first so that whatever logs or unbinds at exit still finds it.
KORVO_FRAMEWORK_SINGLETON LuaInterface g_lua;

// The clock's origin is taken here, and the timers of the application and the window
// start on it.
KORVO_FRAMEWORK_SINGLETON Clock g_clock;

// Before everything that may log, and so gone only after all of it.
KORVO_FRAMEWORK_SINGLETON Logger g_logger;
KORVO_FRAMEWORK_SINGLETON ModuleManager g_modules;
KORVO_FRAMEWORK_SINGLETON ResourceManager g_resources;
KORVO_FRAMEWORK_SINGLETON GraphicalApplication g_app;
KORVO_FRAMEWORK_SINGLETON Mouse g_mouse;

KORVO_FRAMEWORK_SINGLETON X11Window g_x11Window;
PlatformWindow& g_window = g_x11Window;

KORVO_FRAMEWORK_SINGLETON Crypt g_crypt;
KORVO_FRAMEWORK_SINGLETON Stats g_stats;

// Its workers start here and wait for tasks while the rest is built on this thread.
KORVO_FRAMEWORK_SINGLETON std::unique_ptr<ThreadPool> g_threadPool =
    std::make_unique<ThreadPool>(ThreadPool::defaultThreadCount());
KORVO_FRAMEWORK_SINGLETON ConfigManager g_configs;
KORVO_FRAMEWORK_SINGLETON EventDispatcher g_dispatcher(EventDispatcher::MainThreadAdd::Queue,
                                                       EventDispatcher::LoopPollStats);
KORVO_FRAMEWORK_SINGLETON EventDispatcher g_graphicsDispatcher(EventDispatcher::MainThreadAdd::RunAtOnce);
// The starting thread is numbered here, before any task reaches the pool, so it gets 0.
// (A priority needs an object of class type; the number itself is copied out below.)
namespace {
struct MainThreadNumbering
{
    MainThreadNumbering() { currentThreadNumber(); }
};
KORVO_FRAMEWORK_SINGLETON const MainThreadNumbering mainThreadNumbering;
} // namespace
KORVO_FRAMEWORK_SINGLETON EventDispatcher g_mapDispatcher;

KORVO_FRAMEWORK_SINGLETON FontManager g_fonts;
KORVO_FRAMEWORK_SINGLETON ParticleManager g_particles;

KORVO_FRAMEWORK_SINGLETON ShaderManager g_shaders;
KORVO_FRAMEWORK_SINGLETON TextureManager g_textures;
KORVO_FRAMEWORK_SINGLETON Graphics g_graphics;
KORVO_FRAMEWORK_SINGLETON DrawPoolManager g_drawPool;
// Gone just before the draw pool manager: the pools go while it is whole (each leaves its place
// first), and the textures they drop, which call back into it, find the others or none.
namespace {
struct DrawPoolTeardown
{
    ~DrawPoolTeardown() { g_drawPool.terminate(); }
};
KORVO_FRAMEWORK_SINGLETON const DrawPoolTeardown drawPoolTeardown;
} // namespace
KORVO_FRAMEWORK_SINGLETON SoundManager g_sounds;

// The widget tree; its widgets hold textures and report to g_stats and g_lua, which outlive it.
KORVO_FRAMEWORK_SINGLETON UIManager g_ui;

KORVO_FRAMEWORK_SINGLETON ProxyManager g_proxy;

const uint16_t g_mainThreadId = currentThreadNumber();
