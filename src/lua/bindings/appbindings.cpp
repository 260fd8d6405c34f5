/*
 * Fills the script table `g_app` in two passes over one global object. The first function makes
 * the table and binds what comes from Application; the second adds what comes from
 * GraphicalApplication and so relies on the first having run. Each entry pairs a script name with
 * a C++ function. The compiler checks the function, but the name is a plain string that has to
 * match what the scripts call.
 */
#include "lua/bindings/appbindings.h"

#include "graphics/app/graphicalapplication.h"
#include "lua/luainterface.h"

// Entries take three forms: a method followed by `&g_app`, the object it runs on; a function with
// no object; and a lambda that reaches g_app by itself. A new entry needs the form that fits its
// C++ function.
void registerApplicationLuaFunctions()
{
    // Comes before the bindings, which find the table again by this same string.
    g_lua.registerSingleton("g_app");
    g_lua.bindSingletonFunction("g_app", "setName", &Application::setName, &g_app);
    g_lua.bindSingletonFunction("g_app", "setCompactName", &Application::setCompactName, &g_app);
    g_lua.bindSingletonFunction("g_app", "setOrganizationName", &Application::setOrganizationName, &g_app);
    g_lua.bindSingletonFunction("g_app", "isRunning", &Application::isRunning, &g_app);
    g_lua.bindSingletonFunction("g_app", "isStopping", &Application::isStopping, &g_app);
    g_lua.bindSingletonFunction("g_app", "getName", &Application::getName, &g_app);
    g_lua.bindSingletonFunction("g_app", "getCompactName", &Application::getCompactName, &g_app);
    // From here to getOs no object follows the function, which works because these are static. One
    // turned into an ordinary method would also need `&g_app` as its last argument.
    g_lua.bindSingletonFunction("g_app", "getVersion", &Application::getVersion);
    g_lua.bindSingletonFunction("g_app", "getBuildCompiler", &Application::getBuildCompiler);
    g_lua.bindSingletonFunction("g_app", "getBuildDate", &Application::getBuildDate);
    g_lua.bindSingletonFunction("g_app", "getBuildRevision", &Application::getBuildRevision);
    g_lua.bindSingletonFunction("g_app", "getBuildCommit", &Application::getBuildCommit);
    g_lua.bindSingletonFunction("g_app", "getBuildType", &Application::getBuildType);
    g_lua.bindSingletonFunction("g_app", "getBuildArch", &Application::getBuildArch);
    g_lua.bindSingletonFunction("g_app", "getOs", &Application::getOs);
    // Depends on the application object again, so the address is back.
    g_lua.bindSingletonFunction("g_app", "getStartupOptions", &Application::getStartupOptions, &g_app);
    // The lambdas take no arguments and return nothing, so a script gets no result from exit or
    // restart.
    g_lua.bindSingletonFunction("g_app", "exit", [] { g_app.exit(); });
    g_lua.bindSingletonFunction("g_app", "restart", [] { g_app.restart(); });
}

// Added to the application's own table, which stays as it is.
void registerGraphicalApplicationLuaFunctions()
{
    // There is no registerSingleton call here, as the table must already exist. The class named
    // before each method changes, but the object is the same g_app.
    g_lua.bindSingletonFunction("g_app", "isOnInputEvent", &GraphicalApplication::isOnInputEvent, &g_app);
    g_lua.bindSingletonFunction("g_app", "optimize", &GraphicalApplication::optimize, &g_app);
    g_lua.bindSingletonFunction("g_app", "forceEffectOptimization", &GraphicalApplication::forceEffectOptimization, &g_app);
    g_lua.bindSingletonFunction("g_app", "setDrawEffectOnTop", &GraphicalApplication::setDrawEffectOnTop, &g_app);
    g_lua.bindSingletonFunction("g_app", "getFps", &GraphicalApplication::getFps, &g_app);
    g_lua.bindSingletonFunction("g_app", "getGraphicsFps", &GraphicalApplication::getGraphicsFps, &g_app);
    g_lua.bindSingletonFunction("g_app", "getProcessingFps", &GraphicalApplication::getProcessingFps, &g_app);
    g_lua.bindSingletonFunction("g_app", "getMaxFps", &GraphicalApplication::getMaxFps, &g_app);
    // The method's address is taken by name alone, so a second overload of setMaxFps would leave
    // it ambiguous; a cast or a lambda would then have to pick one.
    g_lua.bindSingletonFunction("g_app", "setMaxFps", &GraphicalApplication::setMaxFps, &g_app);
    g_lua.bindSingletonFunction("g_app", "getTargetFps", &GraphicalApplication::getTargetFps, &g_app);
    g_lua.bindSingletonFunction("g_app", "setTargetFps", &GraphicalApplication::setTargetFps, &g_app);
    g_lua.bindSingletonFunction("g_app", "resetTargetFps", &GraphicalApplication::resetTargetFps, &g_app);
    g_lua.bindSingletonFunction("g_app", "isDrawingTexts", &GraphicalApplication::isDrawingTexts, &g_app);
    g_lua.bindSingletonFunction("g_app", "setDrawTexts", &GraphicalApplication::setDrawTexts, &g_app);
    g_lua.bindSingletonFunction("g_app", "setLoadingAsyncTexture", &GraphicalApplication::setLoadingAsyncTexture, &g_app);
    g_lua.bindSingletonFunction("g_app", "isEncrypted", &GraphicalApplication::isEncrypted, &g_app);
    g_lua.bindSingletonFunction("g_app", "isScaled", &GraphicalApplication::isScaled, &g_app);
    g_lua.bindSingletonFunction("g_app", "setHUDScale", &GraphicalApplication::setHUDScale, &g_app);
    g_lua.bindSingletonFunction("g_app", "setCreatureInformationScale", &GraphicalApplication::setCreatureInformationScale, &g_app);
    g_lua.bindSingletonFunction("g_app", "setAnimatedTextScale", &GraphicalApplication::setAnimatedTextScale, &g_app);
    g_lua.bindSingletonFunction("g_app", "setStaticTextScale", &GraphicalApplication::setStaticTextScale, &g_app);
    g_lua.bindSingletonFunction("g_app", "doScreenshot", &GraphicalApplication::doScreenshot, &g_app);
    g_lua.bindSingletonFunction("g_app", "doMapScreenshot", &GraphicalApplication::doMapScreenshot, &g_app);
}
