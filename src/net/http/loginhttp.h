#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lua/luaobject.h"

// The account login over HTTPS: posts the credentials as JSON to the login service and hands the
// answer's session, worlds and characters to EnterGame.loginSuccess as compact JSON texts, or an
// error text and code to EnterGame.loginFailed. The exchange runs on the HTTP client's login
// worker; plain HTTP is spoken only when the script asks for it.
class LoginHttp : public LuaObject
{
public:
    // Upper bounds of one exchange, in seconds, so that a silent service cannot hold the worker.
    // The whole exchange ends after the three together, however slowly the service answers.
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
    static constexpr std::size_t MaxHeaderSize = 64u * 1024;
    // What chunk-size lines, extensions and trailers may add; the whole answer read is bounded by
    // the three together.
    static constexpr std::size_t MaxFramingSize = 256u * 1024;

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
    static HttpResponse loginHttpsJson(const Task& task, std::string& errorText);
    static HttpResponse loginHttpJson(const Task& task, std::string& errorText);
    static HttpResponse exchange(const Task& task, bool secure, std::string& errorText);
    void deliver(int requestId, const Outcome& outcome);

    std::string m_characters;
    std::string m_worlds;
    std::string m_session;
    std::string m_errorText;
};
