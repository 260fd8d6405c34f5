/*
 * Adds two specialised widget classes to the Lua interface, each through its own function and each
 * with UIWidget as its base. The QR-code function is called at the end of
 * registerUIWidgetLuaFunctions(), after UIWidget itself has been registered. The particle function
 * is not in that chain and needs a call of its own, which has to follow the same order.
 */
#include "lua/bindings/uiwidget/uiextrawidgetbindings.h"

#include <memory>

#include "foundation/memory/recycledblocks.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "lua/luainterface.h"
#include "ui/widgets/uiparticles.h"
#include "ui/widgets/uiqrcode.h"

void registerUIQrCodeLuaFunctions()
{
    g_lua.registerClass<UIQrCode, UIWidget>();
    g_lua.bindClassStaticFunction<UIQrCode>("create", [] { return makeRecycled<UIQrCode>(); });
    g_lua.bindClassMemberFunction<UIQrCode>("getCode", &UIQrCode::getCode);
    g_lua.bindClassMemberFunction<UIQrCode>("getCodeBorder", &UIQrCode::getCodeBorder);
    g_lua.bindClassMemberFunction<UIQrCode>("setCode", &UIQrCode::setCode);
    g_lua.bindClassMemberFunction<UIQrCode>("setCodeBorder", &UIQrCode::setCodeBorder);
}

void registerUIParticlesLuaFunctions()
{
    g_lua.registerClass<UIParticles, UIWidget>();
    g_lua.bindClassStaticFunction<UIParticles>("create", [] { return makeRecycled<UIParticles>(); });
    g_lua.bindClassMemberFunction<UIParticles>("addEffect", &UIParticles::addEffect);
    g_lua.bindClassMemberFunction<UIParticles>("setEffect", &UIParticles::setEffect);
    g_lua.bindClassMemberFunction<UIParticles>("clearEffects", &UIParticles::clearEffects);
}
