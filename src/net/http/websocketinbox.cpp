#include "net/http/websocketinbox.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "foundation/dispatch/eventdispatcher.h"

void WebSocketInbox::push(Kind kind, Delivery delivery)
{
    {
        std::lock_guard lock(m_mutex);
        if(kind == Kind::Message && !m_receiving)
            return;
        m_waiting.push_back({kind, std::move(delivery)});
        if(m_shareQueued)
            return;
        m_shareQueued = true;
    }
    queueShare();
}

void WebSocketInbox::queueShare()
{
    // A dispatcher that takes no more events leaves the entries here for clear().
    g_dispatcher.addEventEx("WebSocketEvents", [this] { deliverShare(); });
}

void WebSocketInbox::deliverShare()
{
    // The next share is queued also when a delivery throws.
    struct Done
    {
        WebSocketInbox& inbox;
        ~Done() { inbox.shareDone(); }
    } done{*this};
    const auto end = std::chrono::steady_clock::now() + MaxTimePerPoll;
    for(std::size_t delivered = 0; delivered < MaxPerPoll; ++delivered) {
        Delivery delivery;
        {
            std::lock_guard lock(m_mutex);
            if(m_waiting.empty())
                return;
            delivery = std::move(m_waiting.front().delivery);
            m_waiting.pop_front();
        }
        delivery();
        // Destroyed here, before the clock is read: an ended session joins its thread.
        delivery = nullptr;
        if(std::chrono::steady_clock::now() >= end)
            return;
    }
}

void WebSocketInbox::shareDone()
{
    {
        std::lock_guard lock(m_mutex);
        if(m_waiting.empty()) {
            m_shareQueued = false;
            return;
        }
    }
    queueShare();
}

void WebSocketInbox::stopReceiving()
{
    std::deque<Entry> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_receiving = false;
        const auto kept = std::stable_partition(m_waiting.begin(), m_waiting.end(), [](const Entry& entry) { return entry.kind != Kind::Message; });
        dropped.insert(dropped.end(), std::make_move_iterator(kept), std::make_move_iterator(m_waiting.end()));
        m_waiting.erase(kept, m_waiting.end());
    }
}

void WebSocketInbox::startReceiving()
{
    std::lock_guard lock(m_mutex);
    m_receiving = true;
}

void WebSocketInbox::clear()
{
    std::deque<Entry> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_waiting);
        // A share the dispatcher refused is queued no more: the next push queues one.
        m_shareQueued = false;
    }
}
