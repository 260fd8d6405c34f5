/*
 * Runs a module's life: reads its descriptor, loads its dependencies and scripts into Lua, and
 * undoes the load again. The descriptor fills the fields and lists that a load works from; the
 * load brings up dependencies first, then runs the scripts, and marks the module loaded only when
 * nothing threw. Helpers report errors as exceptions, which load and unload catch and log. One
 * sandbox table serves the whole cycle: sandboxed scripts run in it, package.loaded refers to it
 * while the module is loaded, and unload empties it for the next load. The manager is told after a
 * load or unload, so that it can reorder its list.
 */
#include "foundation/modules/module.h"

#include <algorithm>

#include "foundation/dispatch/clock.h"
#include "foundation/log/logger.h"
#include "foundation/modules/modulemanager.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/text/stringutils.h"
#include "platform/platform.h"

namespace {

// Runs the running Lua thread in a sandbox and gives it back the environment it had before,
// which is not always the globals: a sandboxed module may load another one from its scripts.
class SandboxScope
{
public:
    // Without a sandbox m_saved stays LUA_NOREF, which tells the destructor that there is nothing
    // to restore.
    SandboxScope(bool sandboxed, int sandbox)
    {
        if(!sandboxed)
            return;
        // This pseudo-index yields the running thread's current environment. The reference keeps
        // that table from being collected until the destructor puts it back.
        g_lua.pushValue(LUA_GLOBALSINDEX);
        m_saved = g_lua.ref();
        g_lua.setThreadEnvironment(sandbox);
    }
    ~SandboxScope()
    {
        if(m_saved == LUA_NOREF)
            return;
        g_lua.setThreadEnvironment(m_saved);
        g_lua.unref(m_saved);
    }
    // A copy would restore the environment and free the reference a second time.
    SandboxScope(const SandboxScope&) = delete;
    SandboxScope& operator=(const SandboxScope&) = delete;

private:
    int m_saved{LUA_NOREF};
};

// A missing key gives an empty list, the same as a key without children.
std::vector<std::string> listValues(const ZRMLNodePtr& moduleNode, std::string_view key)
{
    std::vector<std::string> values;
    if(const ZRMLNodePtr node = moduleNode->get(key))
        for(const ZRMLNodePtr& child : node->children())
            values.push_back(child->value<std::string>());
    return values;
}

// The path without the extension of its last element; "." and ".." and names that start with
// their only dot keep theirs.
std::string withoutExtension(const std::string& path)
{
    const std::size_t elementStart = path.rfind('/') + 1; // npos + 1 is 0
    const std::string_view element = std::string_view(path).substr(elementStart);
    const std::size_t dot = element.rfind('.');
    if(element == "." || element == ".." || dot == std::string_view::npos || dot == 0)
        return path;
    // Only a dot in the last element counts: for "/mods/a.b/init.lua" elementStart is 10 and dot
    // is 4, so the first 14 characters remain, "/mods/a.b/init".
    return path.substr(0, elementStart + dot);
}

// Appends the value unless one of the first `known` entries holds it: discovering a module again
// adds what its descriptor lists anew without running a script or a load twice.
void appendUnlessKnown(std::vector<std::string>& list, std::size_t known, std::string value)
{
    // Entries added since `known` was taken are not compared, so repeats within one descriptor
    // stay: with [a] known, the values a, b, b give [a, b, b]. The iterator is made anew for each
    // call because push_back may move the list.
    const auto end = list.begin() + static_cast<std::ptrdiff_t>(known);
    if(std::find(list.begin(), end, value) == end)
        list.push_back(std::move(value));
}

// Marks a module's load or unload as running for as long as it runs.
class BusyScope
{
public:
    explicit BusyScope(bool& busy) : m_busy(busy) { m_busy = true; }
    // Also runs when an exception unwinds the load, so that a module that failed can be loaded
    // again.
    ~BusyScope() { m_busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_busy;
};

} // namespace

// The sandbox table is made for every module, before the descriptor says whether it is sandboxed,
// because package.loaded and unload use it in both cases.
Module::Module(ModuleManager& manager, std::string name)
    : m_manager(manager), m_sandbox(g_lua.newSandboxEnvironment()), m_sandboxGeneration(g_lua.stateGeneration()),
      m_name(std::move(name))
{}

// A reference is only a number within one Lua state: freed in a newer state, it could release a
// value that belongs to something else.
Module::~Module()
{
    // A module may outlive the Lua state its sandbox was made in.
    if(g_lua.getLuaState() && g_lua.stateGeneration() == m_sandboxGeneration)
        g_lua.unref(m_sandbox);
}

// May run again on a module already known: the plain values are replaced, while the dependencies,
// scripts and load-later modules only gain entries.
void Module::discover(const ZRMLNodePtr& moduleNode)
{
    m_description = moduleNode->valueAt<std::string>("description", "none");
    m_author = moduleNode->valueAt<std::string>("author", "none");
    m_website = moduleNode->valueAt<std::string>("website", "none");
    m_version = moduleNode->valueAt<std::string>("version", "none");
    m_enabled = moduleNode->valueAt<bool>("enabled", true);
    m_autoLoad = moduleNode->valueAt<bool>("autoload", false);
    m_reloadable = moduleNode->valueAt<bool>("reloadable", true);
    m_sandboxed = moduleNode->valueAt<bool>("sandboxed", false);
    m_autoLoadPriority = moduleNode->valueAt<int32_t>("autoload-priority", 9999);

    // An entry is "type" or "type:os". Without the second piece the system becomes 0, which
    // matchesCurrentDevice takes as any.
    for(const std::string& device : listValues(moduleNode, "devices")) {
        const std::vector<std::string> pieces = stdext::split(device, ":");
        if(pieces.empty())
            continue;
        m_devices.emplace_back(Platform::lookupDeviceType(pieces[0]),
                               pieces.size() > 1 ? Platform::lookupOsType(pieces[1]) : 0);
    }
    const std::size_t knownDependencies = m_dependencies.size();
    for(std::string& dependency : listValues(moduleNode, "dependencies"))
        appendUnlessKnown(m_dependencies, knownDependencies, std::move(dependency));
    if(const ZRMLNodePtr scriptsNode = moduleNode->get("scripts"))
        addScripts(scriptsNode);
    const std::size_t knownLater = m_loadLaterModules.size();
    for(std::string& later : listValues(moduleNode, "load-later"))
        appendUnlessKnown(m_loadLaterModules, knownLater, std::move(later));

    if(const ZRMLNodePtr node = moduleNode->get("@onLoad")) {
        m_loadCode = node->value<std::string>();
        // Lua takes a chunk name that starts with "@" as a file name, so error messages show the
        // descriptor and the tag instead of a piece of the code.
        m_loadCodeSource = "@" + node->source() + ":[" + node->tag() + "]";
    }
    if(const ZRMLNodePtr node = moduleNode->get("@onUnload")) {
        m_unloadCode = node->value<std::string>();
        m_unloadCodeSource = "@" + node->source() + ":[" + node->tag() + "]";
    }
}

void Module::addScripts(const ZRMLNodePtr& scriptsNode)
{
    const std::size_t known = m_scripts.size();
    for(const ZRMLNodePtr& child : scriptsNode->children()) {
        std::string script = withoutExtension(stdext::resolve_path(child->value<std::string>(), scriptsNode->source()));
        if(!script.ends_with('*')) {
            appendUnlessKnown(m_scripts, known, std::move(script));
            continue;
        }
        script.pop_back();
        if(script.ends_with('/'))
            script.pop_back();
        for(const std::string& file : g_resources.listDirectoryFiles(script, true, false, true)) {
            if(!ResourceManager::isFileType(file, "lua"))
                continue;
            std::string name = withoutExtension(file);
            // Searches the whole list, not just the entries known before, so a script named ahead
            // of the wildcard keeps its earlier place and does not run a second time.
            if(std::find(m_scripts.begin(), m_scripts.end(), name) == m_scripts.end())
                m_scripts.push_back(std::move(name));
        }
    }
}

bool Module::matchesCurrentDevice() const
{
    if(m_devices.empty())
        return true;
    const Platform::Device& current = g_platform.getDevice();
    return std::any_of(m_devices.begin(), m_devices.end(), [&](const Device& device) {
        // Both halves must match, and 0 matches anything: on a device (2, 3) the entry (2, 0)
        // matches and (2, 1) does not.
        return (device.first == 0 || device.first == current.type) && (device.second == 0 || device.second == current.os);
    });
}

bool Module::load()
{
    if(m_loaded || !m_enabled || !matchesCurrentDevice())
        return true;
    // A script that loads its own module again would start over and over without end.
    if(m_busy) {
        g_logger.errorFormatted("Unable to load module '{}': its load is already running", m_name);
        return false;
    }

    const int64_t start = g_clock.realMillis();
    // Keeps the module alive until the call ends, even if one of its scripts makes the manager
    // drop its modules.
    const ModulePtr module = self();
    m_manager.setCurrentModule(module);
    try {
        const BusyScope busy(m_busy);
        // Set before any script runs, so that a require of this module's name during the load
        // finds the sandbox table instead of searching for a file.
        setPackageLoaded(true);
        loadDependencies();
        runScripts();
        m_loaded = true;
        g_logger.debugFormatted("Loaded module '{}' ({:.2f}s)", m_name, static_cast<double>(g_clock.realMillis() - start) / 1000.0);
    } catch(const std::exception& e) {
        // Withdraws the entry, so that a later require does not get a half-loaded module.
        // Dependencies that were loaded on the way stay loaded.
        setPackageLoaded(false);
        g_logger.errorFormatted("Unable to load module '{}': {}", m_name, e.what());
        m_manager.setCurrentModule(nullptr);
        return false;
    }

    // Needs m_loaded already set, since the manager reads it to choose the end of the list. It
    // comes before the load-later modules so that they are filed behind this one.
    m_manager.updateModuleLoadOrder(module);
    // Scripts may discover modules again, which adds to this module's lists: walk copies.
    const std::vector<std::string> loadLater = m_loadLaterModules;
    // This module counts as loaded and is no longer busy here, so a later module may list it as a
    // dependency. A later module that fails does not change the result of this load.
    for(const std::string& name : loadLater) {
        const ModulePtr later = m_manager.getModule(name);
        if(!later)
            g_logger.errorFormatted("Unable to find module '{}' required by '{}'", name, m_name);
        else if(!later->isLoaded())
            later->load();
    }
    m_manager.setCurrentModule(nullptr);
    return true;
}

void Module::loadDependencies()
{
    const std::vector<std::string> dependencies = m_dependencies;
    for(const std::string& name : dependencies) {
        if(name == m_name)
            throw stdext::exception("cannot depend on itself");
        const ModulePtr dependency = m_manager.getModule(name);
        if(!dependency)
            throw stdext::exception("dependency '{}' was not found", name);
        // Checked before the dependency loads: if a lists b and b lists a, loading a stops here
        // instead of going round between the two.
        if(dependency->hasDependency(m_name, true))
            throw stdext::exception("dependency '{}' is recursively depending on itself", name);
        // A dependency that is disabled or not meant for this device returns true from load, so it
        // does not stop this module.
        if(!dependency->isLoaded() && !dependency->load())
            throw stdext::exception("dependency '{}' has failed to load", name);
    }
}

void Module::runScripts()
{
    // Covers the scripts and the load code alike, and puts the old environment back also when one
    // of them throws.
    const SandboxScope scope(m_sandboxed, m_sandbox);
    const std::vector<std::string> scripts = m_scripts;
    for(const std::string& script : scripts) {
        g_lua.loadScript(script);
        g_lua.protectedCall(0, 0);
    }
    if(!m_loadCode.empty()) {
        g_lua.loadBuffer(m_loadCode, m_loadCodeSource);
        // Sets the sandbox on the chunk itself as well. Pushing the table leaves the chunk one
        // place below it, at -2.
        if(m_sandboxed) {
            g_lua.getRef(m_sandbox);
            g_lua.setFunctionEnvironment(-2);
        }
        g_lua.protectedCall(0, 0);
    }
}

void Module::unload()
{
    // A module still being loaded is not marked loaded yet, so a script that unloads its own
    // module during the load ends here without an error.
    if(!m_loaded)
        return;
    if(m_busy) {
        g_logger.errorFormatted("Unable to unload module '{}': its load or unload is already running", m_name);
        return;
    }
    const BusyScope busy(m_busy);
    try {
        const SandboxScope scope(m_sandboxed, m_sandbox);
        if(!m_unloadCode.empty()) {
            g_lua.loadBuffer(m_unloadCode, m_unloadCodeSource);
            g_lua.protectedCall(0, 0);
        }
    } catch(const std::exception& e) {
        // A failing unload script does not keep the module loaded: the steps below run all the
        // same.
        g_logger.errorFormatted("Unable to unload module '{}': {}", m_name, e.what());
    }
    // The table is emptied and not replaced, because the reference made in the constructor is the
    // one the next load uses.
    g_lua.getRef(m_sandbox);
    g_lua.clearTable(-1);
    g_lua.pop();
    setPackageLoaded(false);
    // Cleared before the manager is told, so that it files the module among the unloaded ones at
    // the front.
    m_loaded = false;
    m_manager.updateModuleLoadOrder(self());
}

// Does not ask canReload; that is left to the caller. A module that was not loaded is simply
// loaded, since unload then does nothing.
bool Module::reload()
{
    unload();
    return load();
}

void Module::setPackageLoaded(bool loaded)
{
    g_lua.getGlobalTableField("package", "loaded");
    if(g_lua.isTable()) {
        if(loaded)
            g_lua.getRef(m_sandbox);
        else
            g_lua.pushNil();
        // Assigning nil removes the entry from the table, so the next require of this name
        // searches again.
        g_lua.setField(m_name);
    }
    g_lua.pop();
}

bool Module::hasDependency(const std::string& name, bool recursive)
{
    if(std::find(m_dependencies.begin(), m_dependencies.end(), name) != m_dependencies.end())
        return true;
    if(!recursive)
        return false;
    // Starting with this module in the list ends the walk when the dependencies lead back here.
    std::vector<const Module*> visited{this};
    return hasDependency(name, visited);
}

// Walks depth first, with one visited list shared by all levels, so each module is entered at most
// once even when dependencies form a ring. Names the manager does not know are passed over.
bool Module::hasDependency(const std::string& name, std::vector<const Module*>& visited)
{
    for(const std::string& dependencyName : m_dependencies) {
        const ModulePtr dependency = m_manager.getModule(dependencyName);
        if(!dependency || std::find(visited.begin(), visited.end(), dependency.get()) != visited.end())
            continue;
        visited.push_back(dependency.get());
        const auto& theirs = dependency->m_dependencies;
        if(std::find(theirs.begin(), theirs.end(), name) != theirs.end() || dependency->hasDependency(name, visited))
            return true;
    }
    return false;
}

// Counts direct dependents only: if a lists b and b lists c, then a alone being loaded does not
// make c report one.
bool Module::hasLoadedDependents()
{
    for(const ModulePtr& module : m_manager.getModules())
        if(module->isLoaded() && module->hasDependency(m_name))
            return true;
    return false;
}

int Module::getSandbox(LuaInterface* lua)
{
    lua->getRef(m_sandbox);
    // The number of values left on the Lua stack for the script.
    return 1;
}
