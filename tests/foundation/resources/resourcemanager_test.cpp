/*
 * Drives a ResourceManager over real files in a temporary directory: search paths and listings,
 * writes, work directory access, downloads and the per-user directory. The fixture starts and
 * terminates a manager around each test, and a test builds its own tree below the temporary root.
 * Order matters inside a test: a search path is added before reads through it, and a write
 * directory is set before ordinary writes. Many write tests compare a listing of the whole root,
 * so a leftover temporary file or a write outside the target directory fails them even when the
 * return value is right. One test borrows the global g_resources, and two change the process
 * environment.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>

#include "foundation/text/exception.h"
#include "foundation/resources/resourcemanager.h"
#include "platform/platform.h"
#include "support/logsince.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;
using Files = std::vector<std::string>;

namespace {

// The manager is declared after the directory, so it is destroyed first, and TearDown has
// terminated it before either destructor runs. Nothing should still be mounted when the directory
// goes away.
class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { resources.init(nullptr); }
    void TearDown() override { resources.terminate(); }

    // Only builds the string and creates nothing, so tests also use it to name paths that must not
    // exist.
    std::string sub(const std::string& name) const { return (root.path() / name).string(); }
    // The directory has to be on disk before it is handed to setWriteDir, which refuses a missing
    // one.
    std::string makeDir(const std::string& name) const
    {
        fs::create_directories(root.path() / name);
        return sub(name);
    }

    // Everything below the temporary root, to show that nothing appeared outside a directory.
    Files allEntries() const
    {
        Files entries;
        // The iterator does not follow directory links by default, so a link is one entry and a
        // link to a parent cannot trap the walk.
        for(const auto& entry : fs::recursive_directory_iterator(root.path()))
            entries.push_back(entry.path().lexically_relative(root.path()).generic_string()); // links by their own name
        // Directory iteration has no defined order; sorting lets the result be compared with a
        // literal list.
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    TempDir root;
    ResourceManager resources;
};

} // namespace

TEST_F(ResourceManagerTest, ResolvePathAgainstTheCallingScript)
{
    // A relative path is put below the script's directory, which counts from the root with or
    // without its leading slash; an empty directory acts like no script. A path starting with a
    // slash ignores the script. Of several leading slashes exactly one is dropped: "//x" gives
    // "/x" and "///x" gives "//x".
    const struct
    {
        const char* sourceDir; // nullptr: no script is running
        const char* path;
        const char* expected;
    } cases[] = {
        {nullptr, "a.png", "/a.png"},
        {nullptr, "/ui/b.png", "/ui/b.png"},
        {nullptr, "//x", "/x"},
        {nullptr, "///x", "//x"},
        {"modules/game_x", "a.png", "/modules/game_x/a.png"},
        {"/modules/game_x", "a.png", "/modules/game_x/a.png"},
        {"/modules/game_x", "/top.png", "/top.png"},
        {"", "a.png", "/a.png"},
    };
    for(const auto& c : cases) {
        // The lambda holds its own copy of the directory, as it is called later, from inside
        // resolvePath.
        if(c.sourceDir)
            resources.setSourceDirProvider([dir = std::string(c.sourceDir)] { return dir; });
        else
            resources.setSourceDirProvider(nullptr);
        EXPECT_EQ(resources.resolvePath(c.path), c.expected) << c.path;
    }
}

TEST_F(ResourceManagerTest, FrontMountWinsAndListingsAreSortedFiles)
{
    root.write("back/same.txt", "back");
    root.write("back/x/one.txt", "1");
    root.write("front/same.txt", "front");
    root.write("front/x/two.txt", "2");
    root.write("front/top.txt", "t");
    // The second argument chooses the end: false appends, true puts the path in front. "front" is
    // therefore searched first although it is added second.
    ASSERT_TRUE(resources.addSearchPath(sub("back"), false));
    ASSERT_TRUE(resources.addSearchPath(sub("front"), true));

    EXPECT_EQ(resources.getSearchPaths(), (Files{sub("front"), sub("back")}));
    EXPECT_EQ(resources.readFileContents("/same.txt"), "front");
    // Lookup goes by the full file name. Both search paths have a directory x, but only "back"
    // holds one.txt, so the x in front does not hide it.
    EXPECT_EQ(resources.getRealDir("/x/one.txt"), sub("back"));
    EXPECT_EQ(resources.getRealPath("same.txt"), sub("front") + "/same.txt");
    EXPECT_TRUE(resources.fileExists("/x/one.txt"));
    EXPECT_FALSE(resources.fileExists("/x"));
    EXPECT_TRUE(resources.directoryExists("/x"));
    EXPECT_FALSE(resources.fileExists("/none.txt"));

    // The second argument asks for full paths and the fourth for recursion. same.txt lies in both
    // search paths and is listed once.
    EXPECT_EQ(resources.listDirectoryFiles("/", true, false, true),
              (Files{"/same.txt", "/top.txt", "/x/one.txt", "/x/two.txt"}));
    // The contents of x are merged from both search paths.
    EXPECT_EQ(resources.listDirectoryFiles("/x"), (Files{"one.txt", "two.txt"}));
    EXPECT_EQ(resources.listDirectoryFiles("/x", true), (Files{"/x/one.txt", "/x/two.txt"}));
    EXPECT_TRUE(resources.listDirectoryFiles("/missing").empty());

    // Platform file times answer only inside the program's directories; the work directory is one.
    const std::string previousWorkDir = g_resources.getWorkDir();
    // This is the global manager, not the fixture's. The checks up to the restoring call are
    // EXPECT rather than ASSERT, since leaving the test early would keep the temporary work
    // directory set for later tests.
    g_resources.setWorkDir(root.str());
    const auto written = std::chrono::file_clock::to_sys(fs::last_write_time(root.path() / "back/x/one.txt"));
    // A tick is 100 nanoseconds: one second, or 1000000000 ns, makes 10000000 ticks.
    const int64_t unixTicks = std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count() / 100;
    // The two epochs lie 11644473600 seconds apart, at ten million ticks a second.
    const int64_t ticksFrom1601To1970 = 116444736000000000LL;
    // One tick of tolerance absorbs rounding between the two conversions.
    EXPECT_NEAR(resources.getFileTime("/x/one.txt"), unixTicks + ticksFrom1601To1970, 1);
    g_resources.setWorkDir(previousWorkDir);

    ASSERT_TRUE(resources.removeSearchPath(sub("front")));
    EXPECT_EQ(resources.getSearchPaths(), Files{sub("back")});
    EXPECT_EQ(resources.readFileContents("/same.txt"), "back");
    // Removing a path that is no longer there reports false.
    EXPECT_FALSE(resources.removeSearchPath(sub("front")));
}

TEST_F(ResourceManagerTest, RecursiveListingsTakeEachKindFromTheFirstSearchPathHoldingTheName)
{
    // Searched in this order: a directory, an archive, a directory. A name is a directory only
    // where the first search path holding it has a directory; a link is never followed into.
    root.write("front/dir/a.txt", "a");
    root.write("front/dir/deeper/b.txt", "b");
    root.write("front/plain", "file here");
    root.write("front/shared/f.txt", "f");
    fs::create_directory_symlink(root.path() / "front/dir", root.path() / "front/linked");
    // The archive gets no entries for its directories; "packed" and "shared" exist only through
    // the names of the files in them.
    root.write("pack.zip", ResourceManager::createArchive({{"packed/p.txt", "p"}, {"zipfile", "z"}, {"shared/z.txt", "z"}}));
    root.write("back/zipfile/hidden.txt", "h");
    root.write("back/plain/hidden.txt", "h");
    root.write("back/dir/c.txt", "c");
    root.write("back/onlyback/d.txt", "d");
    // Each path goes in front of the earlier ones, so the search order is the reverse of these
    // calls: front, pack.zip, back.
    ASSERT_TRUE(resources.addSearchPath(sub("back"), true));
    ASSERT_TRUE(resources.addSearchPath(sub("pack.zip"), true));
    ASSERT_TRUE(resources.addSearchPath(sub("front"), true));

    // "plain" is a file in front and "zipfile" a file in the archive, so the directories of those
    // names in back stay hidden along with their hidden.txt. "shared" and "dir" are directories
    // wherever they occur, so their contents merge. "linked" is listed itself and not entered.
    const Files expected{"/dir/a.txt", "/dir/c.txt", "/dir/deeper/b.txt", "/linked", "/onlyback/d.txt", "/packed/p.txt",
                         "/plain",     "/shared/f.txt", "/shared/z.txt", "/zipfile"};
    EXPECT_EQ(resources.listDirectoryFiles("/", true, false, true), expected);
    EXPECT_EQ(resources.listDirectoryFiles("//", true, false, true), expected);
    // The trailing slash given by the caller stays in the names of the first level, while names
    // found deeper are built without it.
    EXPECT_EQ(resources.listDirectoryFiles("dir/", true, false, true), (Files{"/dir//a.txt", "/dir//c.txt", "/dir/deeper/b.txt"}));
    EXPECT_EQ(resources.listDirectoryFiles("/dir", true, true, true), (Files{"/dir/a.txt", "/dir/c.txt", "/dir/deeper/b.txt"}));
    // Without full paths each name is looked up at the top.
    EXPECT_EQ(resources.listDirectoryFiles("/dir", false, false, true), (Files{"a.txt", "c.txt", "deeper"}));

    // Directories only: the back's directory behind the archive's file shows.
    ASSERT_TRUE(resources.removeSearchPath(sub("pack.zip")));
    // With the archive gone, only back holds "zipfile", so it counts as a directory and is
    // entered. "plain" is still a file in front and keeps hiding the one in back.
    EXPECT_EQ(resources.listDirectoryFiles("/", true, false, true),
              (Files{"/dir/a.txt", "/dir/c.txt", "/dir/deeper/b.txt", "/linked", "/onlyback/d.txt", "/plain", "/shared/f.txt",
                     "/zipfile/hidden.txt"}));
}

TEST_F(ResourceManagerTest, SearchPathFallsBackToARecordedPathPrefix)
{
    root.write("game/korvo-fallback-pack/inside.txt", "found");
    // The recorded path ends in a slash here, and the path joined from it further down still has
    // exactly one slash.
    ASSERT_TRUE(resources.addSearchPath(sub("game") + "/", false));
    ASSERT_TRUE(resources.addSearchPath("korvo-fallback-pack", true));
    // The joined path is what gets recorded, not the bare name that was passed in.
    EXPECT_EQ(resources.getSearchPaths().front(), sub("game") + "/korvo-fallback-pack");
    EXPECT_EQ(resources.readFileContents("/inside.txt"), "found");
    // A name found neither as given nor below a recorded path is refused.
    EXPECT_FALSE(resources.addSearchPath("korvo-no-such-pack", true));
}

TEST_F(ResourceManagerTest, PackagesInNameOrderLastOneSearchedFirst)
{
    root.write("data/packs/a.pkg/file.txt", "a");
    root.write("data/packs/b.pkg/file.txt", "b");
    root.write("data/packs/b.pkg.txt", "not a package");
    // The packages are found through the virtual path "/packs", so the directory holding them must
    // be a search path first.
    ASSERT_TRUE(resources.addSearchPath(sub("data")));
    resources.searchAndAddPackages("/packs", ".pkg");
    // a.pkg is put in front of data, then b.pkg in front of a.pkg. "b.pkg.txt" contains the
    // extension but does not end in it, so it is skipped.
    EXPECT_EQ(resources.getSearchPaths(),
              (Files{sub("data") + "/packs/b.pkg", sub("data") + "/packs/a.pkg", sub("data")}));
    EXPECT_EQ(resources.readFileContents("/file.txt"), "b");
}

TEST_F(ResourceManagerTest, ReadErrorsAndStreams)
{
    root.write("data/text.txt", "hello");
    root.write("data/empty.txt", "");
    ASSERT_TRUE(resources.addSearchPath(sub("data")));

    // The message matters here, so the exception is caught instead of using EXPECT_THROW. The name
    // was passed without a slash and is reported resolved, as "/missing.txt"; the reason after the
    // colon is left open.
    try {
        resources.readFileContents("missing.txt");
        FAIL() << "a missing file must raise";
    } catch(const stdext::exception& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("unable to open file '/missing.txt': ")) << e.what();
    }
    EXPECT_THROW(resources.openFile("/missing.txt"), stdext::exception);

    auto stream = resources.openFile("text.txt");
    EXPECT_EQ(stream->name(), "/text.txt");
    EXPECT_EQ(stream->size(), 5u);

    std::stringstream text;
    resources.readFileStream("/text.txt", text);
    std::string word;
    text >> word;
    EXPECT_EQ(word, "hello");
    std::stringstream empty;
    // A new stringstream does not report eof until a read meets its end, so for an empty file
    // readFileStream itself has to bring the stream into that state.
    resources.readFileStream("/empty.txt", empty);
    EXPECT_TRUE(empty.eof());
}

TEST_F(ResourceManagerTest, FilesOfTwoGibibytesAreRefusedWhole)
{
    // Sparse, so the test takes no disk space.
    root.write("data/huge.bin", "");
    // This is 2147483648 bytes, one more than a signed 32-bit integer can hold. Extending the file
    // leaves a hole instead of writing zeros, on file systems that support it.
    fs::resize_file(root.path() / "data/huge.bin", 2ull * 1024 * 1024 * 1024);
    ASSERT_TRUE(resources.addSearchPath(sub("data")));
    try {
        resources.readFileContents("/huge.bin");
        FAIL() << "a 2 GiB file must be refused";
    } catch(const stdext::exception& e) {
        EXPECT_STREQ(e.what(), "unable to read file '/huge.bin': it is too large or of unknown length");
    }
    // Opening the same file succeeds; the refusal comes when cache() is called on the stream.
    auto stream = resources.openFile("/huge.bin");
    EXPECT_THROW(stream->cache(), stdext::exception);
}

TEST_F(ResourceManagerTest, WriteDirectoryJoinsTheSearchPathsLast)
{
    const std::string first = makeDir("write1");
    const std::string second = makeDir("write2");
    ASSERT_TRUE(resources.setWriteDir(first));
    EXPECT_EQ(resources.getWriteDir(), first);
    EXPECT_EQ(resources.getSearchPaths(), Files{first});

    // A new write directory replaces the old one among the search paths, so files in the first are
    // no longer found for reading.
    ASSERT_TRUE(resources.setWriteDir(second));
    EXPECT_EQ(resources.getSearchPaths(), Files{second});

    // A refused directory must leave the current one in force, both in what getWriteDir reports
    // and for the write that follows.
    EXPECT_FALSE(resources.setWriteDir(sub("no/such/dir")));
    EXPECT_EQ(resources.getWriteDir(), second);
    // The previous write directory still takes writes.
    EXPECT_TRUE(resources.writeFileContents("kept.txt", "k"));
    EXPECT_EQ(root.read("write2/kept.txt"), "k");
}

TEST_F(ResourceManagerTest, WritesReplaceFilesWhole)
{
    ASSERT_TRUE(resources.setWriteDir(makeDir("write")));
    ASSERT_TRUE(resources.writeFileContents("/settings.txt", "first version, longer"));
    // The name without a slash means the same file. The new text has 6 characters against the
    // earlier 21, so overwriting in place without truncating would leave a visible tail.
    ASSERT_TRUE(resources.writeFileContents("settings.txt", "second"));
    EXPECT_EQ(root.read("write/settings.txt"), "second");
    EXPECT_EQ(resources.readFileContents("/settings.txt"), "second");

    // The backslash counts as a separator, so this ends up as deep/er/file.bin.
    const std::string nested = "deep\\er/file.bin";
    const uint8_t bytes[] = {0, 1, 2};
    // The last argument permits creating missing parent directories. Without it the write fails,
    // as "deep" does not exist yet.
    EXPECT_FALSE(resources.writeFileBuffer(nested, bytes, 3, false));
    ASSERT_TRUE(resources.writeFileBuffer(nested, bytes, 3, true));
    // The length is given because the data starts with a zero byte, which would end a C string at
    // once.
    EXPECT_EQ(root.read("write/deep/er/file.bin"), std::string("\0\1\2", 3));

    // A target that cannot be replaced fails without leaving the temporary file behind.
    fs::create_directories(root.path() / "write/taken/inner");
    EXPECT_FALSE(resources.writeFileContents("taken", "x"));
    EXPECT_FALSE(resources.writeFileContents("dir/", "x"));
    EXPECT_EQ(allEntries(), (Files{"write", "write/deep", "write/deep/er", "write/deep/er/file.bin",
                                   "write/settings.txt", "write/taken", "write/taken/inner"}));
}

TEST_F(ResourceManagerTest, RewritesKeepTheFileMode)
{
    ASSERT_TRUE(resources.setWriteDir(makeDir("write")));
    // 0444 is the telling case: an ordinary user could not open that file for writing, but
    // replacing it by a rename needs write permission on the directory only. The mode then has to
    // be carried over to the new file.
    for(const auto mode : {fs::perms(0755), fs::perms(0640), fs::perms(0444)}) {
        // The trace prints the mode in decimal, so 0755 shows up as 493.
        SCOPED_TRACE(static_cast<int>(mode));
        const auto file = root.write("write/tool.sh", "old");
        fs::permissions(file, mode);
        ASSERT_TRUE(resources.writeFileContents("tool.sh", "new"));
        EXPECT_EQ(root.read("write/tool.sh"), "new");
        EXPECT_EQ(fs::status(file).permissions(), mode);
        // Each round starts with a newly created file, so no mode is inherited from the round
        // before.
        fs::remove(file);
    }
}

TEST_F(ResourceManagerTest, RewritingALinkWritesWhereItPointsInsideTheWriteDirectory)
{
    ASSERT_TRUE(resources.setWriteDir(makeDir("write")));
    const auto real = root.write("write/real/settings.txt", "old");
    fs::permissions(real, fs::perms(0640));
    const auto outside = root.write("outside/settings.txt", "outside");
    fs::create_directories(root.path() / "write/links");
    // A relative target counts from the directory of the link, write/links. "../real/settings.txt"
    // thus stays inside the write directory, while "../../outside/settings.txt" climbs out of it.
    // The chained row passes through another link of this table, and the dangling rows point at
    // files that do not exist yet.
    const struct
    {
        const char* link;
        fs::path to;
        const char* writtenFile; // below the root; nullptr: the write is refused
    } cases[] = {
        {"links/relative.txt", "../real/settings.txt", "write/real/settings.txt"},
        {"links/absolute.txt", real, "write/real/settings.txt"},
        {"links/chained.txt", "relative.txt", "write/real/settings.txt"},
        {"links/dangling.txt", "../real/made.txt", "write/real/made.txt"},
        {"links/out.txt", outside, nullptr},
        {"links/climbing.txt", "../../outside/settings.txt", nullptr},
        {"links/danglingout.txt", "../../outside/made.txt", nullptr},
        {"links/loop.txt", "loop.txt", nullptr},
    };
    for(const auto& c : cases)
        fs::create_symlink(c.to, root.path() / "write" / c.link);

    for(const auto& c : cases) {
        SCOPED_TRACE(c.link);
        LogSince log;
        // Marking anew for every row keeps refusals logged by earlier rows out of the count.
        log.mark();
        // Three rows write the same settings.txt, so the text carries the name of the link to
        // prove which row wrote it.
        const std::string contents = std::string("through ") + c.link;
        EXPECT_EQ(resources.writeFileContents(c.link, contents), c.writtenFile != nullptr);
        // Renaming the new file onto the link's own name would turn the link into a regular file.
        // It must survive with its target unchanged, whether the write succeeds or not.
        EXPECT_TRUE(fs::is_symlink(root.path() / "write" / c.link));
        EXPECT_EQ(fs::read_symlink(root.path() / "write" / c.link), c.to);
        if(c.writtenFile) {
            EXPECT_EQ(root.read(c.writtenFile), contents);
        } else {
            // The looping link gets this message as well: it never reaches a place inside the
            // write directory.
            EXPECT_EQ(log.count(std::string("Unable to write file '") + c.link + "': it is a link that leads out"), 1);
        }
    }
    // The mode set at the start has survived three rewrites made through links.
    EXPECT_EQ(fs::status(real).permissions(), fs::perms(0640));
    EXPECT_EQ(root.read("outside/settings.txt"), "outside");
    // A refused write through a dangling link must not create the file it points at.
    EXPECT_FALSE(fs::exists(root.path() / "outside/made.txt"));
    EXPECT_EQ(allEntries(), (Files{"outside", "outside/settings.txt", "write", "write/links", "write/links/absolute.txt",
                                   "write/links/chained.txt", "write/links/climbing.txt", "write/links/dangling.txt",
                                   "write/links/danglingout.txt", "write/links/loop.txt", "write/links/out.txt",
                                   "write/links/relative.txt", "write/real", "write/real/made.txt",
                                   "write/real/settings.txt"}));
}

// Each write has a temporary file of its own: none fails, and the file is always one write whole.
TEST_F(ResourceManagerTest, ThreadsRewritingOneFileNeverShareATemporaryFile)
{
    ASSERT_TRUE(resources.setWriteDir(makeDir("write")));
    constexpr int Threads = 4;
    constexpr int Writes = 50;
    // Each thread writes one letter 4096 times, thread 0 "a" up to thread 3 "d", so a mix of two
    // writes would show up as two letters.
    const auto contents = [](int thread) { return std::string(4096, static_cast<char>('a' + thread)); };
    // The writers only count their failures here; the check is made once, after all of them have
    // been joined.
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for(int t = 0; t < Threads; ++t) {
        // The thread number is captured by value because the loop goes on changing t while the
        // thread runs. The rest is captured by reference, which holds as the threads are joined
        // before these locals go away.
        writers.emplace_back([&, t] {
            for(int i = 0; i < Writes; ++i)
                failures += resources.writeFileContents("shared.txt", contents(t)) ? 0 : 1;
        });
    }
    for(auto& writer : writers)
        writer.join();
    EXPECT_EQ(failures.load(), 0);
    const std::string last = root.read("write/shared.txt");
    ASSERT_EQ(last.size(), 4096u);
    // Which thread wrote last is not known, so the first letter tells: "c" means thread 2, and
    // then all 4096 bytes must be "c".
    EXPECT_EQ(last, contents(last[0] - 'a'));
    EXPECT_EQ(allEntries(), (Files{"write", "write/shared.txt"}));
}

TEST_F(ResourceManagerTest, WritesNeverLeaveTheWriteDirectory)
{
    // The write directory lies one level further down than elsewhere, so a path climbing out by
    // one step would land in "write", where allEntries sees it.
    ASSERT_TRUE(resources.setWriteDir(makeDir("write/inner")));
    const Files before = allEntries();
    // "a/../../escape.txt" climbs one level in total although it starts by going down. The list
    // also has backslashes, a leading slash before the dots, a drive prefix and paths that name no
    // file.
    const char* escapes[] = {"../escape.txt", "..\\escape.txt", "/../escape.txt", "a/../../escape.txt",
                             "./../escape.txt", "C:/escape.txt", "..", "../../"};
    for(const char* path : escapes) {
        EXPECT_FALSE(resources.writeFileContents(path, "x")) << path;
        const uint8_t byte = 1;
        // Passing true allows parent directories to be made, so the final listing also shows that
        // a refused path leaves no directory such as "a" behind.
        EXPECT_FALSE(resources.writeFileBuffer(path, &byte, 1, true)) << path;
        EXPECT_THROW(resources.createFile(path), stdext::exception) << path;
        EXPECT_FALSE(resources.makeDir(path)) << path;
        EXPECT_FALSE(resources.makeDir(std::string(path) + "/sub")) << path;
    }
    root.write("write/victim.txt", "keep");
    EXPECT_FALSE(resources.deleteFile("/../victim.txt"));
    EXPECT_FALSE(resources.deleteFile("../victim.txt"));
    EXPECT_EQ(root.read("write/victim.txt"), "keep");
    // The victim was added after the snapshot, so it has to go before the two listings can be
    // equal.
    fs::remove(root.path() / "write/victim.txt");
    EXPECT_EQ(allEntries(), before);
}

TEST_F(ResourceManagerTest, MakeDirectoriesReportsFilesInTheWay)
{
    ASSERT_TRUE(resources.setWriteDir(makeDir("write")));
    // All missing levels are created, and the "." adds none.
    EXPECT_TRUE(resources.makeDirectories("a/./b/c"));
    EXPECT_TRUE(fs::is_directory(root.path() / "write/a/b/c"));
    root.write("write/plain", "file");
    // "plain" is a regular file, so no directory can be made below it.
    EXPECT_FALSE(resources.makeDirectories("plain/sub"));
    EXPECT_TRUE(resources.makeDir("made"));
    EXPECT_TRUE(fs::is_directory(root.path() / "write/made"));

    auto stream = resources.createFile("created.bin");
    stream->addU16(7);
    // The stream is closed before the file is read back from disk, so that no data is still held
    // in it.
    stream->close();
    // The low byte comes first: 7 is stored as 07 00. The explicit length keeps the trailing zero
    // byte.
    EXPECT_EQ(root.read("write/created.bin"), std::string("\x07\x00", 2));
    EXPECT_TRUE(resources.deleteFile("/created.bin"));
    EXPECT_FALSE(fs::exists(root.path() / "write/created.bin"));
}

TEST_F(ResourceManagerTest, WorkDirReadsRefuseEscapingPaths)
{
    root.write("outside.txt", "secret");
    root.write("work/init.lua", "-- start");
    root.write("work/sub/data.txt", "data");
    // The name of the link stays inside the work directory and only its target lies outside, so
    // looking at the path alone would not be enough to refuse it.
    fs::create_symlink(root.path() / "outside.txt", root.path() / "work/link.txt");
    resources.setWorkDir(sub("work"));

    EXPECT_EQ(resources.readFileContentsFromWorkDir("sub/data.txt"), "data");
    // The leading slash is dropped and the backslash taken as a separator, which leaves
    // sub/data.txt.
    EXPECT_EQ(resources.readFileContentsFromWorkDir("/sub\\data.txt"), "data");
    EXPECT_TRUE(resources.fileExistsInWorkDir("init.lua"));
    EXPECT_FALSE(resources.fileExistsInWorkDir("sub"));
    EXPECT_FALSE(resources.fileExistsInWorkDir("link.txt"));
    EXPECT_FALSE(resources.fileExistsInWorkDir("missing.lua"));

    // ".", "" and "sub/.." come down to the work directory itself, which is no file.
    // "../work/init.lua" would end up at an existing file, but it climbs out on the way and is
    // refused all the same.
    for(const char* path : {"../outside.txt", "/../outside.txt", "a/../../outside.txt", "..\\outside.txt", ".",
                            "..", "", "sub/..", "D:/x", "../work/init.lua"}) {
        EXPECT_FALSE(resources.fileExistsInWorkDir(path)) << path;
        try {
            resources.readFileContentsFromWorkDir(path);
            FAIL() << path << " must be refused";
        } catch(const stdext::exception& e) {
            // The path is quoted as the caller gave it, not normalised.
            EXPECT_EQ(std::string(e.what()), "invalid workdir file path '" + std::string(path) + "'");
        }
    }
    // A directory opens as a stream here but is no file: it is refused like a missing one.
    for(const char* path : {"none.txt", "sub", "sub/"}) {
        try {
            resources.readFileContentsFromWorkDir(path);
            FAIL() << path << " must raise";
        } catch(const stdext::exception& e) {
            // Here the path has passed the check and the message shows the full normalised one.
            // Normalising keeps a trailing slash, so "sub/" is reported with it.
            EXPECT_EQ(std::string(e.what()), "unable to open workdir file '" + fs::path(sub("work")).generic_string() + "/" +
                                                 fs::path(path).lexically_normal().generic_string() + "'");
        }
    }
    // The checksum function reports a directory by an empty result, not by an exception.
    EXPECT_EQ(resources.fileSha256InWorkDir("sub"), "");
}

TEST_F(ResourceManagerTest, WorkDirWritesRestoreTheSearchOrder)
{
    root.write("work/init.lua", "-- start");
    const std::string work = sub("work");
    const std::string write = makeDir("write");
    // The work directory is mounted in front and the write directory joins behind it; the checks
    // after the write rely on this order.
    ASSERT_TRUE(resources.mount(work, true));
    resources.setWorkDir(work);
    ASSERT_TRUE(resources.setWriteDir(write));

    ASSERT_TRUE(resources.writeFileContentsToWorkDir("new/file.txt", "written"));
    EXPECT_EQ(root.read("work/new/file.txt"), "written");
    // The write must leave things as they were: the same two search paths in the same order, and
    // the former write directory.
    const Files paths = resources.getSearchPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths.front(), work);
    EXPECT_EQ(paths.back(), write);
    EXPECT_EQ(resources.getWriteDir(), write);
    // The new file can be read at once through the work directory's existing mount.
    EXPECT_EQ(resources.readFileContents("/new/file.txt"), "written");

    const Files before = allEntries();
    EXPECT_FALSE(resources.writeFileContentsToWorkDir("../escape.txt", "x"));
    EXPECT_FALSE(resources.writeFileContentsToWorkDir("sub/../../escape.txt", "x"));
    EXPECT_EQ(allEntries(), before);
}

TEST_F(ResourceManagerTest, WorkDirWritesWithoutAWriteDirectory)
{
    EXPECT_FALSE(resources.writeFileContentsToWorkDir("file.txt", "no work directory yet"));
    const std::string work = makeDir("work");
    resources.setWorkDir(work);
    ASSERT_TRUE(resources.writeFileContentsToWorkDir("file.txt", "written"));
    EXPECT_EQ(root.read("work/file.txt"), "written");
    // The write directory goes back to none, so the ordinary write at the end of the test fails.
    EXPECT_EQ(resources.getWriteDir(), "");
    // The test never added the work directory as a search path, yet after the write it is one.
    EXPECT_EQ(resources.getSearchPaths(), Files{work});
    EXPECT_FALSE(resources.writeFileContents("other.txt", "there is no write directory"));
}

TEST_F(ResourceManagerTest, DownloadStoreServesFileReadsButNeverScripts)
{
    root.write("data/plain.txt", "plain");
    ASSERT_TRUE(resources.addSearchPath(sub("data")));
    // The transparent comparator lets find take a string_view without building a string first.
    const std::map<std::string, std::string, std::less<>> store = {{"/mod.lua", "os.exit()"}};
    std::vector<std::string> asked;
    // The callback returns a pointer into the store, so the store has to outlive its use by the
    // manager; null means there is no such download.
    resources.setDownloadLookup([&](std::string_view name) -> const std::string* {
        asked.emplace_back(name);
        const auto it = store.find(name);
        return it == store.end() ? nullptr : &it->second;
    });

    EXPECT_TRUE(resources.directoryExists("/downloads"));
    EXPECT_TRUE(resources.fileExists("/downloads/mod.lua"));
    EXPECT_FALSE(resources.fileExists("/downloads/other.lua"));
    EXPECT_EQ(resources.readFileContents("/downloads/mod.lua"), "os.exit()");
    EXPECT_THROW(resources.readScriptContents("/downloads/mod.lua"), stdext::exception);
    EXPECT_EQ(resources.readScriptContents("/plain.txt"), "plain");
    // The lookup gets the name without "/downloads". Three calls asked for it: the two fileExists
    // and readFileContents. Neither directoryExists nor the refused script read consulted the
    // store.
    EXPECT_EQ(asked, (Files{"/mod.lua", "/other.lua", "/mod.lua"}));
}

TEST_F(ResourceManagerTest, RealDirectoryListing)
{
    EXPECT_TRUE(resources.getDirectoryFiles(sub("missing"), true, true).empty());

    root.write("listed/a.txt", "a");
    root.write("listed/deeper/b.txt", "b");
    fs::create_directories(root.path() / "elsewhere");
    fs::create_directory_symlink(root.path() / "elsewhere", root.path() / "listed/link");

    // These arguments give bare names and recurse: "deeper" is replaced by its b.txt, while the
    // link to a directory is listed and not entered.
    Files names = resources.getDirectoryFiles(sub("listed"), true, true);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Files{"a.txt", "b.txt", "link"}));

    // Without recursion "deeper" is an entry itself, and entries come with their full path.
    Files paths = resources.getDirectoryFiles(sub("listed"), false, false);
    std::sort(paths.begin(), paths.end());
    const std::string listed = fs::path(sub("listed")).generic_string();
    EXPECT_EQ(paths, (Files{listed + "/a.txt", listed + "/deeper", listed + "/link"}));
    // Listing a real directory has also put it in front of the search paths, so its files can be
    // read by virtual names.
    EXPECT_EQ(resources.getSearchPaths().front(), listed);
    EXPECT_EQ(resources.readFileContents("/a.txt"), "a");
}

TEST_F(ResourceManagerTest, UserWriteDirectory)
{
    const std::string dataHome = makeDir("xdg");
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    ASSERT_TRUE(resources.setupUserWriteDir("profile", "org", "korvotest"));
    // The preference directory as the virtual file system places it on this platform.
    const std::string userDir = resources.getUserDir();
    // Only the start and end are checked, leaving open what the platform puts between them. The
    // end includes the slash, which is why "profile" is appended directly below.
    EXPECT_TRUE(userDir.starts_with(dataHome + "/")) << userDir;
    EXPECT_TRUE(userDir.ends_with("/korvotest/")) << userDir;
    EXPECT_EQ(resources.getWriteDir(), userDir + "profile");
    EXPECT_TRUE(fs::is_directory(resources.getWriteDir()));
    // The names are kept from the first call.
    ASSERT_TRUE(resources.setupUserWriteDir("profile", "other", "names"));
    EXPECT_EQ(resources.getWriteDir(), userDir + "profile");
}

// An empty or relative XDG_DATA_HOME counts as unset: the directory goes below the home folder.
TEST_F(ResourceManagerTest, UserDirectoryWithoutAUsableDataHome)
{
    const std::string home = makeDir("home");
    const char* oldHome = std::getenv("HOME");
    // The text is copied because the pointer from getenv may stop being valid once setenv changes
    // the variable.
    const std::string keptHome = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", "", 1);
    ASSERT_TRUE(resources.setupUserWriteDir("profile", "org", "korvotest"));
    EXPECT_EQ(resources.getWriteDir(), home + "/.local/share/korvotest/profile");
    EXPECT_TRUE(fs::is_directory(resources.getWriteDir()));
    setenv("XDG_DATA_HOME", "relative/share", 1);
    // The directory follows the changed environment without another setup call.
    EXPECT_EQ(resources.getUserDir(), home + "/.local/share/korvotest/");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", keptHome.c_str(), 1);
}

TEST_F(ResourceManagerTest, UserDirectoryOverride)
{
    resources.setUserDirOverride(sub("custom/user"));
    ASSERT_TRUE(resources.setupUserWriteDir("ignored", "org", "korvotest"));
    // The override is used as it stands: the profile name is not appended, and missing levels are
    // created.
    EXPECT_EQ(resources.getWriteDir(), fs::path(sub("custom/user")).generic_string());
    EXPECT_TRUE(fs::is_directory(root.path() / "custom/user"));
    // A run kept to a directory of its own names no per-user directory of the desktop, and so
    // creates none.
    EXPECT_EQ(resources.getUserDir(), "");

    // A regular file stands where a parent directory would be needed, so the setup has to fail.
    root.write("blocker", "a file");
    resources.setUserDirOverride(sub("blocker/user"));
    EXPECT_FALSE(resources.setupUserWriteDir("ignored", "org", "korvotest"));
}

TEST_F(ResourceManagerTest, ExecutableAndNames)
{
    EXPECT_TRUE(resources.getExecutablePath().is_absolute());
    EXPECT_TRUE(fs::exists(resources.getExecutablePath()));
    EXPECT_EQ(ResourceManager::guessFilePath("logo", "png"), "logo.png");
    // The extension is added only when the name does not already end in it.
    EXPECT_EQ(ResourceManager::guessFilePath("logo.png", "png"), "logo.png");
    // The extension is compared with regard to case.
    EXPECT_FALSE(ResourceManager::isFileType("logo.PNG", "png"));
    // Both kinds of slash separate directories here.
    EXPECT_EQ(ResourceManager::getFileName("a/b\\c.txt"), "c.txt");
    EXPECT_EQ(ResourceManager::normalizePath("//a\\b/c"), "a/b/c");
}
