#pragma once

class ModuleManager;

// g_modules, whose functions reach `modules`, and the Module class for scripts.
void registerModuleManagerLuaFunctions(ModuleManager& modules);
void registerModuleClassLuaFunctions();
