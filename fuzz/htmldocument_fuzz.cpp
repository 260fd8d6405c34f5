// Arbitrary text loaded as a module's HTML document: parsed, styled by its own sheets, built into
// widgets, laid out by the deferred passes, given the same text again as a fragment, destroyed.
// Whatever a document holds must end in a built tree, never a crash or hang.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "lua/luainterface.h"
#include "ui/html/htmlmanager.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"
#include "leakcheckpause.h"

namespace {

std::filesystem::path s_dir;

// At exit, so that a leak check sees only what the inputs left behind.
void tearDown()
{
    g_html.terminate();
    g_ui.terminate();
    g_dispatcher.poll();
    g_lua.terminate();
    g_dispatcher.shutdown();
    g_resources.terminate();
    std::error_code ignored;
    std::filesystem::remove_all(s_dir, ignored);
}

std::filesystem::path setUp()
{
    g_logger.setLevel(Fw::LogFatal);
    std::string pattern = (std::filesystem::temp_directory_path() / "korvo-htmlfuzz-XXXXXX").string();
    if(!mkdtemp(pattern.data()))
        std::abort();
    const std::filesystem::path dir = s_dir = pattern;
    std::filesystem::create_directories(dir / "modules" / "f");
    // What the state and the UI keep from here on lives until the exit: the leak check of the
    // first input would take it for that input's leak and end the run there.
    withLeakCheckPaused([&] {
        g_resources.init(nullptr);
        g_resources.addSearchPath(dir.string());
        g_dispatcher.init();
        g_lua.init();
        registerUIWidgetLuaFunctions();
        g_ui.init();
        const ZRMLNodePtr style = ZRMLNode::create("UIHTML < UIWidget");
        g_ui.importStyleFromZRML(style);
    });
    std::atexit(tearDown);
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path dir = setUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(dir / "modules" / "f" / "doc.html", std::ios::binary | std::ios::trunc) << text;

    const auto parent = std::make_shared<UIWidget>();
    parent->setRect(Rect(0, 0, 400, 300));
    // A linked sheet that is missing or a tag naming a widget class that scripts never defined
    // fails the call, as a script error would; the document stays as far as it was built.
    uint32_t id = 0;
    try {
        id = g_html.load("f", "doc.html", parent);
        for(int i = 0; i < 3; ++i)
            g_dispatcher.poll();
        if(const UIWidgetPtr root = g_html.getRootWidget(id))
            root->append(text);
    } catch(const std::exception&) {
    }
    g_dispatcher.poll();
    g_html.destroy(id);
    // Documents a failed load left stored go too.
    g_html.terminate();
    parent->destroy();
    g_dispatcher.poll();
    // The widgets' script objects go now, not at some later input.
    g_lua.collectGarbage();
    return 0;
}
