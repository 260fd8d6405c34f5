/*
 * Exposes four global objects to scripts, each as a table of its own: `g_platform`, `g_crypt`,
 * `g_clock` and `g_stats`. The four functions share no state and need no order among themselves;
 * within each, the table is registered before its entries are bound. Most entries point straight
 * at a C++ method, and lambdas step in where a result is converted, an argument is fixed or a
 * constant has to become callable.
 */
#include "lua/bindings/corebindings.h"

#include "foundation/dispatch/clock.h"
#include "foundation/crypt/crypt.h"
#include "foundation/stats/stats.h"
#include "lua/luainterface.h"
#include "platform/platform.h"

// Renaming a Platform method only means changing the pointer here: scripts go on working as long
// as the quoted name stays the same.
void registerPlatformLuaFunctions()
{
    g_lua.registerSingleton("g_platform");
    g_lua.bindSingletonFunction("g_platform", "spawnProcess", &Platform::spawnProcess, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "getProcessId", &Platform::getProcessId, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "isProcessRunning", &Platform::isProcessRunning, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "copyFile", &Platform::copyFile, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "fileExists", &Platform::fileExists, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "removeFile", &Platform::removeFile, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "killProcess", &Platform::killProcess, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "getTempPath", &Platform::getTempPath, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "openUrl", &Platform::openUrl, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "getCPUName", &Platform::getCPUName, &g_platform);
    // The byte counts are handed over as doubles, which hold whole numbers exactly up to 2^53. A
    // machine with 16 GiB gives 17179869184, too large for a 32-bit integer but exact as a double.
    g_lua.bindSingletonFunction("g_platform", "getTotalSystemMemory", [] { return static_cast<double>(g_platform.getTotalSystemMemory()); });
    // Converted for the same reason as the total, which also lets scripts divide one figure by the
    // other without mixing number types.
    g_lua.bindSingletonFunction("g_platform", "getMemoryUsage", [] { return static_cast<double>(g_platform.getMemoryUsage()); });
    g_lua.bindSingletonFunction("g_platform", "getOSName", &Platform::getOSName, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "getFileModificationTime", &Platform::getFileModificationTime, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "getDevice", &Platform::getDevice, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "getDeviceShortName", &Platform::getDeviceShortName, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "getOsShortName", &Platform::getOsShortName, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "isDesktop", &Platform::isDesktop, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "isMobile", &Platform::isMobile, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "isBrowser", &Platform::isBrowser, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "isConsole", &Platform::isConsole, &g_platform);
    g_lua.bindSingletonFunction("g_platform", "openDir", &Platform::openDir, &g_platform);
}

// Key setters and the functions that take an object act on the one global g_crypt, so a key set by
// one script is set for the others too.
void registerCryptLuaFunctions()
{
    g_lua.registerSingleton("g_crypt");
    g_lua.bindSingletonFunction("g_crypt", "genUUID", &Crypt::genUUID, &g_crypt);
    g_lua.bindSingletonFunction("g_crypt", "setMachineUUID", &Crypt::setMachineUUID, &g_crypt);
    g_lua.bindSingletonFunction("g_crypt", "getMachineUUID", &Crypt::getMachineUUID, &g_crypt);
    // Scripts pass only the text; the second argument is fixed to true. The decrypt entry fixes
    // the same value, so the two should be changed together or text from one may no longer suit
    // the other.
    g_lua.bindSingletonFunction("g_crypt", "encrypt", [](const std::string& text) { return g_crypt.encrypt(text, true); });
    g_lua.bindSingletonFunction("g_crypt", "decrypt", [](const std::string& text) { return g_crypt.decrypt(text, true); });
    g_lua.bindSingletonFunction("g_crypt", "rsaSetPublicKey", &Crypt::rsaSetPublicKey, &g_crypt);
    g_lua.bindSingletonFunction("g_crypt", "rsaSetPrivateKey", &Crypt::rsaSetPrivateKey, &g_crypt);
    g_lua.bindSingletonFunction("g_crypt", "rsaGetSize", &Crypt::rsaGetSize, &g_crypt);
    // The checksum and the hash are static functions, bound without `&g_crypt`, unlike the entries
    // above.
    g_lua.bindSingletonFunction("g_crypt", "crc32", &Crypt::crc32);
    g_lua.bindSingletonFunction("g_crypt", "sha256", &Crypt::sha256);
}

// Scripts read the same global clock that TextureManager::poll uses to space its updates, so their
// millis values are on the same time base.
void registerClockLuaFunctions()
{
    g_lua.registerSingleton("g_clock");
    g_lua.bindSingletonFunction("g_clock", "micros", &Clock::micros, &g_clock);
    g_lua.bindSingletonFunction("g_clock", "millis", &Clock::millis, &g_clock);
    g_lua.bindSingletonFunction("g_clock", "seconds", &Clock::seconds, &g_clock);
    g_lua.bindSingletonFunction("g_clock", "realMillis", &Clock::realMillis, &g_clock);
    g_lua.bindSingletonFunction("g_clock", "realMicros", &Clock::realMicros, &g_clock);
}

void registerStatsLuaFunctions()
{
    g_lua.registerSingleton("g_stats");
    // Returns the number of types, not a list of them. TypeCount is a constant and not a function,
    // so a lambda wraps it.
    g_lua.bindSingletonFunction("g_stats", "types", [] { return Stats::TypeCount; });
    // The rest are methods of the global g_stats: a clear, pause or resume from one script affects
    // what the others read.
    g_lua.bindSingletonFunction("g_stats", "get", &Stats::get, &g_stats);
    g_lua.bindSingletonFunction("g_stats", "clear", &Stats::clear, &g_stats);
    g_lua.bindSingletonFunction("g_stats", "clearAll", &Stats::clearAll, &g_stats);
    g_lua.bindSingletonFunction("g_stats", "pause", &Stats::pause, &g_stats);
    g_lua.bindSingletonFunction("g_stats", "resume", &Stats::resume, &g_stats);
    g_lua.bindSingletonFunction("g_stats", "getSlow", &Stats::getSlow, &g_stats);
    g_lua.bindSingletonFunction("g_stats", "clearSlow", &Stats::clearSlow, &g_stats);
    g_lua.bindSingletonFunction("g_stats", "getSleepTime", &Stats::getSleepTime, &g_stats);
    g_lua.bindSingletonFunction("g_stats", "resetSleepTime", &Stats::resetSleepTime, &g_stats);
    g_lua.bindSingletonFunction("g_stats", "getWidgetsInfo", &Stats::getWidgetsInfo, &g_stats);
}
