#include "net/http/hostlookup.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>

#include <boost/asio/detail/socket_ops.hpp>
#include <boost/asio/ip/basic_resolver_query.hpp>
#include <boost/asio/post.hpp>

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// What the lookup threads share with each other and with the program; held by each thread, so
// that the static's destruction at exit leaves a lookup still hanging sound.
struct Registry
{
    std::atomic<int> pending{0};
    std::mutex mutex;
    HostLookup::NameServer nameServer;
};

const std::shared_ptr<Registry>& registry()
{
    static const auto shared = std::make_shared<Registry>();
    return shared;
}

void useNameServer(const HostLookup::NameServer& server)
{
    // The resolver's state is the thread's own: only this lookup asks that server.
    res_init();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(server.port);
    _res.nscount = 1;
    _res.nsaddr_list[0] = address;
    _res.retrans = std::max(1, server.waitSeconds);
    _res.retry = 1;
}

} // namespace

struct HostLookup::State
{
    std::string host;
    std::string service;
    std::mutex mutex;
    // Set by the thread while the caller still waits; read by the caller once it stopped.
    bool done{false};
    int error{0};
    int systemError{0};
    addrinfo* found{nullptr};
    // The caller's while it waits, cleared once it stopped: the thread then touches neither.
    std::optional<asio::any_io_executor> executor;
    std::function<void()> onEnd;

    ~State()
    {
        if(found)
            ::freeaddrinfo(found);
    }
};

void HostLookup::setNameServer(NameServer server)
{
    const auto& shared = registry();
    std::lock_guard lock(shared->mutex);
    shared->nameServer = server;
}

std::shared_ptr<HostLookup> HostLookup::start(const std::string& host, const std::string& service, asio::any_io_executor executor,
                                              std::function<void()> onEnd)
{
    std::shared_ptr<Registry> shared = registry();
    if(shared->pending.fetch_add(1) >= MaxPending) {
        shared->pending.fetch_sub(1);
        return nullptr;
    }
    NameServer server;
    {
        std::lock_guard lock(shared->mutex);
        server = shared->nameServer;
    }
    auto state = std::make_shared<State>();
    state->host = host;
    state->service = service;
    state->executor = std::move(executor);
    state->onEnd = std::move(onEnd);
    try {
        // The thread asks the system alone (no I/O context of its own, no library state that the
        // exit destroys) and keeps what it found in the shared state.
        std::thread([state, shared, server] {
            if(server.port != 0)
                useNameServer(server);
            const asio::ip::basic_resolver_query<tcp> query(state->host, state->service, asio::ip::resolver_base::flags());
            addrinfo hints = query.hints();
            addrinfo* found = nullptr;
            errno = 0;
            const int error = ::getaddrinfo(state->host.empty() ? nullptr : state->host.c_str(),
                                            state->service.empty() ? nullptr : state->service.c_str(), &hints, &found);
            const int systemError = errno;
            shared->pending.fetch_sub(1);
            std::lock_guard lock(state->mutex);
            if(!state->executor) {
                if(found)
                    ::freeaddrinfo(found);
                return;
            }
            state->done = true;
            state->error = error;
            state->systemError = systemError;
            state->found = found;
            // Posted while the caller still waits, so its context still runs.
            asio::post(*state->executor, [state] {
                std::lock_guard lock(state->mutex);
                if(state->onEnd)
                    state->onEnd();
            });
        }).detach();
    } catch(const std::system_error&) {
        shared->pending.fetch_sub(1);
        return nullptr;
    }
    return std::make_shared<HostLookup>(std::move(state));
}

std::optional<HostLookup::Result> HostLookup::abandon()
{
    std::function<void()> onEnd;
    std::lock_guard lock(m_state->mutex);
    m_state->executor.reset();
    onEnd.swap(m_state->onEnd);
    if(!m_state->done)
        return std::nullopt;
    Result result;
    if(m_state->error == 0) {
        result.endpoints = tcp::resolver::results_type::create(m_state->found, m_state->host, m_state->service);
    } else {
        errno = m_state->systemError;
        result.error = asio::detail::socket_ops::translate_addrinfo_error(m_state->error);
    }
    return result;
}
