// The login service's answer: any text the service sends with status 200. It must end in an
// accepted login whose texts read back as JSON, or in a refusal with a message, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/log/logger.h"
#include "net/http/loginhttp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_logger.setLevel(Fw::LogFatal);
    const std::string body(reinterpret_cast<const char*>(data), size);
    LoginHttp::Outcome outcome;
    if(!LoginHttp::parseJsonResponse(body, outcome)) {
        if(outcome.message.empty())
            std::abort();
        return 0;
    }
    for(const std::string* text : {&outcome.session, &outcome.worlds, &outcome.characters})
        if(!nlohmann::json::accept(*text))
            std::abort();
    return 0;
}
