#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/modules/module.h"
#include "foundation/modules/modulewatch.h"
#include "foundation/dispatch/scheduledevent.h"

// Finds the module descriptors one directory below the root of the virtual file system, keeps
// one Module per name, loads modules by priority with their dependencies first, and can watch
// their files to reload a module whose files changed. Runs on the Lua thread.
class ModuleManager
{
public:
    ModuleManager();
    ~ModuleManager();
    ModuleManager(const ModuleManager&) = delete;
    ModuleManager& operator=(const ModuleManager&) = delete;

    void discoverModules();
    void autoLoadModules(int32_t maxPriority);
    // Null when the descriptor could not be read up to its name; a module whose descriptor failed
    // later is returned as far as it was read, but never filed.
    ModulePtr discoverModule(const std::string& moduleFile);
    // Ends the program when the module is missing or fails to load.
    void ensureModuleLoaded(const std::string& moduleName);
    void unloadModules();
    // Forgets every module discovered, as the end of the program does after unloading them.
    void clear();
    void reloadModules();

    ModulePtr getModule(const std::string& moduleName) const;
    // Every module ever discovered: those not loaded first, then the loaded ones in the order
    // their loads completed.
    std::deque<ModulePtr> getModules() const { return m_modules; }
    ModulePtr getCurrentModule() const { return m_currentModule; }
    void setCurrentModule(ModulePtr module) { m_currentModule = std::move(module); }
    void updateModuleLoadOrder(const ModulePtr& module);

    // Watches the files of every reloadable module from now on; stays on for the run.
    void enableAutoReload();
    bool isAutoReloadEnabled() const { return m_reloadEnabled; }

    static constexpr int32_t ReloadCheckInterval = 500;

private:
    void checkForChanges();

    std::deque<ModulePtr> m_modules;
    std::multimap<int32_t, ModulePtr> m_autoLoadModules;
    ModulePtr m_currentModule;
    bool m_reloadEnabled{false};
    ModuleWatchList m_watchList;
    ScheduledEventPtr m_checkEvent;
    // Set while a file check runs on the pool; shared with that task.
    std::shared_ptr<std::atomic<bool>> m_checkRunning;
};

extern ModuleManager g_modules;
