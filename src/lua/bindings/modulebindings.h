#pragma once

class ModuleManager;

// g_modules and the Module class for scripts; `modules` is the manager behind g_modules.
void registerModuleLuaFunctions(ModuleManager& modules);
