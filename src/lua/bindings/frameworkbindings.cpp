#include "lua/bindings/frameworkbindings.h"

#include "foundation/modules/modulemanager.h"
#include "lua/bindings/appbindings.h"
#include "lua/bindings/configbindings.h"
#include "lua/bindings/corebindings.h"
#include "lua/bindings/dispatcherbindings.h"
#include "lua/bindings/fontbindings.h"
#include "lua/bindings/globalbindings.h"
#include "lua/bindings/graphicsbindings.h"
#include "lua/bindings/htmlbindings.h"
#include "lua/bindings/httpbindings.h"
#include "lua/bindings/loggerbindings.h"
#include "lua/bindings/modulebindings.h"
#include "lua/bindings/netbindings.h"
#include "lua/bindings/proxybindings.h"
#include "lua/bindings/resourcebindings.h"
#include "lua/bindings/soundbindings.h"
#include "lua/bindings/uimanagerbindings.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "lua/bindings/windowbindings.h"

// One fixed order: a class's Lua base is registered before the class, a singleton's table before
// its functions, and the graphical application's functions join the application's own table.
void registerFrameworkLuaFunctions()
{
    registerGlobalLuaFunctions();
    registerPlatformLuaFunctions();
    registerApplicationLuaFunctions();
    registerCryptLuaFunctions();
    registerClockLuaFunctions();
    registerConfigManagerLuaFunctions();
    registerLoggerLuaFunctions();
    registerHttpLuaFunctions();
    registerModuleManagerLuaFunctions(g_modules);
    registerDispatcherLuaFunctions();
    registerResourceLuaFunctions();
    registerStatsLuaFunctions();
    registerProxyLuaFunctions();
    registerConfigLuaFunctions();
    registerModuleClassLuaFunctions();
    registerEventLuaFunctions();
    registerGraphicalApplicationLuaFunctions();
    registerWindowLuaFunctions();
    registerMouseLuaFunctions();
    registerGraphicsLuaFunctions();
    registerUIManagerLuaFunctions();
    registerHtmlLuaFunctions();
    registerFontLuaFunctions();
    registerParticleLuaFunctions();
    registerShaderLuaFunctions();
    registerUIWidgetLuaFunctions();
    registerShaderProgramLuaFunctions();
    registerParticleEffectTypeLuaFunctions();
    registerUIParticlesLuaFunctions();
    registerNetLuaFunctions();
    registerSoundLuaFunctions();
}
