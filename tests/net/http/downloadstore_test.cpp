/*
 * Checks which paths a download may be stored under and how the total size of the kept downloads
 * is bounded. The first tests drive a DownloadStore directly with made-up results; the fixture's
 * tests go through g_http from a script, with a local server that answers /body/N with N bytes,
 * and look at the files under /downloads. The bound on g_http outlasts a test and is put back in
 * TearDown.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "foundation/resources/resourcemanager.h"
#include "net/http/downloadstore.h"
#include "net/http/http.h"
#include "net/http/support/httpscripttest.h"
#include "net/http/support/testservers.h"
#include "support/logsince.h"

namespace {

std::shared_ptr<HttpResult> resultOf(const std::string& body)
{
    auto result = std::make_shared<HttpResult>();
    result->response = body;
    return result;
}

TEST(DownloadStore, KeysArePlainNamesInsideTheStore)
{
    struct Case
    {
        std::string path;
        std::string key; // empty: refused
    };
    const Case cases[] = {
        {"/big.bin", "big.bin"},
        {"big.bin", "big.bin"},
        {"dir/sub/a.txt", "dir/sub/a.txt"},
        {"x..y", "x..y"},
        {"../../etc/x", ""},
        {"/../x", ""},
        {"a/../../x", ""},
        {"a/..", ""},
        {"a\\..\\b", ""},
        {"..", ""},
        {"", ""},
        {"/", ""},
        {"//etc/passwd", ""},
        {"/\\share\\x", ""},
        {std::string("a\0b", 3), ""},
    };
    // One leading slash is dropped, while two are refused. A ".." counts only as a whole path
    // segment, so "x..y" passes, and "a/.." is refused although it would not climb above the
    // store.
    for(const Case& c : cases)
        EXPECT_EQ(DownloadStore::keyOf(c.path), c.key) << c.path;
}

TEST(DownloadStore, TheOldestFinishedDownloadsGoOnceTheBoundIsPassed)
{
    struct Step
    {
        const char* key;
        std::size_t size;
        std::vector<std::string> kept;
        std::size_t total;
        int dropped; // warnings logged by the step
    };
    const Step steps[] = {
        {"a", 40, {"a"}, 40, 0},
        {"b", 40, {"a", "b"}, 80, 0},
        {"c", 40, {"b", "c"}, 80, 1},  // 120 > 100: a goes
        {"b", 10, {"b", "c"}, 50, 0},  // a replacement counts once, and is now the newest
        {"d", 90, {"b", "d"}, 100, 1}, // 140 > 100: c goes, not the replaced b
        {"e", 150, {"e"}, 150, 2},     // alone past the bound: the newest is kept
    };
    // One store runs through all the steps, so each row builds on the one before and their order
    // matters.
    DownloadStore store;
    store.setMaxTotalSize(100);
    LogSince log;
    for(const Step& step : steps) {
        SCOPED_TRACE(step.key);
        log.mark();
        store.store(step.key, resultOf(std::string(step.size, 'x')));
        // Asks for every key, not just the kept ones, so that a file which should have gone is
        // noticed too.
        for(const std::string key : {"a", "b", "c", "d", "e"}) {
            const bool kept = std::find(step.kept.begin(), step.kept.end(), key) != step.kept.end();
            EXPECT_EQ(store.find(key) != nullptr, kept) << key;
        }
        EXPECT_EQ(store.totalSize(), step.total);
        EXPECT_EQ(log.count("Dropping the downloaded file"), step.dropped);
    }
}

class DownloadKeyTest : public HttpScriptTest
{
protected:
    void SetUp() override
    {
        HttpScriptTest::SetUp();
        server.routes().Get(R"(/body/(\d+))", [](const localhttp::Request& req, localhttp::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'b'), "application/octet-stream");
        });
        server.start();
    }
    void TearDown() override
    {
        g_http.setMaxDownloadsSize(DownloadStore::DefaultMaxTotalSize);
        HttpScriptTest::TearDown();
    }

    int download(const std::string& path, std::size_t size = 5)
    {
        return call(fmt::format("return g_http.download('{}', '{}', 5)", server.url(fmt::format("/body/{}", size)), path));
    }

    TestServer server;
};

TEST_F(DownloadKeyTest, PathsThatLeaveTheStoreAreRefusedAtOnce)
{
    // These paths are pasted into a Lua string literal, which undoes one more level of escaping:
    // the last one reaches the download as a\..\b.
    for(const char* path : {"../../etc/x", "/../x", "a/../../x", "", "/", "//etc/x", "..", "a\\\\..\\\\b"}) {
        SCOPED_TRACE(path);
        log.mark();
        EXPECT_EQ(download(path), -1);
        EXPECT_EQ(log.count("Invalid download path"), 1);
    }
    // A good path after the refused ones still gets an id, and its file appears without the
    // leading slash mattering.
    const int fine = download("/sub/fine.bin");
    ASSERT_GT(fine, 0);
    ASSERT_TRUE(waitFor("onDownload", fine));
    EXPECT_EQ(argument("onDownload", fine, 3), "");
    ASSERT_NE(g_http.findDownload("sub/fine.bin"), nullptr);
    EXPECT_EQ(g_resources.readFileContents("/downloads/sub/fine.bin"), "bbbbb");
}

TEST_F(DownloadKeyTest, FinishedDownloadsStayWithinTheirBound)
{
    g_http.setMaxDownloadsSize(25);
    for(const char* path : {"one.bin", "two.bin", "three.bin"}) {
        // Waiting for each download before starting the next fixes the order in which they finish.
        // Two make 20 bytes, within 25; the third makes 30, so the oldest goes and 20 remain.
        const int id = download(path, 10);
        ASSERT_TRUE(waitFor("onDownload", id)) << path;
    }
    EXPECT_EQ(log.count("Dropping the downloaded file 'one.bin' (10 bytes)"), 1);
    EXPECT_EQ(g_http.findDownload("one.bin"), nullptr);
    EXPECT_FALSE(g_resources.fileExists("/downloads/one.bin"));
    EXPECT_NE(g_http.findDownload("two.bin"), nullptr);
    EXPECT_EQ(g_resources.readFileContents("/downloads/three.bin"), std::string(10, 'b'));
}

} // namespace
