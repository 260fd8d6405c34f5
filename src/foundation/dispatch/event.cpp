#include "foundation/dispatch/event.h"

#include <utility>

Event::Event(std::string&& name, Callback&& callback) : m_name(std::move(name)), m_callback(std::move(callback)) {}

void Event::execute()
{
    if(!m_canceled && !m_executed && m_callback) {
        runCallback();
        m_executed = true;
    }
    m_callback = nullptr;
}

void Event::cancel()
{
    m_canceled = true;
    m_callback = nullptr;
}

void Event::runCallback()
{
    auto callback = std::move(m_callback);
    m_callback = nullptr;
    callback();
    // Give the work back for later cycles, unless the run cancelled its own event.
    if(!m_canceled)
        m_callback = std::move(callback);
}
