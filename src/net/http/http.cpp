/*
 * Starts HTTP requests for scripts and reports their progress and end as calls on the Lua global
 * g_http. Each request gets a result with an id, listed in m_operations until it ends; the
 * client's callbacks fill in that result and post events to the dispatcher, which make the Lua
 * calls. Finished downloads go to a store that the resource manager reads through a lookup set by
 * init. m_mutex guards the tables of operations, sockets and downloads, and requests are refused
 * before init and after terminate.
 */
#include "net/http/http.h"

#include <vector>

#include <fmt/format.h>

#include "foundation/crypt/crypt.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "lua/luainterface.h"
#include "net/http/httpclient.h"
#include "net/http/loginrunner.h"
#include "net/http/websocketsession.h"

Http g_http;

namespace {

constexpr int DefaultTimeout = 2;
constexpr int64_t ProgressInterval = 100;

// The throttle and speed sample of one operation's progress, kept by its callback.
struct ProgressState
{
    int64_t lastEvent{0};
    // Lets the first event out whatever the clock reads, since lastEvent says nothing until one
    // was posted.
    bool posted{false};
    // Starts at the time the request is made, so the first speed also counts the wait before any
    // progress.
    int64_t sampleTime{0};
    std::size_t sampleBytes{0};
};

bool isHeaderValue(std::string_view text)
{
    // The length is given because the set holds a zero byte, at which a plain literal would end. A
    // line break in a value would end its header line and let the rest be read as another header.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool isHeaderName(std::string_view text)
{
    return !text.empty() && isHeaderValue(text) && text.find_first_of(" \t:") == std::string_view::npos;
}

int percentOf(std::size_t current, std::size_t total)
{
    // A total of 0 gives 0 percent rather than a division by zero. Fractions are cut off, so 999
    // of 1000 is 99, and a count past the total stays at 100.
    if(total == 0)
        return 0;
    const double percent = static_cast<double>(current) / static_cast<double>(total) * 100.0;
    return percent >= 100.0 ? 100 : percent <= 0.0 ? 0 : static_cast<int>(percent);
}

} // namespace

Http::Http() = default;

void Http::setUserAgent(const std::string& userAgent)
{
    if(!isHeaderValue(userAgent)) {
        g_logger.error("HTTP user agent refused: it holds a line break or a zero byte");
        return;
    }
    m_userAgent = userAgent;
}

void Http::addCustomHeader(const std::string& name, const std::string& value)
{
    if(!isHeaderName(name) || !isHeaderValue(value)) {
        g_logger.error("HTTP header refused: a bad header name, or a line break or zero byte in it");
        return;
    }
    m_customHeaders[name] = value;
}
// Defaulted here, where HttpClient and LoginRunner are complete types, as their unique_ptr members
// need for deleting them.
Http::~Http() = default;

void Http::init()
{
    if(m_running)
        return;
    if(!m_client)
        m_client = std::make_unique<HttpClient>();
    if(!m_loginRunner)
        m_loginRunner = std::make_unique<LoginRunner>();
    g_resources.setDownloadLookup([this](std::string_view name) -> const std::string* {
        const std::shared_ptr<HttpResult> found = findDownload(name);
        // The body stays put while the entry is kept: entries change only on the Lua thread.
        return found ? &found->response : nullptr;
    });
    m_webSocketInbox.startReceiving();
    m_running = true;
}

void Http::terminate()
{
    if(!m_running)
        return;
    // Cleared first, so that a start from here on is refused and a completion event still queued
    // stores nothing in the emptied download store.
    m_running = false;
    g_resources.setDownloadLookup(nullptr);
    // Requests and sessions are collected under the lock but canceled and closed after it is
    // released, because a request's completion takes the same mutex in eraseOperation.
    std::vector<std::shared_ptr<HttpRequest>> requests;
    std::vector<std::shared_ptr<WebSocketSession>> sessions;
    {
        std::lock_guard lock(m_mutex);
        for(auto& [id, session] : m_webSockets)
            sessions.push_back(std::move(session));
        m_webSockets.clear();
        for(auto& [id, operation] : m_operations) {
            // Progress events already queued for this operation see the flag and make no Lua call.
            operation->canceled = true;
            if(operation->request)
                requests.push_back(operation->request);
        }
        m_operations.clear();
        m_downloads.clear();
    }
    for(const auto& request : requests)
        m_client->cancel(request);
    // Every close starts before the first thread is joined, so they run side by side and the
    // exit waits for the longest of them, one bounded close, rather than for their sum. The
    // threads are joined here on the thread that terminates; then the events the dispatcher no
    // longer took go, with the ended sessions they carry.
    for(const auto& session : sessions)
        session->closeAtExit();
    sessions.clear();
    m_webSocketInbox.clear();
    m_client.reset();
    // Logins in flight are closed at once and end without an event.
    m_loginRunner.reset();
}

int Http::get(const std::string& url, int timeout) { return start(Kind::Get, url, {}, {}, timeout, false); }

int Http::post(const std::string& url, const std::string& data, int timeout, bool json, bool)
{
    // A refusal returns -1 before any operation exists, so no event follows it.
    if(data.empty()) {
        g_logger.errorFormatted("Invalid post request for {}, empty data, use get instead", url);
        return -1;
    }
    return start(Kind::Post, url, data, {}, timeout, json);
}

int Http::download(const std::string& url, const std::string& path, int timeout)
{
    // Checked before the transfer starts, so the key that storeDownload makes from the same path
    // is never empty.
    if(DownloadStore::keyOf(path).empty()) {
        g_logger.errorFormatted("Invalid download path '{}' for {}: it must name a file without '..', and not an absolute one", path, url);
        return -1;
    }
    return start(Kind::Download, url, {}, path, timeout, false);
}

int Http::start(Kind kind, const std::string& url, const std::string& data, const std::string& path, int timeout, bool json)
{
    if(!m_running || !m_client) {
        const char* name = kind == Kind::Get ? "get" : kind == Kind::Post ? "post" : "download";
        g_logger.errorFormatted("Http::{} called while the client is not running ({})", name, url);
        return -1;
    }
    const std::shared_ptr<HttpResult> result = createOperation(url);
    const int id = result->operationId;
    if(kind == Kind::Post)
        result->postData = data;

    // Only a timeout of 0 is replaced by the default; other values go through as given.
    auto request = makeRequestArgs(url, kind == Kind::Post ? "POST" : "GET", timeout == 0 ? DefaultTimeout : timeout);
    result->request = request;
    if(kind == Kind::Post) {
        // Set after makeRequestArgs has copied the custom headers, so these three win over custom
        // ones of the same name.
        request->body = data;
        request->headers["Accept"] = "*/*";
        request->headers["Connection"] = "close";
        request->headers["Content-Type"] = json ? "application/json" : "application/x-www-form-urlencoded";
    }

    // The callbacks hold the result only weakly through the request, which the result owns.
    request->onProgress = [result = std::weak_ptr<HttpResult>(result), state = ProgressState{0, false, g_clock.realMillis(), 0}, kind](std::size_t current, std::size_t total) mutable {
        // Fails once the result is gone; a weak pointer avoids a cycle, as the result holds the
        // request and the request holds this callback.
        const std::shared_ptr<HttpResult> operation = result.lock();
        if(!operation || operation->finished || operation->canceled)
            return false;
        const int percent = percentOf(current, total);
        const int64_t now = g_clock.realMillis();
        // Two calls within the same millisecond would divide by zero; the bytes of the skipped one
        // count in the next sample. 5000 bytes in 20 ms give 5000 * 1000 / 20 = 250000 bytes per
        // second.
        if(kind == Kind::Download && now - state.sampleTime >= 1) {
            operation->speed = static_cast<int>(static_cast<int64_t>(current - state.sampleBytes) * 1000 / (now - state.sampleTime));
            state.sampleTime = now;
            state.sampleBytes = current;
        }
        operation->progress = percent;
        // After the first event, those below 100 percent are at least ProgressInterval
        // milliseconds apart. One at 100 percent is not held back. The result's own progress and
        // speed are updated either way.
        if(percent < 100 && state.posted && now - state.lastEvent < ProgressInterval)
            return true;
        state.posted = true;
        state.lastEvent = now;
        const int speed = operation->speed;
        g_dispatcher.addEvent([operation, kind, percent, speed] {
            // Asked again because the operation may have ended between posting and running. As
            // finished is set before the completion is posted, no progress call reaches Lua after
            // the final one, and a last progress event may be dropped.
            if(operation->finished || operation->canceled)
                return;
            if(kind == Kind::Download)
                g_lua.callGlobalField("g_http", "onDownloadProgress", operation->operationId, operation->url, percent, speed);
            else
                g_lua.callGlobalField("g_http", kind == Kind::Get ? "onGetProgress" : "onPostProgress",
                                      operation->operationId, operation->url, percent);
        });
        return true;
    };

    // This callback holds the result strongly, so it outlives its removal from m_operations and
    // goes on into the completion event.
    const bool queued = m_client->performRequest(request, [this, kind, result, path](std::unique_ptr<HttpResponse> response) {
        result->finished = true;
        if(response) {
            result->status = response->statusCode;
            result->size = static_cast<int>(response->body.size());
            result->response = std::move(response->body);
            result->progress = 100;
        }
        // The body has been moved out of the response by now; formatError reads only its codes and
        // message.
        result->error = formatError(response.get(), result->canceled);
        eraseOperation(result->operationId);
        postCompletion(kind, result, path, kind == Kind::Download ? Crypt::crc32(result->response, false) : std::string());
    });
    // The caller still gets a valid id, and the failure reaches the script as an ordinary
    // completion event with this error.
    if(!queued) {
        result->finished = true;
        result->error = "http_error::queue";
        eraseOperation(id);
        postCompletion(kind, result, path, Crypt::crc32({}, false));
    }
    return id;
}

std::shared_ptr<HttpResult> Http::createOperation(const std::string& url)
{
    auto result = std::make_shared<HttpResult>();
    result->url = url;
    result->operationId = m_nextOperationId.fetch_add(1);
    std::lock_guard lock(m_mutex);
    m_operations[result->operationId] = result;
    return result;
}

std::shared_ptr<HttpRequest> Http::makeRequestArgs(const std::string& url, const std::string& method, int timeout)
{
    auto request = std::make_shared<HttpRequest>();
    request->url = url;
    request->method = method;
    request->connectTimeout = timeout;
    if(m_timeoutOnReadWrite)
        request->transferTimeout = timeout;
    request->followRedirects = true;
    request->maxBodySize = m_maxResponseSize;
    request->headers["User-Agent"] = m_userAgent;
    // Copied after the User-Agent, so a custom header of that name replaces it. Only custom names
    // are entered in originHeaders.
    for(const auto& [name, value] : m_customHeaders) {
        request->headers[name] = value;
        request->originHeaders.insert(name);
    }
    return request;
}

void Http::eraseOperation(int id)
{
    // An id already gone, as after terminate has emptied the table, is no error.
    std::lock_guard lock(m_mutex);
    m_operations.erase(id);
}

void Http::postCompletion(Kind kind, const std::shared_ptr<HttpResult>& result, const std::string& path, std::string checksum)
{
    // The body is read from the result, which nothing writes once it has finished.
    g_dispatcher.addEvent([this, kind, result, path, checksum = std::move(checksum)] {
        const int id = result->operationId;
        switch(kind) {
            case Kind::Get: g_lua.callGlobalField("g_http", "onGet", id, result->url, result->error, result->response); break;
            case Kind::Post: g_lua.callGlobalField("g_http", "onPost", id, result->url, result->error, result->response); break;
            case Kind::Download:
                // Stored before the Lua call, so the script's handler can already open the file. A
                // failed download is not stored but is still reported.
                if(result->error.empty())
                    storeDownload(path, result);
                g_lua.callGlobalField("g_http", "onDownload", id, result->url, result->error, path, checksum);
                break;
        }
    });
}

void Http::storeDownload(const std::string& path, const std::shared_ptr<HttpResult>& result)
{
    // The event may run after terminate has cleared the store, and would otherwise put a body back
    // into it.
    if(!m_running)
        return;
    std::lock_guard lock(m_mutex);
    m_downloads.store(DownloadStore::keyOf(path), result);
}

void Http::setMaxDownloadsSize(std::size_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_downloads.setMaxTotalSize(bytes);
}

std::shared_ptr<HttpResult> Http::findDownload(std::string_view name)
{
    // Lookups drop one leading "/" as stored keys do, and take any name as it is after that.
    const std::string key(name.starts_with('/') ? name.substr(1) : name);
    std::lock_guard lock(m_mutex);
    // A name that keyOf refuses, such as "../a", simply finds nothing, since no entry is stored
    // under it.
    return m_downloads.find(key);
}

bool Http::cancel(int id)
{
    std::shared_ptr<HttpRequest> request;
    std::shared_ptr<WebSocketSession> session;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_operations.find(id);
        // exchange returns the earlier value, so only the first cancel of an operation passes its
        // request on. The entry stays listed until its completion removes it.
        if(it != m_operations.end() && !it->second->canceled.exchange(true))
            request = it->second->request;
        if(const auto socket = m_webSockets.find(id); socket != m_webSockets.end())
            session = socket->second;
    }
    if(request && m_client)
        m_client->cancel(request);
    if(session)
        session->stop(); // its close event follows
    // True for an unknown id as well, so the answer does not tell whether anything was canceled.
    return true;
}

// Turns the outcome into the error text given to Lua, where an empty text means success. The order
// of the checks decides: a missing response comes first, then a cancel, which wins even over a
// 200, then the client's own error code, then the status. A 204 gives an empty text, and a 404
// with the message "Not Found" gives "http_status::404 Not Found".
std::string Http::formatError(const HttpResponse* response, bool canceled)
{
    if(!response)
        return "http_error::no_response";
    const int code = static_cast<int>(response->errorCode);
    if(response->errorCode == HttpErrorCode::Canceled || canceled)
        return "canceled";
    if(code != 0)
        return response->errorMessage.empty() ? fmt::format("http_error_code::{}", code) : response->errorMessage;
    if(response->statusCode >= 200 && response->statusCode <= 299)
        return {};
    if(!response->errorMessage.empty())
        return fmt::format("http_status::{} {}", response->statusCode, response->errorMessage);
    return fmt::format("http_status::{}", response->statusCode);
}
