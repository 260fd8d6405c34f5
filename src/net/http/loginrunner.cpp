#include "net/http/loginrunner.h"

#include <boost/asio/post.hpp>

LoginRunner::LoginRunner() : m_guard(m_io.get_executor())
{
    m_thread = std::thread([this] { m_io.run(); });
}

LoginRunner::~LoginRunner()
{
    boost::asio::post(m_io, [this] {
        m_closing = true;
        // A closer may end its login at once; the snapshot keeps the walk off the map it changes.
        const std::map<int, Closer> flights = m_flights;
        for(const auto& [id, close] : flights)
            close();
    });
    m_guard.reset();
    m_thread.join();
    m_kept.clear();
}

int LoginRunner::track(Closer closer)
{
    const int id = ++m_nextId;
    m_flights.emplace(id, std::move(closer));
    return id;
}

void LoginRunner::untrack(int id) { m_flights.erase(id); }

void LoginRunner::keepUntilEnd(std::shared_ptr<void> object)
{
    std::lock_guard lock(m_keptMutex);
    m_kept.push_back(std::move(object));
}
