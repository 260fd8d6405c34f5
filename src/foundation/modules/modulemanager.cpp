/*
 * Keeps the list of modules, fills it from their descriptors, and loads, unloads and reloads them.
 * Discovery also gathers the modules to load by priority, which autoLoadModules then walks.
 * Modules report back through updateModuleLoadOrder, which moves them to the back once loaded and
 * to the front once unloaded, so a dependency ends up ahead of what needed it. Scripts can change
 * these lists while they run, so the loops that load or unload go over copies. Live reload looks
 * for changed files on the thread pool and does the reload itself through the dispatcher.
 */
#include "foundation/modules/modulemanager.h"

#include <algorithm>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/dispatch/threadpool.h"
#include "foundation/zrml/zrmldocument.h"
#include "graphics/app/graphicalapplication.h"
#include "platform/platformwindow.h"

// The flag is shared with the checks on the pool, so that one that outlasts the manager can still
// clear it.
ModuleManager::ModuleManager() : m_checkRunning(std::make_shared<std::atomic<bool>>(false)) {}

// The event's callback holds `this`, so it must not fire once the manager is gone.
ModuleManager::~ModuleManager()
{
    if(m_checkEvent)
        m_checkEvent->cancel();
}

void ModuleManager::discoverModules()
{
    m_autoLoadModules.clear();
    for(const std::string& directory : g_resources.listDirectoryFiles("/")) {
        for(const std::string& file : g_resources.listDirectoryFiles("/" + directory)) {
            if(!ResourceManager::isFileType(file, "zrmod"))
                continue;
            const ModulePtr module = discoverModule("/" + directory + "/" + file);
            // A module that is not in the list could not be found by name, so it must not load.
            const bool filed = module && std::find(m_modules.begin(), m_modules.end(), module) != m_modules.end();
            if(filed && module->isAutoLoad())
                m_autoLoadModules.emplace(module->getAutoLoadPriority(), module);
        }
    }
}

ModulePtr ModuleManager::discoverModule(const std::string& moduleFile)
{
    ModulePtr module;
    try {
        // Descriptors carry Lua code, so like scripts they are never read from the download store.
        const std::string resolved = g_resources.resolvePath(moduleFile);
        const ZRMLDocumentPtr document = ZRMLDocument::parseText(g_resources.readScriptContents(resolved), resolved);
        const ZRMLNodePtr moduleNode = document->at("Module");
        const std::string name = moduleNode->valueAt<std::string>("name");
        module = getModule(name);
        const bool isNew = !module;
        if(isNew)
            module = std::make_shared<Module>(*this, name);
        module->discover(moduleNode);
        // Added only once discover has returned without throwing, so that a new module with a bad
        // descriptor cannot be found by name. A known module keeps its object, its loaded state
        // and its place.
        if(isNew)
            m_modules.push_back(module);
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Unable to discover module from file '{}': {}", moduleFile, e.what());
    }
    return module;
}

void ModuleManager::autoLoadModules(int32_t maxPriority)
{
    // A module's scripts may discover the modules again, which rebuilds the auto-load list.
    const std::vector<std::pair<int32_t, ModulePtr>> autoLoad(m_autoLoadModules.begin(), m_autoLoadModules.end());
    for(const auto& [priority, module] : autoLoad) {
        // Relies on ascending priorities: with a limit of 100 and the priorities 50, 100 and 500,
        // the first two load and the third ends the walk.
        if(priority > maxPriority)
            break;
        module->load();
    }
}

void ModuleManager::ensureModuleLoaded(const std::string& moduleName)
{
    const ModulePtr module = getModule(moduleName);
    // A module that is disabled or not meant for this device passes, since load returns true for
    // it.
    if(!module || !module->load())
        g_logger.fatal(fmt::format("Unable to load '{}' module", moduleName));
}

void ModuleManager::unloadModules()
{
    // Each unload moves its module to the front of m_modules, which would upset a walk over the
    // list itself.
    const std::deque<ModulePtr> modules = m_modules;
    for(const ModulePtr& module : modules)
        module->unload();
}

void ModuleManager::clear()
{
    // Drops the references without running any unload code; that is the work of unloadModules.
    m_modules.clear();
    m_autoLoadModules.clear();
    m_watchList = {};
    m_currentModule = nullptr;
}

void ModuleManager::reloadModules()
{
    std::deque<ModulePtr> toLoad;
    // Modules others depend on are unloaded in a later pass than their dependents, so that they
    // come back first.
    for(int pass = 0; pass < 10; ++pass) {
        const std::deque<ModulePtr> modules = m_modules;
        for(const ModulePtr& module : modules) {
            // If a needs b and b needs c, the first pass unloads a, the second b and the third c.
            // Adding each at the front gives c, b, a, which is the order the loads need.
            if(module->isLoaded() && module->isReloadable() && !module->hasLoadedDependents()) {
                module->unload();
                toLoad.push_front(module);
            }
        }
    }
    for(const ModulePtr& module : toLoad)
        module->load();
}

ModulePtr ModuleManager::getModule(const std::string& moduleName) const
{
    const auto found = std::find_if(m_modules.begin(), m_modules.end(),
                                    [&](const ModulePtr& module) { return module->getName() == moduleName; });
    return found == m_modules.end() ? nullptr : *found;
}

void ModuleManager::updateModuleLoadOrder(const ModulePtr& module)
{
    // `module` must not refer to an element of m_modules, because the erase would end that element
    // before it is added again. Module passes pointers of its own.
    const auto found = std::find(m_modules.begin(), m_modules.end(), module);
    if(found != m_modules.end())
        m_modules.erase(found);
    if(module->isLoaded())
        m_modules.push_back(module);
    else
        m_modules.push_front(module);
}

void ModuleManager::enableAutoReload()
{
    if(m_reloadEnabled)
        return;
    g_window.setTitle(g_app.getName() + " (LIVE RELOAD ENABLED)");
    m_reloadEnabled = true;

    m_watchList = ModuleWatchList::build(m_modules);
    m_checkEvent = g_dispatcher.cycleEvent([this] { checkForChanges(); }, ReloadCheckInterval);
}

void ModuleManager::checkForChanges()
{
    // The pool is tested first, since otherwise the flag would be set with no task to clear it.
    // exchange returns the old value, so true means that the previous check is still running and
    // this round is skipped.
    if(!g_threadPool || m_checkRunning->exchange(true))
        return;
    // The file system is asked on the pool, so the Lua thread never waits for it.
    g_threadPool->detach([watchList = m_watchList, running = m_checkRunning] {
        // Works on its own copy of the watch list, so the manager may replace or clear its list
        // meanwhile.
        if(const ModulePtr changed = watchList.findChanged()) {
            // Unloading and loading run Lua code, so they are handed to the dispatcher instead of
            // being done on the pool thread. The captured pointer keeps the module alive until
            // then.
            g_dispatcher.addEvent([changed] {
                g_logger.info("Reloading " + changed->getName());
                changed->unload();
                changed->load();
            });
        }
        // Allows the next check as soon as the event is queued, without waiting for the reload to
        // run.
        running->store(false);
    });
}
