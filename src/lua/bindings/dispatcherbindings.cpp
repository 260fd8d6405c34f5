/*
 * Lets scripts queue their functions on `g_dispatcher` and control the events they get back. The
 * first function binds the queueing calls, and the second binds the Event and ScheduledEvent
 * methods that scripts use on the returned objects. Both are needed for a script to schedule
 * something and later cancel it.
 */
#include "lua/bindings/dispatcherbindings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "foundation/dispatch/eventdispatcher.h"
#include "lua/luainterface.h"

void registerDispatcherLuaFunctions()
{
    g_lua.registerSingleton("g_dispatcher");
    // Scripts hand functions over as std::function.
    using Function = std::function<void()>;
    // The function arrives by value and is moved on, which spares a copy of the std::function and
    // what it captured. The returned event is the script's handle for cancelling.
    g_lua.bindSingletonFunction("g_dispatcher", "addEvent", [](Function f) { return g_dispatcher.addEvent(std::move(f)); });
    // The Ex forms take a name first, then the function, then any delay.
    g_lua.bindSingletonFunction("g_dispatcher", "addEventEx", [](std::string name, Function f) {
        return g_dispatcher.addEventEx(std::move(name), std::move(f));
    });
    // The delay is a 32-bit count of milliseconds, so 1000 is one second and the longest delay is
    // about 24.8 days.
    g_lua.bindSingletonFunction("g_dispatcher", "scheduleEvent", [](Function f, int32_t delay) {
        return g_dispatcher.scheduleEvent(std::move(f), delay);
    });
    g_lua.bindSingletonFunction("g_dispatcher", "scheduleEventEx", [](std::string name, Function f, int32_t delay) {
        return g_dispatcher.scheduleEventEx(std::move(name), std::move(f), delay);
    });
    g_lua.bindSingletonFunction("g_dispatcher", "cycleEvent", [](Function f, int32_t delay) {
        return g_dispatcher.cycleEvent(std::move(f), delay);
    });
    g_lua.bindSingletonFunction("g_dispatcher", "cycleEventEx", [](std::string name, Function f, int32_t delay) {
        return g_dispatcher.cycleEventEx(std::move(name), std::move(f), delay);
    });
    // Nothing is returned from the two defer calls, so a script has no handle to cancel a deferred
    // function.
    g_lua.bindSingletonFunction("g_dispatcher", "deferEvent", [](Function f) { g_dispatcher.deferEvent(std::move(f)); });
    g_lua.bindSingletonFunction("g_dispatcher", "deferEventEx", [](std::string name, Function f) {
        g_dispatcher.deferEventEx(std::move(name), std::move(f));
    });
}

void registerEventLuaFunctions()
{
    g_lua.registerClass<Event>();
    g_lua.bindClassMemberFunction<Event>("cancel", &Event::cancel);
    g_lua.bindClassMemberFunction<Event>("execute", &Event::execute);
    g_lua.bindClassMemberFunction<Event>("isCanceled", &Event::isCanceled);
    g_lua.bindClassMemberFunction<Event>("isExecuted", &Event::isExecuted);

    // Event is given as the base and is registered first, so cancel and the other Event methods
    // are not bound again here.
    g_lua.registerClass<ScheduledEvent, Event>();
    g_lua.bindClassMemberFunction<ScheduledEvent>("nextCycle", &ScheduledEvent::nextCycle);
    g_lua.bindClassMemberFunction<ScheduledEvent>("ticks", &ScheduledEvent::ticks);
    g_lua.bindClassMemberFunction<ScheduledEvent>("remainingTicks", &ScheduledEvent::remainingTicks);
    g_lua.bindClassMemberFunction<ScheduledEvent>("delay", &ScheduledEvent::delay);
    g_lua.bindClassMemberFunction<ScheduledEvent>("cyclesExecuted", &ScheduledEvent::cyclesExecuted);
    g_lua.bindClassMemberFunction<ScheduledEvent>("maxCycles", &ScheduledEvent::maxCycles);
}
