#pragma once

#include <cstdlib>
#include <string>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/resources/resourcemanager.h"
#include "graphics/text/fontmanager.h"
#include "graphics/text/ttfloader.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "lua/luainterface.h"

// g_dispatcher and a Lua state with the widget classes, made once per process: widgets post
// their deferred work to the one and raise their events into the other.
inline void ensureLua()
{
    static const bool ready = [] {
        g_dispatcher.init();
        g_lua.init();
        registerUIWidgetLuaFunctions();
        // Closed before the process ends, after what was made since: nothing it holds is left behind.
        std::atexit([] { g_lua.terminate(); });
        return true;
    }();
    (void)ready;
}

// DejaVu Sans from Debian's fonts-dejavu-core at 12 pixels, for the benchmark's lifetime.
struct BenchFont
{
    BenchFont()
    {
        ensureLua();
        g_resources.init(nullptr);
        g_resources.addSearchPath("/usr/share/fonts/truetype/dejavu");
        TTFLoader::init();
        fontName = g_fonts.getTTFFont("/DejaVuSans.ttf", 12, 0, Color::black);
    }
    ~BenchFont()
    {
        g_fonts.terminate();
        g_resources.terminate();
    }
    BenchFont(const BenchFont&) = delete;
    BenchFont& operator=(const BenchFont&) = delete;

    std::string fontName;
};
