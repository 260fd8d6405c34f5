/*
 * Checks which texts the platform accepts as web addresses and what it hands to the desktop's
 * opener. The fixture puts a script named xdg-open first on PATH; the script records its arguments
 * in a file, so nothing is really opened. A test calls openUrl or openDir and then reads that
 * file, waiting for it because the opener runs as a separate process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "platform/platform.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

TEST(CheckedUrl, PrefixesBareAddressesAndRefusesTheRest)
{
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"example.org", "http://example.org"},
        {"https://example.org/a?b=1&c=2#top", "https://example.org/a?b=1&c=2#top"},
        {"http://example.org/", "http://example.org/"},
        {"www.example.org/path_(1)", "http://www.example.org/path_(1)"},
        {"http://example.org/caf\xc3\xa9", "http://example.org/caf\xc3\xa9"},
        // Holds a scheme, but does not start with one.
        {"/tmp/x.sh?http://", std::nullopt},
        {"file:///etc/passwd#https://", std::nullopt},
        // Local paths, even once prefixed.
        {"/tmp/x.sh", std::nullopt},
        {"", std::nullopt},
        {"http://", std::nullopt},
        {"example.org/a b", std::nullopt},
        {"example.org/`id`", std::nullopt},
        {"example.org/|cat", std::nullopt},
        {"example.org/\"x\"", std::nullopt},
        {"example.org/<x>", std::nullopt},
        {"example.org\\x", std::nullopt},
        {"example.org/\nx", std::nullopt},
        {"example.org/\x7f", std::nullopt},
    };
    for(const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Platform::checkedUrl(text), expected);
    }
}

// Puts a recording "xdg-open" first on PATH for the test's lifetime.
class PlatformOpener : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto opener = bin.write("xdg-open", "#!/bin/sh\n"
                                                  "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.tmp\"\n"
                                                  "mv \"$0.tmp\" \"$0.out\"\n");
        fs::permissions(opener, fs::perms::owner_all, fs::perm_options::replace);
        const char* path = std::getenv("PATH");
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        m_oldPath = path ? path : "";
        // The new directory goes in front because PATH is searched from left to right; a real
        // xdg-open further along is then never reached.
        setenv("PATH", (bin.path().string() + ":" + m_oldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", m_oldPath.c_str(), 1); }

    // The arguments the opener received; empty when it did not run within a few seconds.
    std::string openedWith(std::chrono::milliseconds patience = std::chrono::milliseconds(5000))
    {
        const auto out = bin / "xdg-open.out";
        // Counts the sleeps instead of reading a clock: the default 5000 ms allows 500 waits of 10
        // ms. Tests that expect no call pass a shorter time, since they always wait it out in
        // full.
        for(auto waited = std::chrono::milliseconds(0); waited < patience && !fs::exists(out); waited += std::chrono::milliseconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempDir bin;
    Platform platform;

private:
    std::string m_oldPath;
};

TEST_F(PlatformOpener, OpensAPlainAddressWithHttpInFront)
{
    EXPECT_TRUE(platform.openUrl("example.org", true));
    EXPECT_EQ(openedWith(), std::string("http://example.org") + '\0');
}

// Without "now" the call only queues the work and still returns true. The opener must stay silent
// until the dispatcher is polled.
TEST_F(PlatformOpener, OpensFromTheDispatcherWithoutNow)
{
    g_dispatcher.init();
    EXPECT_TRUE(platform.openUrl("https://example.org/?q=a;b", false));
    // Nothing polls the dispatcher during these 20 ms, so an opener started directly by openUrl
    // would show up here.
    EXPECT_EQ(openedWith(std::chrono::milliseconds(20)), "");
    // The limit uses steady_clock, so the loop ends even if the opener never runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while(!fs::exists(bin / "xdg-open.out") && std::chrono::steady_clock::now() < deadline) {
        g_clock.update();
        g_dispatcher.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(openedWith(), std::string("https://example.org/?q=a;b") + '\0');
}

// A refused address returns false even when opening is deferred, so the check happens before
// anything is queued. openDir also refuses a regular file and a missing path.
TEST_F(PlatformOpener, RefusedTextsNeverReachTheOpener)
{
    EXPECT_FALSE(platform.openUrl("/tmp/x.sh?http://", true));
    EXPECT_FALSE(platform.openUrl("example.org/$(id)`id`", false));
    EXPECT_FALSE(platform.openDir((bin / "xdg-open").string(), true));
    EXPECT_FALSE(platform.openDir((bin / "missing").string(), true));
    EXPECT_EQ(openedWith(std::chrono::milliseconds(300)), "");
}

TEST_F(PlatformOpener, OpensADirectoryByItsRealPath)
{
    fs::create_directories(bin / "some dir");
    // The path goes down into the directory, back up and down again; the opener must receive the
    // resolved form as one argument, space included.
    EXPECT_TRUE(platform.openDir((bin / "some dir" / "..").string() + "/some dir", true));
    // The expected path is canonical too, because the temporary directory may itself be reached
    // through a symlink.
    EXPECT_EQ(openedWith(), (fs::canonical(bin.path()) / "some dir").string() + '\0');
}

} // namespace
