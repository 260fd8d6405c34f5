// The login service's answer as it comes off the socket: the status line, the headers, a sized,
// chunked or closing body and the JSON in it, served by a peer on 127.0.0.1. Every answer must
// end the login, in bounded time, in an accepted login or a refusal with a message.
#include <cstdint>
#include <string>

#include "foundation/log/logger.h"
#include "loginoutcome.h"
#include "loopbackpeer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_logger.setLevel(Fw::LogFatal);
    LoginHttp::setTimeouts({2, 2, 2});
    LoopbackPeer& peer = LoopbackPeer::get();
    const std::string answer(reinterpret_cast<const char*>(data), size);
    peer.setReply([answer](const std::string&) { return answer; });

    LoginHttp::Task task;
    task.host = "127.0.0.1";
    task.port = peer.port();
    task.path = "/login";
    task.email = "player@example.org";
    task.password = "secret";
    task.httpOnly = true;
    const LoginHttp::Outcome outcome = LoginHttp::loginWorker(task);
    checkLoginOutcome(outcome.success, outcome, answer);
    return 0;
}
