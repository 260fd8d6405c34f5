#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <httplib.h>

#include "net/http/chunktrailerfilter.h"

class LoginWatch;

// How much of an answer may be read. httplib reads header lines, chunk-size lines, chunk
// extensions and trailers without bounding them, so a service sending any of them without end
// would grow the client's memory for as long as it liked: every byte read is charged, those
// before the body against the header limit as well. The exchange marks where the body starts
// (from the request's response handler).
class AnswerBudget
{
public:
    enum class Exceeded { None, Header, Total };

    AnswerBudget(std::size_t headerLimit, std::size_t totalLimit) : m_headerLimit(headerLimit), m_totalLimit(totalLimit) {}

    void bodyStarts(bool chunked);
    // Takes the bytes just read; false once a limit is passed.
    bool take(std::size_t bytes);
    // Drops the trailer fields of a chunked body from the bytes just read; returns how many are left.
    std::size_t filter(char* data, std::size_t size);
    Exceeded exceeded() const { return m_exceeded; }

private:
    std::size_t m_headerLimit;
    std::size_t m_totalLimit;
    std::size_t m_used{0};
    bool m_inBody{false};
    Exceeded m_exceeded{Exceeded::None};
    std::optional<ChunkTrailerFilter> m_chunks;
};

namespace headerbound {
// The socket record of httplib's clients, a protected type.
struct SocketAccess : httplib::ClientImpl
{
    using Socket = httplib::ClientImpl::Socket;
};
// Runs the exchange on `reader`'s own stream for the socket, read through the budget; reads and
// writes fail once the watch has ended.
bool process(httplib::ClientImpl& reader, const SocketAccess::Socket& socket, AnswerBudget& budget, const LoginWatch& watch,
             std::function<bool(httplib::Stream&)> exchange);
} // namespace headerbound

// An httplib client (plain or TLS) whose answers are read through a budget and a watch. httplib
// keeps the making of a connection's stream private to each client class, so a second client of
// the same class makes it: it only wraps the socket this one connected, with this one's timeouts.
template<typename Base>
class HeaderBoundClient final : public Base
{
public:
    HeaderBoundClient(const std::string& host, int port, AnswerBudget& budget, const LoginWatch& watch)
        : Base(host, port), m_reader(host, port), m_budget(budget), m_watch(watch)
    {
    }

private:
    bool process_socket(const typename Base::Socket& socket, std::function<bool(httplib::Stream&)> exchange) override
    {
        m_reader.set_read_timeout(this->read_timeout_sec_, this->read_timeout_usec_);
        m_reader.set_write_timeout(this->write_timeout_sec_, this->write_timeout_usec_);
        return headerbound::process(m_reader, socket, m_budget, m_watch, std::move(exchange));
    }

    Base m_reader;
    AnswerBudget& m_budget;
    const LoginWatch& m_watch;
};
