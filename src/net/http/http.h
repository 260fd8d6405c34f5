#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/http/downloadstore.h"
#include "net/http/httpresult.h"
#include "net/http/websocketinbox.h"

class HttpClient;
class LoginRunner;
class WebSocketSession;

// The scripts' HTTP client, `g_http` in Lua: every call returns an operation id at once and the
// outcome arrives as an event on the global table "g_http" (onGet, onDownloadProgress, ...).
// Successful downloads stay in memory and are served by the resource manager under "/downloads".
class Http
{
public:
    Http();
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // Starts the transfer worker and the login runner and offers the downloads to g_resources.
    void init();
    // Cancels everything in flight, forgets the downloads and stops the workers.
    void terminate();
    bool isRunning() const { return m_running.load(); }

    // Header texts holding a line break (or a zero byte, or a name with a colon or blank) are refused with
    // a logged error: they would add headers, or a body, of their own to every request.
    void setUserAgent(const std::string& userAgent);
    void setEnableTimeOutOnReadWrite(bool enable) { m_timeoutOnReadWrite = enable; }
    void addCustomHeader(const std::string& name, const std::string& value);
    // Responses longer than this fail; a limit for the program's memory, not a script setting.
    void setMaxResponseSize(std::size_t bytes) { m_maxResponseSize = bytes; }
    // The bound of the finished downloads kept in memory together; likewise no script setting.
    void setMaxDownloadsSize(std::size_t bytes);

    int get(const std::string& url, int timeout);
    int post(const std::string& url, const std::string& data, int timeout, bool json, bool unused);
    // A path that names no plain key (empty, absolute after its one leading "/", or with a ".."
    // segment) is refused with a logged error and -1.
    int download(const std::string& url, const std::string& path, int timeout);
    bool cancel(int id);

    // WebSocket sessions share the id sequence; their events are onWsOpen, onWsMessage,
    // onWsError and onWsClose on "g_http".
    int ws(const std::string& url, int timeout);
    bool wsSend(int id, const std::string& message);
    bool wsClose(int id) { return cancel(id); }
    // At exit, before the dispatchers' last run: the sessions read no more and the messages not
    // yet delivered are dropped, so that no peer keeps the program from ending. Their ends still
    // arrive.
    void stopWebSocketReading();

    // The finished download kept under the name with one leading "/" dropped, or null.
    std::shared_ptr<HttpResult> findDownload(std::string_view name);

    // The error text of a completion.
    static std::string formatError(const HttpResponse* response, bool canceled);

    // Where the logins run, apart from the shared pool that draws frames; null when stopped.
    LoginRunner* loginRunner() { return m_loginRunner.get(); }

private:
    enum class Kind { Get, Post, Download };

    int start(Kind kind, const std::string& url, const std::string& data, const std::string& path, int timeout, bool json);
    std::shared_ptr<HttpResult> createOperation(const std::string& url);
    std::shared_ptr<HttpRequest> makeRequestArgs(const std::string& url, const std::string& method, int timeout);
    void eraseOperation(int id);
    void postCompletion(Kind kind, const std::shared_ptr<HttpResult>& result, const std::string& path, std::string checksum);
    void storeDownload(const std::string& path, const std::shared_ptr<HttpResult>& result);
    // An ended session goes with its event, so it is released on the processing thread, never on
    // its own; when the dispatcher takes no more events it waits in the inbox for terminate.
    void postSessionEnd(std::shared_ptr<WebSocketSession> session, std::function<void()> event);
    std::shared_ptr<WebSocketSession> takeSession(int id);
    std::shared_ptr<WebSocketSession> findSession(int id);

    std::atomic<bool> m_running{false};
    bool m_timeoutOnReadWrite{false};
    std::atomic<int> m_nextOperationId{1};
    std::unordered_map<int, std::shared_ptr<HttpResult>> m_operations;
    DownloadStore m_downloads;
    std::unordered_map<int, std::shared_ptr<WebSocketSession>> m_webSockets;
    WebSocketInbox m_webSocketInbox;
    std::string m_userAgent{
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36"};
    std::unordered_map<std::string, std::string> m_customHeaders;
    std::size_t m_maxResponseSize{HttpRequest::DefaultMaxBodySize};
    std::mutex m_mutex;

    std::unique_ptr<HttpClient> m_client;
    std::unique_ptr<LoginRunner> m_loginRunner;
};

extern Http g_http;
