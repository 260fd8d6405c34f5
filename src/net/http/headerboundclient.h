#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <httplib.h>

// How much of an answer may come before its body: httplib reads header lines without bounding
// their number, so a service sending them without end would grow the client's memory for as long
// as it liked. The exchange marks where the body starts (from the request's response handler).
class HeaderBudget
{
public:
    explicit HeaderBudget(std::size_t limit) : m_limit(limit) {}

    void bodyStarts() { m_inBody = true; }
    // Takes the bytes just read; false once the status line and headers have passed the limit.
    bool take(std::size_t bytes);
    bool exceeded() const { return m_exceeded; }

private:
    std::size_t m_limit;
    std::size_t m_used{0};
    bool m_inBody{false};
    bool m_exceeded{false};
};

namespace headerbound {
// The socket record of httplib's clients, a protected type.
struct SocketAccess : httplib::ClientImpl
{
    using Socket = httplib::ClientImpl::Socket;
};
// Runs the exchange on `reader`'s own stream for the socket, read through the budget.
bool process(httplib::ClientImpl& reader, const SocketAccess::Socket& socket, HeaderBudget& budget,
             std::function<bool(httplib::Stream&)> exchange);
} // namespace headerbound

// An httplib client (plain or TLS) whose answers are read through a header budget. httplib keeps
// the making of a connection's stream private to each client class, so a second client of the
// same class makes it: it only wraps the socket this one connected, with this one's timeouts.
template<typename Base>
class HeaderBoundClient final : public Base
{
public:
    HeaderBoundClient(const std::string& host, int port, HeaderBudget& budget) : Base(host, port), m_reader(host, port), m_budget(budget) {}

private:
    bool process_socket(const typename Base::Socket& socket, std::function<bool(httplib::Stream&)> exchange) override
    {
        m_reader.set_read_timeout(this->read_timeout_sec_, this->read_timeout_usec_);
        m_reader.set_write_timeout(this->write_timeout_sec_, this->write_timeout_usec_);
        return headerbound::process(m_reader, socket, m_budget, std::move(exchange));
    }

    Base m_reader;
    HeaderBudget& m_budget;
};
