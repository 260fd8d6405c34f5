/*
 * Floods the logger and its file sink with repeated, distinct and oversized lines, and checks what
 * reaches the log file, the console, the kept history and the callback. Most tests drive the
 * global g_logger, whose history carries over from one case to the next, so each case logs a
 * marker of its own and linesAfter() compares only what follows it. Standard output is redirected
 * to a file while lines are logged and restored before that file is read. A closing warning that
 * differs from the lines before it ends the last run of repeats and flushes the log file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <spdlog/details/log_msg.h>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/boundedfilesink.h"
#include "foundation/log/logger.h"
#include "support/residentmemory.h"
#include "support/readtext.h"
#include "support/tempdir.h"

namespace {

// The standard output goes to a file while this lives.
class StandardOutputToFile
{
public:
    explicit StandardOutputToFile(const std::filesystem::path& path)
    {
        // Text still buffered belongs to the real output, so it has to leave before the descriptor
        // is switched.
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDOUT_FILENO);
        close(file);
    }
    ~StandardOutputToFile()
    {
        // Pushes the captured text into the file while descriptor 1 still points there; after the
        // dup2 it would land in the real output.
        std::fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }

private:
    // A duplicate of the original standard output, owned by this object and closed once it has
    // been put back.
    int m_saved{-1};
};

// The lines of a console or file text after the one that ends with the marker, each without its
// time: "[level] text".
std::vector<std::string> linesAfter(const std::string& text, const std::string& marker)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    bool seen = false;
    for(std::string line; std::getline(in, line);) {
        if(!seen) {
            // The marker is matched at the end of the line because a time and a level come before
            // it. The marker line itself is left out, and a text without the marker gives an empty
            // result.
            seen = line.ends_with(marker);
            continue;
        }
        // The first "] " closes the time, so "[time] [info] a" becomes "[info] a". A line without
        // it is kept whole.
        const auto timeEnd = line.find("] ");
        lines.push_back(timeEnd == std::string::npos ? line : line.substr(timeEnd + 2));
    }
    return lines;
}

class LogFloodTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Callbacks arrive as dispatcher events, so the queue is made ready and emptied before a
        // test starts counting them.
        g_dispatcher.init();
        g_dispatcher.poll();
    }
    // The callback refers to a vector local to the test, so it must not stay on the global logger
    // afterwards.
    void TearDown() override { g_logger.setOnLog(nullptr); }

    TempDir dir;
};

struct Line
{
    Fw::LogLevel level;
    std::string text;
};

TEST_F(LogFloodTest, RepeatedLinesAreWrittenOnceWithTheirCount)
{
    struct Case
    {
        std::vector<Line> logged;
        std::vector<std::string> written;
    };
    // The count leaves out the line already written: three "a" give "a" and "repeated 2 times". It
    // is written when a different line arrives, which is why the cases end with one.
    const Case cases[] = {
        {{{Fw::LogInfo, "a"}, {Fw::LogInfo, "a"}, {Fw::LogInfo, "a"}, {Fw::LogWarning, "b"}},
         {"[info] a", "[info] ... repeated 2 times", "[warning] b"}},
        {{{Fw::LogError, "x"}, {Fw::LogError, "x"}, {Fw::LogWarning, "b"}}, {"[error] x", "[error] ... repeated 1 times", "[warning] b"}},
        // Lines that differ in between, or only in their level, are each written.
        {{{Fw::LogInfo, "a"}, {Fw::LogInfo, "b"}, {Fw::LogInfo, "a"}, {Fw::LogWarning, "end"}},
         {"[info] a", "[info] b", "[info] a", "[warning] end"}},
        {{{Fw::LogInfo, "a"}, {Fw::LogWarning, "a"}, {Fw::LogWarning, "end"}}, {"[info] a", "[warning] a", "[warning] end"}},
    };
    int index = 0;
    for(const Case& c : cases) {
        const std::string marker = "repeat case " + std::to_string(++index);
        const auto file = dir / (marker + ".log");
        const auto console = dir / (marker + ".out");
        std::vector<std::string> calledBack;
        g_logger.setOnLog([&](Fw::LogLevel, std::string_view text, int64_t) { calledBack.emplace_back(text); });
        {
            // The block ends the capture before the console file is read, so its last lines are
            // there.
            StandardOutputToFile capture(console);
            g_logger.setLogFile(file.string());
            g_logger.info(marker);
            for(const Line& line : c.logged)
                g_logger.log(line.level, line.text);
        }
        EXPECT_EQ(linesAfter(readAll(file), marker), c.written) << marker;
        EXPECT_EQ(linesAfter(readAll(console), marker), c.written) << marker;

        // The history and the callback get every line.
        std::vector<std::string> logged;
        for(const Line& line : c.logged)
            logged.push_back(line.text);
        const auto kept = g_logger.keptMessages();
        std::vector<std::string> keptTexts;
        // The history also holds the marker and earlier cases, so only its newest entries are
        // compared, as many as this case logged.
        for(std::size_t i = kept.size() - c.logged.size(); i < kept.size(); ++i)
            keptTexts.push_back(kept[i].message);
        EXPECT_EQ(keptTexts, logged) << marker;
        // The callbacks run here and not inside log(). The marker comes first because the callback
        // was set before it was logged.
        g_dispatcher.poll();
        ASSERT_FALSE(calledBack.empty()) << marker;
        EXPECT_EQ(calledBack.front(), marker);
        EXPECT_EQ(std::vector<std::string>(calledBack.begin() + 1, calledBack.end()), logged) << marker;
    }
}

// A new log file starts with the kept lines, and a run of repeats appears once in each file with
// its true count: the old file gets the count of its last run so far, and the new one the count
// of the whole run once it ends, after the run's first line from the history.
TEST_F(LogFloodTest, EachFileCountsEachRunOfRepeatsOnce)
{
    struct Case
    {
        std::vector<std::string> before, after;
        std::vector<std::string> oldFile, newFile;
    };
    const std::vector<std::string> fiveA(5, "a");
    // In the second case three "y" go before the change and two after: the old file says 2
    // repeats, the new one 5 - 1 = 4.
    const Case cases[] = {
        {fiveA, {}, {"[info] a", "[info] ... repeated 4 times"}, {"[info] a", "[info] ... repeated 4 times", "[warning] end"}},
        {{"y", "y", "y"}, {"y", "y"}, {"[info] y", "[info] ... repeated 2 times"}, {"[info] y", "[info] ... repeated 4 times", "[warning] end"}},
        {{"a", "a", "b", "b", "b"},
         {},
         {"[info] a", "[info] ... repeated 1 times", "[info] b", "[info] ... repeated 2 times"},
         {"[info] a", "[info] ... repeated 1 times", "[info] b", "[info] ... repeated 2 times", "[warning] end"}},
        {{"a"}, {"a"}, {"[info] a"}, {"[info] a", "[info] ... repeated 1 times", "[warning] end"}},
    };
    int index = 0;
    for(const Case& c : cases) {
        const std::string marker = "file change case " + std::to_string(++index);
        const auto oldFile = dir / (marker + " old.log");
        const auto newFile = dir / (marker + " new.log");
        {
            StandardOutputToFile capture(dir / (marker + ".out"));
            g_logger.setLogFile(oldFile.string());
            g_logger.info(marker);
            for(const std::string& line : c.before)
                g_logger.info(line);
            // Changing the file in the middle of a run is the point of the test. The marker was
            // logged before this, so it reaches the new file through the history, and linesAfter()
            // works for both files.
            g_logger.setLogFile(newFile.string());
            for(const std::string& line : c.after)
                g_logger.info(line);
            g_logger.warning("end");
        }
        EXPECT_EQ(linesAfter(readAll(oldFile), marker), c.oldFile) << marker;
        EXPECT_EQ(linesAfter(readAll(newFile), marker), c.newFile) << marker;
    }
}

// The bound of the file holds whatever the length of the line that reaches it: that line is not
// written, and the notice ends the file within the bound.
TEST_F(LogFloodTest, TheLineThatWouldPassTheBoundIsNotWritten)
{
    struct Case
    {
        std::string name;
        std::size_t maxBytes;
        std::vector<std::size_t> lineBytes;
        std::size_t linesWritten;
    };
    const std::size_t mb = 1024 * 1024;
    // With the pattern below, a line takes its text plus 8 bytes, for "[info] " and the newline.
    // In the first case three lines make 3024 bytes and the 2000-byte one would bring 5032, past
    // 4096. The 10-byte line after it would fit but is not written either: once the bound is met,
    // the file stays closed to further lines.
    const Case cases[] = {
        {"a long line at the bound", 4096, {1000, 1000, 1000, 2000, 10}, 3},
        {"a line longer than the bound first", 4096, {8000, 10}, 0},
        {"lines that fit", 4096, {1000, 1000}, 2},
        {"a 20 MB line after 60 MB", BoundedFileSink::MaxBytes, [&] {
             // Sixty lines of 1 MB fit under the real bound; the 20 MB line does not, and the
             // short one after it is dropped as well.
             std::vector<std::size_t> sizes(60, mb);
             sizes.push_back(20 * mb);
             sizes.push_back(10);
             return sizes;
         }(),
         60},
    };
    for(const Case& c : cases) {
        const auto file = dir / (c.name + ".log");
        {
            // The sink is used without the logger, so no history or repeat count adds to the
            // bytes.
            auto sink = std::make_shared<BoundedFileSink>(file.string(), c.maxBytes);
            sink->set_pattern("[%l] %v");
            for(const std::size_t bytes : c.lineBytes) {
                const std::string text(bytes, 'w');
                sink->log(spdlog::details::log_msg("test", spdlog::level::info, text));
            }
            sink->flush();
        }
        const std::string text = readAll(file);
        EXPECT_LE(text.size(), c.maxBytes) << c.name;
        std::vector<std::string> lines;
        std::istringstream in(text);
        for(std::string line; std::getline(in, line);)
            lines.push_back(line);
        // When lines were dropped, the file has one more line than was accepted, the notice: 3 of
        // 5 lines written means 4 in the file.
        const bool full = c.linesWritten < c.lineBytes.size();
        ASSERT_EQ(lines.size(), c.linesWritten + (full ? 1 : 0)) << c.name;
        for(std::size_t i = 0; i < c.linesWritten; ++i)
            EXPECT_EQ(lines[i], "[info] " + std::string(c.lineBytes[i], 'w')) << c.name << ", line " << i;
        if(full) {
            EXPECT_TRUE(lines.back().starts_with("[warning] Log file limit of ")) << c.name;
        }
    }
}

// A peer that makes the client log at line rate: the same line, or lines that all differ.
TEST_F(LogFloodTest, AFloodOfLinesLeavesTheLogFileBounded)
{
    struct Case
    {
        std::string name;
        std::size_t lines;
        bool distinct;
        std::size_t maxFileBytes;
    };
    const std::size_t lineBytes = 1000;
    const Case cases[] = {
        {"same", 300000, false, 64 * 1024},
        {"distinct", BoundedFileSink::MaxBytes / lineBytes + 20000, true, BoundedFileSink::MaxBytes + 4 * 1024},
    };
    for(const Case& c : cases) {
        const auto file = dir / (c.name + ".log");
        const auto console = dir / (c.name + ".out");
        const std::size_t before = residentmemory::currentBytes();
        // The peak is reset for each case, so that one flood's memory use is not charged to the
        // next.
        residentmemory::resetPeak();
        std::string last;
        {
            StandardOutputToFile capture(console);
            g_logger.setLogFile(file.string());
            std::string line(lineBytes, 'm');
            for(std::size_t i = 0; i < c.lines; ++i) {
                if(c.distinct) {
                    const std::string number = std::to_string(i);
                    // Overwrites the start of the line and keeps its length at 1000 bytes. The
                    // index never gets shorter, so no digit of an earlier number is left behind
                    // and no two lines are equal.
                    line.replace(0, number.size(), number);
                }
                g_logger.error(line);
            }
            last = line;
            g_logger.warning("flood over");
        }
        // The sizes are unsigned: taking the smaller value keeps the difference at 0 when the peak
        // lies below the starting figure.
        const std::size_t grown = residentmemory::peakBytes() - std::min(before, residentmemory::peakBytes());
        const std::string text = readAll(file);
        EXPECT_LE(text.size(), c.maxFileBytes) << c.name;
        if(c.distinct) {
            // The notice is the file's last line: nothing after it, the end of the flood neither.
            const auto notice = text.rfind("[warning] Log file limit of ");
            ASSERT_NE(notice, std::string::npos) << c.name;
            // The first newline after the notice has to be the last byte of the file.
            EXPECT_EQ(text.find('\n', notice), text.size() - 1) << c.name;
        } else {
            // All 300000 lines form one run, so the count is 299999, written once when "flood
            // over" ends it.
            EXPECT_NE(text.find("... repeated " + std::to_string(c.lines - 1) + " times\n"), std::string::npos) << c.name;
            EXPECT_LE(std::filesystem::file_size(console), c.maxFileBytes) << c.name;
        }
        // Every line is kept all the same, as many as the history holds.
        const auto kept = g_logger.keptMessages();
        ASSERT_EQ(kept.size(), Logger::MaxKeptMessages) << c.name;
        // The newest entry is "flood over", so the last line of the flood is the one before it,
        // even if the file had no room for it.
        EXPECT_EQ(kept[kept.size() - 2].message, last) << c.name;
        EXPECT_EQ(kept.back().message, "flood over") << c.name;
        if(residentmemory::ShowsHeldMemory) {
            // Far less than the text logged, so a logger that held on to the whole flood would
            // fail here.
            EXPECT_LT(grown, 32u * 1024 * 1024) << c.name;
        }
        // Only the case of equal lines limits the console file's size, so the file is deleted
        // before the next case rather than left to the end of the test.
        std::filesystem::remove(console);
    }
}

} // namespace
