// A developer tool: a small generated world on 127.0.0.1 for the client to log into, made of the
// test world server of the tests. It writes the world's assets, answers the account login over
// HTTP and plays one game session after the other until it is stopped (SIGINT or SIGTERM).
#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "gamesession.h"
#include "loginservice.h"
#include "worldassets.h"

namespace {

std::atomic<bool> s_stopping{false};

void stop(int) { s_stopping = true; }

struct Options
{
    uint16_t loginPort{0};
    uint16_t gamePort{0};
    std::filesystem::path assets{"."};
};

// A port number, or nothing when the text is none.
std::optional<uint16_t> portOf(const std::string& text)
{
    std::size_t used = 0;
    const unsigned long port = std::stoul(text, &used);
    if(used != text.size() || port > 65535)
        return std::nullopt;
    return uint16_t(port);
}

bool parse(int argc, char** argv, Options& options)
{
    for(int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&](std::string_view name) { return std::string(arg.substr(name.size())); };
        try {
            std::optional<uint16_t> port;
            if(arg.starts_with("--login-port=") && (port = portOf(value("--login-port="))))
                options.loginPort = *port;
            else if(arg.starts_with("--game-port=") && (port = portOf(value("--game-port="))))
                options.gamePort = *port;
            else if(arg.starts_with("--assets="))
                options.assets = value("--assets=");
            else
                return false;
        } catch(const std::exception&) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if(!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--login-port=N] [--game-port=N] [--assets=DIR]\n"
                             "Ports 0 (the default) are chosen by the system; the assets go to DIR (default: .).\n",
                     argv[0]);
        return 2;
    }
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        std::filesystem::create_directories(options.assets);
        worldserver::writeWorldAssets(options.assets);
        const worldserver::Account account{"test", "test", "Knight"};
        const worldserver::WorldMap map{};
        // Nothing else runs in this process while the world waits for its client.
        const testworld::WorldRsaKey key;
        testworld::TestWorld world(options.gamePort, [] {});
        worldserver::LoginService login(account, world.port(), key);
        const uint16_t loginPort = login.start(options.loginPort);
        if(loginPort == 0) {
            std::fprintf(stderr, "worldserver: cannot listen on 127.0.0.1:%u\n", unsigned(options.loginPort));
            return 1;
        }
        // The first line names the login service, for the scripts that start this program.
        std::printf("login http://127.0.0.1:%u/login game 127.0.0.1:%u account %s password %s assets %s\n",
                    unsigned(loginPort), unsigned(world.port()), account.name.c_str(), account.password.c_str(),
                    std::filesystem::absolute(options.assets).c_str());
        std::fflush(stdout);
        worldserver::GameSession session(world, map, account, key);
        while(session.playNext(s_stopping)) {
        }
    } catch(const std::exception& e) {
        std::fprintf(stderr, "worldserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
