// The WebSocket sessions of g_http.
#include "net/http/http.h"

#include <chrono>
#include <map>
#include <strings.h>

#include <fmt/format.h>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "lua/luainterface.h"
#include "net/http/websocketsession.h"

namespace {

constexpr int DefaultHandshakeSeconds = 2;

} // namespace

int Http::ws(const std::string& url, int timeout)
{
    if(!m_running) {
        g_logger.errorFormatted("Http::ws called while the client is not running ({})", url);
        return -1;
    }
    const std::shared_ptr<HttpResult> result = createOperation(url);
    const int id = result->operationId;

    // The user agent first; a custom header of the same name in another case replaces it.
    std::map<std::string, std::string> headers{{"User-Agent", m_userAgent}};
    for(const auto& custom : m_customHeaders) {
        std::erase_if(headers, [&](const auto& entry) { return strcasecmp(entry.first.c_str(), custom.first.c_str()) == 0; });
        headers[custom.first] = custom.second;
    }

    WebSocketSession::Callbacks callbacks;
    callbacks.onOpen = [this, result] {
        result->connected = true;
        m_webSocketInbox.push(WebSocketInbox::Kind::Lifecycle,
                              [id = result->operationId] { g_lua.callGlobalField("g_http", "onWsOpen", id, "code::websocket_open"); });
    };
    callbacks.onMessage = [this, id](std::string text) {
        m_webSocketInbox.push(WebSocketInbox::Kind::Message, [this, id, text = std::move(text)] {
            g_lua.callGlobalField("g_http", "onWsMessage", id, text);
            // Taken by the script: the session may read on. The handler may have ended it.
            if(const auto session = findSession(id))
                session->delivered(text.size());
        });
    };
    callbacks.onError = [this, result](std::string reason) {
        result->error = reason;
        const int id = result->operationId;
        postSessionEnd(takeSession(id), [id, text = fmt::format("close_code::error {}", reason)] {
            g_lua.callGlobalField("g_http", "onWsError", id, text);
        });
    };
    callbacks.onClose = [this, id] {
        postSessionEnd(takeSession(id), [id] { g_lua.callGlobalField("g_http", "onWsClose", id, "close_code::normal"); });
    };

    const int seconds = timeout == 0 ? DefaultHandshakeSeconds : timeout;
    auto session = std::make_shared<WebSocketSession>(url, std::chrono::seconds(seconds), std::move(headers), std::move(callbacks));
    {
        std::lock_guard lock(m_mutex);
        m_webSockets[id] = session;
    }
    session->start();
    return id;
}

bool Http::wsSend(int id, const std::string& message)
{
    const std::shared_ptr<WebSocketSession> session = findSession(id);
    if(!session)
        return false;
    session->send(message);
    return true;
}

std::shared_ptr<WebSocketSession> Http::findSession(int id)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_webSockets.find(id);
    return it == m_webSockets.end() ? nullptr : it->second;
}

std::shared_ptr<WebSocketSession> Http::takeSession(int id)
{
    std::lock_guard lock(m_mutex);
    m_operations.erase(id);
    const auto it = m_webSockets.find(id);
    if(it == m_webSockets.end())
        return nullptr;
    std::shared_ptr<WebSocketSession> session = std::move(it->second);
    m_webSockets.erase(it);
    return session;
}

void Http::postSessionEnd(std::shared_ptr<WebSocketSession> session, std::function<void()> event)
{
    // A session already taken by terminate is released there: only the event is left to deliver.
    // Else the session's thread is joined on the processing thread once the event has run, or by
    // terminate when the dispatcher takes no more events.
    m_webSocketInbox.push(WebSocketInbox::Kind::Lifecycle, [session = std::move(session), event = std::move(event)]() mutable {
        event();
        session.reset();
    });
}

void Http::stopWebSocketReading()
{
    m_webSocketInbox.stopReceiving();
    std::vector<std::shared_ptr<WebSocketSession>> sessions;
    {
        std::lock_guard lock(m_mutex);
        for(const auto& [id, session] : m_webSockets)
            sessions.push_back(session);
    }
    for(const auto& session : sessions)
        session->stopReading();
}
