#pragma once

// The leak checker cannot see into Lua's own memory, so what only the Lua state holds would pass
// for leaked: a target's one-time set-up that fills the state runs with the checker paused.
// Without a leak checker (the replay build) the set-up just runs.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

template<typename SetUp>
void withLeakCheckPaused(SetUp&& setUp)
{
    if(__lsan_disable)
        __lsan_disable();
    setUp();
    if(__lsan_enable)
        __lsan_enable();
}
