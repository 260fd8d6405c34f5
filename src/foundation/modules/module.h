#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/zrml/zrmlnode.h"
#include "lua/luaobject.h"

class ModuleManager;
class Module;
using ModulePtr = std::shared_ptr<Module>;

// A directory of Lua scripts described by a "zrmod" descriptor. Its scripts run in the global
// environment or, when sandboxed, in a table of its own that reads missing names from the globals.
// Every module owns that table; while loaded it is also the module's entry in package.loaded.
class Module : public LuaObject
{
public:
    Module(ModuleManager& manager, std::string name);
    ~Module() override;

    // Reads the descriptor's "Module" node; throws on a value that does not convert, with the
    // keys before it already read.
    void discover(const ZRMLNodePtr& moduleNode);

    // True also when the module is disabled or not meant for this device (nothing runs then).
    bool load();
    void unload();
    bool reload();

    bool canReload() { return m_reloadable && !hasLoadedDependents(); }
    bool canUnload() { return m_loaded && canReload(); }
    bool hasDependency(const std::string& name, bool recursive = false);
    bool hasLoadedDependents();

    bool isLoaded() const { return m_loaded; }
    bool isEnabled() const { return m_enabled; }
    bool isReloadable() const { return m_reloadable; }
    bool isSandboxed() const { return m_sandboxed; }
    bool isAutoLoad() const { return m_autoLoad; }
    int32_t getAutoLoadPriority() const { return m_autoLoadPriority; }
    const std::string& getName() const { return m_name; }
    const std::string& getDescription() const { return m_description; }
    const std::string& getAuthor() const { return m_author; }
    const std::string& getWebsite() const { return m_website; }
    const std::string& getVersion() const { return m_version; }
    const std::vector<std::string>& getDependencies() const { return m_dependencies; }
    const std::vector<std::string>& getScripts() const { return m_scripts; }
    const std::vector<std::string>& getLoadLaterModules() const { return m_loadLaterModules; }
    // Pushes the sandbox table for a script.
    int getSandbox(LuaInterface* lua);

private:
    using Device = std::pair<int32_t, int32_t>; // device type, operating system; 0 matches any

    bool matchesCurrentDevice() const;
    void loadDependencies();
    void runScripts();
    void setPackageLoaded(bool loaded);
    void addScripts(const ZRMLNodePtr& scriptsNode);
    bool hasDependency(const std::string& name, std::vector<const Module*>& visited);
    ModulePtr self() { return std::static_pointer_cast<Module>(shared_from_this()); }

    ModuleManager& m_manager;
    bool m_enabled{true};
    bool m_loaded{false};
    bool m_autoLoad{false};
    bool m_reloadable{true};
    bool m_sandboxed{false};
    bool m_busy{false}; // a load or unload of this module is running
    int32_t m_autoLoadPriority{9999};
    int m_sandbox;
    int m_sandboxGeneration;
    std::string m_loadCodeSource, m_loadCode;
    std::string m_unloadCodeSource, m_unloadCode;
    std::string m_name;
    std::string m_description, m_author, m_website, m_version;
    std::vector<std::string> m_dependencies;
    std::vector<std::string> m_scripts;
    std::vector<std::string> m_loadLaterModules;
    std::vector<Device> m_devices;
};
