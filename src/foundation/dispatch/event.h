#pragma once

#include <memory>
#include <string>

#include "foundation/dispatch/eventcallback.h"
#include "lua/luaobject.h"

// A piece of work handed to a dispatcher. It runs at most once; cancelling drops the work.
class Event : public LuaObject
{
public:
    using Callback = EventCallback;

    Event(std::string&& name, Callback&& callback);
    virtual ~Event() = default;
    Event(Event&&) = default;
    Event& operator=(Event&&) = default;

    virtual void execute();
    void cancel();

    bool isCanceled() const { return m_canceled; }
    bool isExecuted() const { return m_executed; }
    // The label under which timing statistics count this event.
    const std::string& getName() const { return m_name; }

protected:
    // Runs the callback from a local: the callback may cancel its own event, which must not
    // destroy the callable while it is still running.
    void runCallback();

    std::string m_name;
    Callback m_callback;
    bool m_canceled{false};
    bool m_executed{false};
};

using EventPtr = std::shared_ptr<Event>;
