#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <spdlog/spdlog.h>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "foundation/dispatch/threadnumber.h"
#include "support/readtext.h"
#include "support/tempdir.h"

namespace {

std::string lastKept()
{
    const auto kept = g_logger.keptMessages();
    return kept.empty() ? std::string{} : kept.back().message;
}

class LoggerTest : public ::testing::Test
{
protected:
    void TearDown() override { g_logger.setLevel(Fw::LogDebug); }
    TempDir dir;
};

// Worker threads may log until the pool joins them at exit: the console logger must be made
// before the pool, so that it ends after it, not on whichever thread logs first. (Each test runs in
// a process of its own, so nothing has been logged here yet.)
TEST(LoggerStartTest, TheConsoleLoggerIsMadeBeforeAnyLineIsLogged)
{
    EXPECT_EQ(spdlog::default_logger_raw()->name(), "korvo");
}

TEST_F(LoggerTest, FileLinesFollowThePatternAndKeepBraces)
{
    const auto file = dir / "client.log";
    g_logger.setLogFile(file.string());
    g_logger.info("a {} b");
    g_logger.info("single { brace");
    g_logger.debug("never written");
    g_logger.warning("warnings flush"); // info lines are buffered until a warning flushes them

    // The file starts with what was logged before it was set.
    const std::string text = readAll(file);
    const auto own = text.find("] [info] a {} b");
    ASSERT_NE(own, std::string::npos) << text;
    const auto lineStart = text.rfind('\n', own);
    std::istringstream lines(text.substr(lineStart == std::string::npos ? 0 : lineStart + 1));
    std::string first, second, third, fourth;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    EXPECT_TRUE(std::regex_match(first, std::regex(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[info\] a \{\} b$)"))) << first;
    EXPECT_TRUE(second.ends_with("] [info] single { brace")) << second;
    EXPECT_TRUE(third.ends_with("] [warning] warnings flush")) << third;
    EXPECT_FALSE(std::getline(lines, fourth));
}

TEST_F(LoggerTest, ASecondLogFileReplacesTheFirst)
{
    const auto first = dir / "first.log";
    const auto second = dir / "second.log";
    g_logger.setLogFile(first.string());
    g_logger.info("to the first");
    { std::ofstream(second) << "old content\n"; }
    g_logger.setLogFile(second.string());
    g_logger.warning("to the second");

    EXPECT_EQ(readAll(first).find("to the second"), std::string::npos);
    const auto text = readAll(second);
    EXPECT_EQ(text.find("old content"), std::string::npos);
    EXPECT_NE(text.find("to the second"), std::string::npos);
}

// Lines logged before a file is chosen (the start-up's) are in it too, in order, with their
// level and time; a fatal end after them finds the file whole.
TEST_F(LoggerTest, ALogFileStartsWithTheKeptMessages)
{
    g_logger.info("graphics driver before the file");
    g_logger.warning("no audio device before the file");
    g_logger.debug("debug is never kept");
    const auto file = dir / "late.log";
    g_logger.setLogFile(file.string());
    g_logger.warning("after the file");

    const std::string text = readAll(file);
    const auto before = text.find("] [info] graphics driver before the file\n");
    const auto warned = text.find("] [warning] no audio device before the file\n");
    const auto after = text.find("] [warning] after the file\n");
    ASSERT_NE(before, std::string::npos) << text;
    ASSERT_NE(warned, std::string::npos) << text;
    ASSERT_NE(after, std::string::npos) << text;
    EXPECT_LT(before, warned);
    EXPECT_LT(warned, after);
    EXPECT_EQ(text.find("debug is never kept"), std::string::npos);
    EXPECT_TRUE(std::regex_search(text, std::regex(R"((^|\n)\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[info\] graphics driver before the file)")))
        << text;
    // Kept once: the history is written to the file, not logged again.
    EXPECT_EQ(text.find("graphics driver before the file", before + 10), std::string::npos);
}

// The file is UTF-8: a Latin-1 line (typed text, a server's) is converted, before and after the
// file is chosen; a UTF-8 line stays as it is; the kept history holds the texts as they came.
TEST_F(LoggerTest, LinesReachTheFileAsUtf8)
{
    g_logger.info("kept caf\xe9");
    const auto file = dir / "utf8.log";
    g_logger.setLogFile(file.string());
    g_logger.info("latin caf\xe9");
    g_logger.info("utf8 caf\xc3\xa9");
    g_logger.warning("invalid \xc3");
    EXPECT_EQ(lastKept(), "invalid \xc3");

    const std::string text = readAll(file);
    for(const char* line : {"] [info] kept caf\xc3\xa9\n", "] [info] latin caf\xc3\xa9\n", "] [info] utf8 caf\xc3\xa9\n",
                            "] [warning] invalid \xc3\x83\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
}

// A line logged before the file keeps its milliseconds there, as the console showed them, while
// scripts get its time in whole seconds.
TEST_F(LoggerTest, AKeptLineKeepsItsMillisecondsInTheFile)
{
    using namespace std::chrono;
    const auto millis = [] { return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count(); };
    // Logged well inside a second, so that its milliseconds are neither 0 nor past the next second.
    while(millis() % 1000 < 100 || millis() % 1000 >= 800)
        std::this_thread::sleep_for(milliseconds(5));
    const int64_t before = millis();
    g_logger.info("timed before the file");
    const int64_t after = millis();
    ASSERT_EQ(before / 1000, after / 1000) << "the line took a tenth of a second";
    const LogMessage kept = g_logger.keptMessages().back();
    EXPECT_EQ(kept.when, before / 1000);

    const auto file = dir / "timed.log";
    g_logger.setLogFile(file.string());
    g_logger.warning("flushed");
    const std::string text = readAll(file);
    std::smatch found;
    ASSERT_TRUE(std::regex_search(text, found, std::regex(R"(:\d\d\.(\d{3})\] \[info\] timed before the file)"))) << text;
    const int shown = std::stoi(found[1]);
    EXPECT_GE(shown, before % 1000) << text;
    EXPECT_LE(shown, after % 1000) << text;
}

TEST_F(LoggerTest, LevelFilters)
{
    const auto before = g_logger.keptMessages().size();
    g_logger.debug("debug is never kept");
    g_logger.setLevel(Fw::LogWarning);
    g_logger.info("below the minimum level");
    g_logger.setLevel(Fw::LogDebug);
    const auto kept = g_logger.keptMessages();
    EXPECT_TRUE(kept.size() == before || kept.size() == Logger::MaxKeptMessages);
    if(!kept.empty()) {
        EXPECT_NE(kept.back().message, "below the minimum level");
    }
}

TEST_F(LoggerTest, HistoryKeepsTheLastThousandOldestFirst)
{
    for(int i = 0; i < 1001; ++i)
        g_logger.info(fmt::format("message {}", i));

    std::vector<std::string> fired;
    g_logger.setOnLog([&](Fw::LogLevel, std::string_view text, int64_t) { fired.emplace_back(text); });
    g_logger.fireOldMessages();
    g_logger.setOnLog(nullptr);

    ASSERT_EQ(fired.size(), 1000u);
    EXPECT_EQ(fired.front(), "message 1");
    EXPECT_EQ(fired.back(), "message 1000");
}

TEST_F(LoggerTest, LocationsNameTheFunction)
{
    struct Case { std::string_view location; std::string_view suffix; };
    const Case cases[] = {
        {"int Foo::bar(void)", "hello\nat:\n\t[C++]: Foo::bar"},
        {"Foo", "hello\nat:\n\t[C++]: Foo"},
        {"", "hello"},
    };
    for(const auto& c : cases) {
        g_logger.logFunc(Fw::LogWarning, "hello", c.location);
        EXPECT_EQ(lastKept(), c.suffix) << c.location;
    }
}

TEST_F(LoggerTest, SeveralThreadsLogAtOnce)
{
    std::vector<std::thread> threads;
    for(int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for(int i = 0; i < 500; ++i)
                g_logger.info(fmt::format("thread {} message {}", t, i));
        });
    for(auto& thread : threads)
        thread.join();
    EXPECT_EQ(g_logger.keptMessages().size(), Logger::MaxKeptMessages);
}

// With a Lua thread registered, messages from other threads are written when that thread polls
// g_dispatcher, and the script callback runs in a later event, never inside the call.
TEST_F(LoggerTest, OtherThreadsHandOverToTheLuaThread)
{
    g_dispatcher.init();
    g_dispatcher.poll();
    std::vector<std::string> calledBack;
    g_logger.setOnLog([&](Fw::LogLevel, std::string_view text, int64_t) { calledBack.emplace_back(text); });
    g_luaThreadNumber = currentThreadNumber();

    std::thread([] { g_logger.info("from a worker"); }).join();
    EXPECT_NE(lastKept(), "from a worker");

    g_dispatcher.poll(); // writes the handed-over message and queues its callback
    EXPECT_EQ(lastKept(), "from a worker");
    EXPECT_TRUE(calledBack.empty());

    g_dispatcher.poll();
    g_luaThreadNumber = -1;
    g_logger.setOnLog(nullptr);
    ASSERT_EQ(calledBack.size(), 1u);
    EXPECT_EQ(calledBack.front(), "from a worker");
}

using LoggerDeathTest = LoggerTest;

TEST_F(LoggerDeathTest, FatalEndsTheProgramWithItsMessageInTheFile)
{
    const auto file = dir / "fatal.log";
    EXPECT_EXIT(
        {
            g_logger.setLogFile(file.string());
            g_logger.fatal("x");
        },
        ::testing::ExitedWithCode(255), "FATAL ERROR: x");
    EXPECT_NE(readAll(file).find("[critical] x"), std::string::npos);
}

TEST_F(LoggerDeathTest, SilencedFatalStillEndsTheProgram)
{
    EXPECT_EXIT(
        {
            g_logger.setLevel(static_cast<Fw::LogLevel>(6));
            g_logger.fatal("silenced");
        },
        ::testing::ExitedWithCode(255), "");
}

} // namespace
