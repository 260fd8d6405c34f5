#include "net/http/headerboundclient.h"

#include "net/http/loginwatch.h"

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

// A connection's stream whose reads are charged to a budget and filtered by it; a read past the
// budget, or any read or write once the watch has ended, fails as a broken connection would.
class BudgetedStream final : public httplib::Stream
{
public:
    BudgetedStream(httplib::Stream& inner, AnswerBudget& budget, const LoginWatch& watch) : m_inner(inner), m_budget(budget), m_watch(watch) {}

    bool is_readable() const override { return m_inner.is_readable(); }
    bool is_writable() const override { return m_inner.is_writable(); }
    ssize_t read(char* ptr, size_t size) override
    {
        // Bytes the filter drops are read past, so that a read ends only at the stream's end.
        for(;;) {
            if(!m_watch.running())
                return -1;
            const ssize_t count = m_inner.read(ptr, size);
            if(count <= 0)
                return count;
            if(!m_budget.take(static_cast<std::size_t>(count)))
                return -1;
            if(const std::size_t kept = m_budget.filter(ptr, static_cast<std::size_t>(count)); kept > 0)
                return static_cast<ssize_t>(kept);
        }
    }
    ssize_t write(const char* ptr, size_t size) override { return m_watch.running() ? m_inner.write(ptr, size) : -1; }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { m_inner.get_remote_ip_and_port(ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { m_inner.get_local_ip_and_port(ip, port); }
    socket_t socket() const override { return m_inner.socket(); }

private:
    httplib::Stream& m_inner;
    AnswerBudget& m_budget;
    const LoginWatch& m_watch;
};

} // namespace

void AnswerBudget::bodyStarts(bool chunked)
{
    m_inBody = true;
    if(chunked)
        m_chunks.emplace();
}

bool AnswerBudget::take(std::size_t bytes)
{
    m_used += bytes;
    if(m_exceeded == Exceeded::None && !m_inBody && m_used > m_headerLimit)
        m_exceeded = Exceeded::Header;
    if(m_exceeded == Exceeded::None && m_used > m_totalLimit)
        m_exceeded = Exceeded::Total;
    return m_exceeded == Exceeded::None;
}

std::size_t AnswerBudget::filter(char* data, std::size_t size)
{
    return m_chunks ? m_chunks->filter(data, size) : size;
}

bool headerbound::process(httplib::ClientImpl& reader, const SocketAccess::Socket& socket, AnswerBudget& budget, const LoginWatch& watch,
                          std::function<bool(httplib::Stream&)> exchange)
{
    return (reader.*processSocketOf(ProcessSocketTag{}))(socket, [&](httplib::Stream& stream) {
        BudgetedStream budgeted(stream, budget, watch);
        return exchange(budgeted);
    });
}
