#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "net/http/httprequest.h"

// One operation of the scripts' HTTP client, shared by the operations table, the transfer's
// callbacks, the queued events and, after a successful download, the downloads table.
struct HttpResult
{
    std::string url;
    int operationId{0};
    int status{0};
    int size{0};
    std::atomic<int> progress{0};
    std::atomic<int> speed{0};
    std::atomic<bool> connected{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> canceled{false};
    std::string postData;
    std::string response;
    std::string error;
    // Kept so that cancel and terminate can reach a running request.
    std::shared_ptr<HttpRequest> request;
};
