#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <thread>

#include "net/http/httprequest.h"

// Performs HTTP(S) requests one at a time, in the order queued, on one worker thread of its own.
// Completions and progress are called on that thread; a completion owns the response it gets.
class HttpClient
{
public:
    using Completion = std::function<void(std::unique_ptr<HttpResponse>)>;

    HttpClient();
    // Cancels the running and the queued requests (each still gets its completion) and joins.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // False when the worker no longer takes requests.
    bool performRequest(std::shared_ptr<HttpRequest> request, Completion completion);
    // Sets the request's cancel flag and aborts it when it is the one running.
    void cancel(const std::shared_ptr<HttpRequest>& request);

private:
    struct Worker;
    std::unique_ptr<Worker> m_worker;
    std::thread m_thread;
};
