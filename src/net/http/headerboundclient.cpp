#include "net/http/headerboundclient.h"

namespace {

using ProcessSocket = bool (httplib::ClientImpl::*)(const headerbound::SocketAccess::Socket&, std::function<bool(httplib::Stream&)>);

// httplib's stream making is a private virtual function of its clients. An explicit instantiation
// may name a private member; its friend hands the member's address out. Called on a client, the
// address still reaches that client's own (plain or TLS) version.
struct ProcessSocketTag
{
    friend ProcessSocket processSocketOf(ProcessSocketTag);
};
template<ProcessSocket Member>
struct ExposeProcessSocket
{
    friend ProcessSocket processSocketOf(ProcessSocketTag) { return Member; }
};
template struct ExposeProcessSocket<&httplib::ClientImpl::process_socket>;

// A connection's stream whose reads are charged to a budget; a read past it fails as a broken
// connection would.
class BudgetedStream final : public httplib::Stream
{
public:
    BudgetedStream(httplib::Stream& inner, HeaderBudget& budget) : m_inner(inner), m_budget(budget) {}

    bool is_readable() const override { return m_inner.is_readable(); }
    bool is_writable() const override { return m_inner.is_writable(); }
    ssize_t read(char* ptr, size_t size) override
    {
        const ssize_t count = m_inner.read(ptr, size);
        if(count > 0 && !m_budget.take(static_cast<std::size_t>(count)))
            return -1;
        return count;
    }
    ssize_t write(const char* ptr, size_t size) override { return m_inner.write(ptr, size); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { m_inner.get_remote_ip_and_port(ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { m_inner.get_local_ip_and_port(ip, port); }
    socket_t socket() const override { return m_inner.socket(); }

private:
    httplib::Stream& m_inner;
    HeaderBudget& m_budget;
};

} // namespace

bool HeaderBudget::take(std::size_t bytes)
{
    if(m_inBody)
        return true;
    m_used += bytes;
    m_exceeded = m_exceeded || m_used > m_limit;
    return !m_exceeded;
}

bool headerbound::process(httplib::ClientImpl& reader, const SocketAccess::Socket& socket, HeaderBudget& budget,
                          std::function<bool(httplib::Stream&)> exchange)
{
    return (reader.*processSocketOf(ProcessSocketTag{}))(socket, [&](httplib::Stream& stream) {
        BudgetedStream budgeted(stream, budget);
        return exchange(budgeted);
    });
}
