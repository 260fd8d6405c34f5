// The login service's answer: any text the service sends with status 200. It must end in an
// accepted login whose texts read back as JSON, or in a refusal with a message (the service's own may be empty), never a crash.
#include <cstdint>
#include <string>

#include "foundation/log/logger.h"
#include "loginoutcome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_logger.setLevel(Fw::LogFatal);
    const std::string body(reinterpret_cast<const char*>(data), size);
    LoginHttp::Outcome outcome;
    checkLoginOutcome(LoginHttp::parseJsonResponse(body, outcome), outcome, body);
    return 0;
}
