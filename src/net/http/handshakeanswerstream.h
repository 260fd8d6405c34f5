#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/asio/compose.hpp>
#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/websocket/error.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include "net/http/interimanswers.h"

// The layer under a WebSocket that reads its handshake's answer first. Interim answers (a
// "100 Continue" before the "101 Switching Protocols") are dropped, as the other clients drop
// them; a final answer other than 101 is handed over as far as its header, and the read that
// would go on into its body fails as a declined upgrade: its body, chunk framing and trailers are
// never read, so that no peer can make the handshake read without end. After a 101 the layer
// passes everything through.
template<class Next>
class HandshakeAnswerStream
{
public:
    // The status lines and headers of the interim answers and the final one together, the bound
    // of the parser that reads the final one after this layer.
    static constexpr std::size_t MaxHeaderSize = 8192;

    using executor_type = typename Next::executor_type;
    using next_layer_type = Next;

    template<class... Args>
    explicit HandshakeAnswerStream(Args&&... args) : m_next(std::forward<Args>(args)...)
    {
    }

    executor_type get_executor() noexcept { return m_next.get_executor(); }
    Next& next_layer() noexcept { return m_next; }
    const Next& next_layer() const noexcept { return m_next; }

    // Why the handshake's reading failed here, when it did for more interim answers than allowed.
    const std::string& refusal() const { return m_refusal; }

    template<class Buffers, class Token>
    auto async_write_some(const Buffers& buffers, Token&& token)
    {
        return m_next.async_write_some(buffers, std::forward<Token>(token));
    }

    template<class Buffers, class Token>
    auto async_read_some(const Buffers& buffers, Token&& token)
    {
        return boost::asio::async_compose<Token, void(boost::beast::error_code, std::size_t)>(ReadOp<Buffers>{*this, buffers},
                                                                                            token, m_next);
    }

private:
    enum class Stage { Screening, Declined, Passing };

    template<class Buffers>
    struct ReadOp
    {
        HandshakeAnswerStream& stream;
        Buffers buffers;
        bool forwarded{false};

        template<class Self>
        void operator()(Self& self)
        {
            step(self);
        }

        template<class Self>
        void operator()(Self& self, boost::beast::error_code error, std::size_t got)
        {
            if(forwarded)
                return self.complete(error, got);
            stream.m_held.commit(got);
            if(error)
                return self.complete(error, 0);
            step(self);
        }

        template<class Self>
        void step(Self& self)
        {
            if(stream.m_stage == Stage::Screening) {
                bool needMore = false;
                if(const boost::beast::error_code error = stream.sift(needMore))
                    return self.complete(error, 0);
                if(needMore)
                    return stream.m_next.async_read_some(stream.m_held.prepare(stream.m_held.max_size() - stream.m_held.size()),
                                                         std::move(self));
            }
            if(stream.m_held.size() > 0) {
                const std::size_t copied = boost::asio::buffer_copy(buffers, stream.m_held.data());
                stream.m_held.consume(copied);
                return self.complete({}, copied);
            }
            if(stream.m_stage == Stage::Declined)
                return self.complete(boost::beast::websocket::error::upgrade_declined, 0);
            forwarded = true;
            stream.m_next.async_read_some(buffers, std::move(self));
        }
    };

    // Drops the whole interim answers held; once a final answer's header is whole, its stage is
    // set. Asks for more while a header is not whole.
    boost::beast::error_code sift(bool& needMore)
    {
        namespace http = boost::beast::http;
        while(m_stage == Stage::Screening) {
            http::response_parser<http::empty_body> parser;
            parser.header_limit(static_cast<std::uint32_t>(MaxHeaderSize - m_interimBytes));
            boost::beast::error_code error;
            const std::size_t used = parser.put(m_held.data(), error);
            if(error == http::error::need_more) {
                if(m_held.size() >= m_held.max_size())
                    return http::error::header_limit;
                needMore = true;
                return {};
            }
            if(error)
                return error;
            const unsigned status = parser.get().result_int();
            if(!InterimAnswers::isInterim(status)) {
                m_stage = status == 101 ? Stage::Passing : Stage::Declined;
                return {};
            }
            if(++m_interims > InterimAnswers::Max) {
                m_refusal = "more than " + std::to_string(InterimAnswers::Max) + " interim answers";
                return boost::asio::error::message_size;
            }
            m_interimBytes += used;
            if(m_interimBytes >= MaxHeaderSize)
                return http::error::header_limit;
            m_held.consume(used);
        }
        return {};
    }

    Next m_next;
    Stage m_stage{Stage::Screening};
    boost::beast::flat_buffer m_held{MaxHeaderSize};
    int m_interims{0};
    std::size_t m_interimBytes{0};
    std::string m_refusal;
};

template<class Next>
void teardown(boost::beast::role_type role, HandshakeAnswerStream<Next>& stream, boost::beast::error_code& error)
{
    using boost::beast::websocket::teardown;
    teardown(role, stream.next_layer(), error);
}

template<class Next, class Handler>
void async_teardown(boost::beast::role_type role, HandshakeAnswerStream<Next>& stream, Handler&& handler)
{
    using boost::beast::websocket::async_teardown;
    async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}
