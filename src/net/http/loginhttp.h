#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "lua/luaobject.h"

class LoginRunner;

// The account login over HTTPS: posts the credentials as JSON to the login service and hands the
// answer's session, worlds and characters to EnterGame.loginSuccess as compact JSON texts, or an
// error text and code to EnterGame.loginFailed. The exchange runs asynchronously beside every other
// login on the HTTP client's login runner; plain HTTP is spoken only when the script asks for it.
class LoginHttp : public LuaObject
{
public:
    // Upper bounds of one exchange, in seconds: to connect (and shake hands), for each read and for
    // each write. The whole login ends the three together after the script asked for it, however
    // slowly the service answers.
    struct Timeouts
    {
        int connect{10};
        int read{30};
        int write{10};
    };
    static void setTimeouts(Timeouts timeouts);
    static Timeouts timeouts();
    static constexpr std::size_t MaxAnswerSize = 4u * 1024 * 1024;
    // The status line and headers of an answer; past it the login fails with "header limit exceeded".
    // Its chunk framing and trailers are bounded as g_http's are (AnswerFraming).
    static constexpr std::size_t MaxHeaderSize = 64u * 1024;

    void httpLogin(const std::string& host, const std::string& path, uint16_t port, const std::string& email,
                   const std::string& password, int requestId, bool httpOnly, const std::string& token);

    // The last accepted answer's texts and the last failure's message, as the events gave them.
    const std::string& getSession() const { return m_session; }
    const std::string& getWorlds() const { return m_worlds; }
    const std::string& getCharacters() const { return m_characters; }
    const std::string& getErrorText() const { return m_errorText; }

    struct Task
    {
        std::string host;
        std::string path;
        uint16_t port{0};
        std::string email;
        std::string password;
        std::string token;
        int requestId{0};
        bool httpOnly{false};
        // When the script asked, and the bounds then in force; the login fills in what is missing.
        std::optional<std::chrono::steady_clock::time_point> asked{};
        std::optional<Timeouts> limits{};
    };
    // What one login ends in; each login has its own, so two in flight do not mix.
    struct Outcome
    {
        bool success{false};
        std::string session;
        std::string worlds;
        std::string characters;
        std::string message;
        int code{-1};
        // Ended by the program's exit: no event is due.
        bool cancelled{false};
    };
    // The whole exchange, on the calling thread.
    static Outcome loginWorker(const Task& task);
    // Reads a status-200 answer into the outcome's texts, or its message on failure.
    static bool parseJsonResponse(const std::string& body, Outcome& outcome);

private:
    struct HttpResponse
    {
        bool received{false};
        int status{-1};
        std::string reason{};
        std::string body{};
        bool cancelled{false};
    };
    // The asynchronous steps: the whole login and its requests over HTTPS and plain HTTP, on a
    // runner's context (or, without one, a context that nothing closes). Apart, so that this
    // header needs no I/O library.
    struct Exchange;
    // Queues the outcome's event, which takes the reference along: the object is let go on the
    // processing thread, where its fields table lives.
    // From the runner's thread, `runner` keeps the object when the event cannot be queued (the
    // dispatcher has shut down).
    static void deliver(std::shared_ptr<LoginHttp> self, int requestId, Outcome outcome, LoginRunner* runner = nullptr);

    std::string m_characters;
    std::string m_worlds;
    std::string m_session;
    std::string m_errorText;
};
