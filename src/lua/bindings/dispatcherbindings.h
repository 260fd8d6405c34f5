#pragma once

// The processing thread's dispatcher `g_dispatcher`, and the `Event` and `ScheduledEvent` classes
// of what it returns.
void registerDispatcherLuaFunctions();
void registerEventLuaFunctions();
