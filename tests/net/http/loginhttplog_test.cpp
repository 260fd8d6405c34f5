#include <string>

#include <gtest/gtest.h>

#include "net/http/loginhttplog.h"

namespace {

TEST(LoginHttpLog, RequestSecretsAreMaskedAndTheRestKept)
{
    LoggedRequest request;
    request.method = "POST";
    request.path = "/login";
    request.body = R"j({"authenticatorToken":"123456","email":"me@example.org","password":"hunter2","stayloggedin":true,"token":"123456","type":"login"})j";
    request.headers = {{"Authorization", "Bearer abc"}, {"User-Agent", "Mozilla/5.0"}};
    LoggedResponse response;
    response.version = "HTTP/1.1";
    response.status = 200;
    response.reason = "OK";
    response.body = R"j({"session":{"sessionkey":"0123456789abcdefghij","short":"abcdef"},"sessiondata":{"a":1},"playdata":{"worlds":[{"name":"W","password":"p"}]},"ticket":"t"})j";
    response.headers = {{"Set-Cookie", "id=42"}, {"Content-Type", "application/json"}};

    const std::vector<std::string> expected = {
        "======= HTTP LOG =======",
        "-- REQUEST --",
        "POST",
        "/login",
        R"j({"authenticatorToken":"***","email":"me@example.org","password":"***","stayloggedin":true,"token":"***","type":"login"})j",
        "Authorization\t***",
        "User-Agent\tMozilla/5.0",
        "-- RESPONSE --",
        "HTTP/1.1",
        "200",
        "OK",
        R"j({"playdata":{"worlds":[{"name":"W","password":"*** (1 bytes)"}]},"session":"***","sessiondata":"***","ticket":"t"})j",
        "",
        "Content-Type\tapplication/json",
        "Set-Cookie\t***",
        "=========",
    };
    EXPECT_EQ(httpExchangeLog(request, response), expected);
}

TEST(LoginHttpLog, BodiesAndSecretsOfEveryShape)
{
    struct Case
    {
        std::string body;
        RedactMode mode;
        std::string logged;
    };
    const Case cases[] = {
        {"", RedactMode::Request, ""},
        {R"j({"sessionKey":"0123456789abcdefghij"})j", RedactMode::Response, R"j({"sessionKey":"*** (20 bytes)"})j"},
        {R"j({"sessionKey":"abcdef"})j", RedactMode::Response, R"j({"sessionKey":"*** (6 bytes)"})j"},
        {R"j({"sessionKey":"abcdef"})j", RedactMode::Request, R"j({"sessionKey":"***"})j"},
        {R"j({"Cookie":{"a":1},"list":[{"secret":2},3]})j", RedactMode::Response, R"j({"Cookie":"***","list":[{"secret":"***"},3]})j"},
        {R"j([{"authCode":"x"}])j", RedactMode::Request, R"j([{"authCode":"***"}])j"},
        {std::string(3000, 'x'), RedactMode::Response, "[unparsed-body] 3000 bytes"},
        {"session=abcdef", RedactMode::Request, "[unparsed-body] 14 bytes"},
        // A zero byte ends no text: what follows it is part of the body, which is then no JSON.
        {R"j({"a":1})j" + std::string(1, '\0') + R"j({"token":"hidden"})j", RedactMode::Response, "[unparsed-body] 26 bytes"},
        // Masking and writing out recurse per level: a body nested past any answer is not parsed.
        {std::string(100000, '[') + std::string(100000, ']'), RedactMode::Response, "[unparsed-body] 200000 bytes"},
        {std::string(MaxLoginJsonDepth, '[') + std::string(MaxLoginJsonDepth, ']'), RedactMode::Response,
         std::string(MaxLoginJsonDepth, '[') + std::string(MaxLoginJsonDepth, ']')},
    };
    for(const Case& c : cases)
        EXPECT_EQ(redactBodyForLog(c.body, c.mode), c.logged) << c.body.substr(0, 40);
}

TEST(LoginHttpLog, SensitiveHeaders)
{
    for(const char* name : {"authorization", "Proxy-Authorization", "COOKIE", "set-cookie", "X-Auth-Token"})
        EXPECT_TRUE(isSensitiveHeader(name)) << name;
    for(const char* name : {"Content-Type", "X-Token-Count", "Cookies"})
        EXPECT_FALSE(isSensitiveHeader(name)) << name;
}

} // namespace
