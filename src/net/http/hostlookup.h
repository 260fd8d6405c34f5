#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

// A host name looked up on a thread that nothing joins: the system's lookup cannot be
// interrupted, and neither its caller nor the program's exit may wait for one that hangs. The
// caller waits on a timer of its own, which `onEnd` (run on the caller's executor) cancels, and
// abandons the lookup as soon as its wait is over, whatever ended it; one that ends later is
// dropped with its thread. That thread holds only what it shares with the lookup: it touches
// nothing the caller or the program may have destroyed meanwhile.
class HostLookup
{
public:
    // For the tests: names are looked up at the name server on this port of 127.0.0.1 alone,
    // each query waiting that long for its answer; port 0 gives back the system's own servers.
    struct NameServer
    {
        uint16_t port{0};
        int waitSeconds{5};
    };
    static void setNameServer(NameServer server);
    // Lookups that may hang at once (each keeps a thread); past them `start` refuses.
    static constexpr int MaxPending = 16;

    struct Result
    {
        boost::system::error_code error;
        boost::asio::ip::tcp::resolver::results_type endpoints;
    };

    // Null when too many lookups are still running. `onEnd` is posted to `executor` once the
    // lookup ends, unless abandoned first; it must not abandon the lookup itself.
    static std::shared_ptr<HostLookup> start(const std::string& host, const std::string& service, boost::asio::any_io_executor executor,
                                             std::function<void()> onEnd);
    // On the caller's executor: from here on nothing is posted to it and `onEnd` is let go. The
    // result, once the lookup has ended.
    std::optional<Result> abandon();

    struct State;
    explicit HostLookup(std::shared_ptr<State> state) : m_state(std::move(state)) {}

private:
    std::shared_ptr<State> m_state;
};
