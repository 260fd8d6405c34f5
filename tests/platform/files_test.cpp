/*
 * Runs the platform's file calls on real files and checks that they stay within the roots set in
 * the global resource manager. The fixture makes one temporary directory the work directory and
 * another the user directory, and keeps a third outside both. The tests then pass paths of each
 * kind to a Platform, including paths that leave a root through ".." or a symlink. Refusals are
 * mostly checked twice: by the returned value and by looking at the disk afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>

#include "foundation/resources/resourcemanager.h"
#include "platform/platform.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// Gives an empty string when the file cannot be opened, so a comparison with non-empty text also
// proves that the file exists.
std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The roots live in g_resources, which outlives each test, so they are set and cleared around
// every one of them.
class PlatformFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Appending an empty component gives the work directory a trailing separator.
        g_resources.setWorkDir((work / "").string());
        g_resources.setUserDirOverride(user.path().string());
    }
    void TearDown() override
    {
        // Runs before the TempDir members are destroyed, so the global never keeps a root whose
        // directory is gone.
        g_resources.setWorkDir({});
        g_resources.setUserDirOverride({});
    }

    TempDir work;
    TempDir user;
    TempDir outside;
    Platform platform;
};

TEST_F(PlatformFiles, WorkInsideTheRoots)
{
    const auto source = work.write("data/a.txt", "alpha");
    const auto target = user / "copy.txt";
    // The old text has 14 characters and the new one 5: a copy that failed to truncate the target
    // would leave "alphand longer".
    user.write("copy.txt", "old and longer");

    EXPECT_TRUE(platform.fileExists(source.string()));
    EXPECT_TRUE(platform.copyFile(source.string(), target.string()));
    EXPECT_EQ(readAll(target), "alpha");
    EXPECT_TRUE(platform.removeFile(target.string()));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(platform.removeFile(target.string()));
    EXPECT_FALSE(platform.fileExists(target.string()));
}

TEST_F(PlatformFiles, RefusePathsOutsideTheRoots)
{
    const auto stranger = outside.write("secret.txt", "keep");
    const auto inside = work.write("a.txt", "alpha");
    // As text this path begins with the work directory, but it climbs out of it and down into the
    // sibling temporary directory. A check that only compared prefixes would accept it. The "data"
    // directory is created next, because ".." after a missing directory does not resolve.
    const std::string climbing = (work / "data" / ".." / ".." / outside.path().filename() / "secret.txt").string();
    fs::create_directories(work / "data");
    fs::create_symlink(stranger, work / "link.txt");

    // The three paths are plainly outside, outside after resolving "..", and outside after
    // following a link. Each is tried both as the source and as the target of a copy.
    for(const std::string& path : {stranger.string(), climbing, (work / "link.txt").string()}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(platform.fileExists(path));
        EXPECT_EQ(platform.getFileModificationTime(path), 0);
        EXPECT_FALSE(platform.copyFile(path, (user / "stolen.txt").string()));
        EXPECT_FALSE(platform.copyFile(inside.string(), path));
    }
    EXPECT_EQ(readAll(stranger), "keep");
    EXPECT_FALSE(platform.removeFile(stranger.string()));
    EXPECT_FALSE(platform.removeFile(climbing));
    EXPECT_TRUE(fs::exists(stranger));
    EXPECT_FALSE(fs::exists(user / "stolen.txt"));

    // A link inside a root is itself removed; what it points to stays.
    EXPECT_TRUE(platform.removeFile((work / "link.txt").string()));
    EXPECT_EQ(readAll(stranger), "keep");

    // With the work directory unset, a file that still exists there is no longer inside any root.
    g_resources.setWorkDir({});
    EXPECT_FALSE(platform.fileExists(inside.string()));
}

// The containment check sees a dangling link as a file inside; the copy must not follow it out.
TEST_F(PlatformFiles, CopiesRefuseLinksAtTheTarget)
{
    const auto source = work.write("a.txt", "alpha");
    const auto existing = work.write("existing.txt", "keep");
    // The links point to a missing file outside, a missing file inside and an existing file
    // inside. The last two show that a link as target is refused even when it leads to a permitted
    // place.
    const struct
    {
        const char* link;
        fs::path to;
    } cases[] = {
        {"dangling-out.txt", outside / "planted.txt"},
        {"dangling-in.txt", work / "new.txt"},
        {"existing-in.txt", existing},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.link);
        fs::create_symlink(c.to, work / c.link);
        EXPECT_FALSE(platform.copyFile(source.string(), (work / c.link).string()));
        // Still being a symlink shows that the copy did not replace the link with a regular file
        // either.
        EXPECT_TRUE(fs::is_symlink(work / c.link));
    }
    EXPECT_FALSE(fs::exists(outside / "planted.txt"));
    EXPECT_FALSE(fs::exists(work / "new.txt"));
    EXPECT_EQ(readAll(existing), "keep");

    // A plain copy keeps the source's mode; a copy onto itself leaves the file as it was.
    fs::permissions(source, fs::perms(0750));
    EXPECT_TRUE(platform.copyFile(source.string(), (user / "tool").string()));
    EXPECT_EQ(readAll(user / "tool"), "alpha");
    EXPECT_EQ(fs::status(user / "tool").permissions(), fs::perms(0750));
    // Opening the target for truncation before reading would empty the source here, since both are
    // the same file.
    EXPECT_FALSE(platform.copyFile(source.string(), source.string()));
    EXPECT_EQ(readAll(source), "alpha");
}

// A search path lies outside both roots, yet files in it may be looked up and used as the source
// of a copy. Writing and removing there are refused, and reading ends once the path is taken away
// again.
TEST_F(PlatformFiles, SearchPathsAreOnlyRead)
{
    const auto mounted = outside.write("data/readme.txt", "hello");
    g_resources.init(nullptr);
    ASSERT_TRUE(g_resources.addSearchPath((outside / "data").string()));

    EXPECT_TRUE(platform.fileExists(mounted.string()));
    EXPECT_GT(platform.getFileModificationTime(mounted.string()), 0);
    EXPECT_TRUE(platform.copyFile(mounted.string(), (user / "readme.txt").string()));
    EXPECT_FALSE(platform.copyFile((user / "readme.txt").string(), (outside / "data" / "new.txt").string()));
    EXPECT_FALSE(platform.removeFile(mounted.string()));
    EXPECT_TRUE(fs::exists(mounted));
    EXPECT_FALSE(fs::exists(outside / "data" / "new.txt"));

    g_resources.removeSearchPath((outside / "data").string());
    g_resources.terminate();
    EXPECT_FALSE(platform.fileExists(mounted.string()));
}

// A directory inside a root passes the containment check, so these refusals depend on the kind of
// entry.
TEST_F(PlatformFiles, DirectoriesAreNotFiles)
{
    fs::create_directories(work / "sub");
    EXPECT_FALSE(platform.fileExists((work / "sub").string()));
    EXPECT_FALSE(platform.removeFile((work / "sub").string()));
    EXPECT_TRUE(fs::is_directory(work / "sub"));
    EXPECT_FALSE(platform.copyFile((work / "sub").string(), (user / "sub").string()));
}

// Times are in units of 100 ns. 1601 lies 11644473600 seconds before 1970, so 1609459200.5 becomes
// 13253932800.5 seconds, or 132539328005000000 units. A missing file gives 0.
TEST_F(PlatformFiles, ModificationTimeCountsFrom1601)
{
    const auto file = work.write("t.txt", "x");
    // 2021-01-01 00:00:00 UTC plus half a second.
    const timespec times[2] = {{1609459200, 500000000}, {1609459200, 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(platform.getFileModificationTime(file.string()), 132539328005000000);
    EXPECT_EQ(platform.getFileModificationTime((work / "missing").string()), 0);
}

} // namespace
