#include "downloadfixture.h"

#include <utility>

#include <archive.h>
#include <archive_entry.h>

using Files = std::vector<std::string>;
using Entries = std::vector<std::pair<std::string, std::string>>;

namespace {

// A zip written with the names exactly as given ("/" at the end makes a directory entry), and
// symbolic links from name to target.
std::string makeZip(const Entries& entries, const Entries& links = {})
{
    std::string bytes;
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_open(writer, &bytes, nullptr,
                       [](archive*, void* out, const void* buffer, size_t length) -> la_ssize_t {
                           static_cast<std::string*>(out)->append(static_cast<const char*>(buffer), length);
                           return static_cast<la_ssize_t>(length);
                       },
                       nullptr);
    for(const auto& [name, data] : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        const bool directory = name.ends_with('/');
        archive_entry_set_filetype(entry, directory ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(data.size()));
        archive_write_header(writer, entry);
        if(!data.empty())
            archive_write_data(writer, data.data(), data.size());
        archive_entry_free(entry);
    }
    for(const auto& [name, target] : links) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_perm(entry, 0777);
        archive_entry_set_symlink(entry, target.c_str());
        archive_write_header(writer, entry);
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return bytes;
}

using ArchiveTest = DownloadFixture;

} // namespace

TEST(ArchiveEntryTarget, FollowsInnerPathAndStripAndNeverLeaves)
{
    const struct
    {
        const char* entry;
        const char* inner;
        bool strip;
        const char* expected;
    } cases[] = {
        {"top/a/b.txt", "", true, "a/b.txt"},
        {"top/a/b.txt", "", false, "top/a/b.txt"},
        {"plain.txt", "", true, "plain.txt"},
        {"x/data/y.txt", "data", true, "y.txt"},
        {"x/data/y.txt", "data", false, "data/y.txt"},
        {"x/other/z.txt", "data", true, ""},
        {"x/mydata/y.txt", "data", true, ""}, // the inner path must start a component
        {"x\\data\\y.txt", "/data/", true, "y.txt"},
        {"x/data.txt", "data.txt", false, "data.txt"},
        {"././a.txt", "", false, "a.txt"},
        {"a/./b/../c.txt", "", false, "a/c.txt"},
        {"../evil.txt", "", false, ""},
        {"../evil.txt", "", true, "evil.txt"},
        {"a/../../evil.txt", "", false, ""},
        {"a/../../evil.txt", "", true, ""},
        {"a\\..\\..\\evil.txt", "", false, ""},
        {"/etc/passwd", "", false, ""},
        {"C:/Windows/x.dll", "", false, ""},
        {"..", "", false, ""},
        {"a/..", "", false, ""},
        {"x/data/../../../evil.txt", "data", true, ""},
    };
    for(const auto& c : cases)
        EXPECT_EQ(ResourceManager::archiveEntryTarget(c.entry, c.inner, c.strip), c.expected)
            << c.entry << " inner '" << c.inner << "' strip " << c.strip;
}

TEST_F(ArchiveTest, ExtractionWritesNothingOutsideTheDestination)
{
    store["/pack.zip"] = makeZip({{"top/", ""}, {"top/a/b.txt", "b"}, {"../evil.txt", "e1"}, {"a/../../evil.txt", "e2"}},
                                 {{"top/link", "/etc/passwd"}});
    const struct
    {
        const char* inner;
        bool strip;
        Files files;
    } cases[] = {
        {"", true, {"user/out/a/b.txt", "user/out/evil.txt"}},
        {"", false, {"user/out/top/a/b.txt"}},
        {"a", true, {"user/out/b.txt"}},
        {"a", false, {"user/out/a/b.txt"}},
    };
    for(const auto& c : cases) {
        std::filesystem::remove_all(root.path() / "user" / "out");
        EXPECT_TRUE(resources.extractDownloadedArchive("/downloads/pack.zip", "out", c.inner, c.strip)) << c.inner;
        EXPECT_EQ(allFiles(), c.files) << "inner '" << c.inner << "' strip " << c.strip;
    }
    EXPECT_EQ(root.read("user/out/a/b.txt"), "b");
}

TEST_F(ArchiveTest, ExtractionFailuresReturnFalse)
{
    store["/skipped.zip"] = makeZip({{"../evil.txt", "e"}, {"a/../../evil.txt", "e"}});
    store["/dirs.zip"] = makeZip({{"a/", ""}, {"a/b/", ""}});
    store["/empty.zip"] = "";
    store["/junk.zip"] = "this is not an archive at all";
    store["/ok.zip"] = makeZip({{"f.txt", "f"}});

    EXPECT_FALSE(resources.extractDownloadedArchive("skipped.zip", "", "", false));
    EXPECT_FALSE(resources.extractDownloadedArchive("dirs.zip", "", "", false));
    EXPECT_FALSE(resources.extractDownloadedArchive("none.zip", "", "", false));
    EXPECT_EQ(logged("Cannot find downloaded archive 'none.zip'"), 1);
    EXPECT_FALSE(resources.extractDownloadedArchive("empty.zip", "", "", false));
    EXPECT_EQ(logged("Downloaded archive 'empty.zip' is empty"), 1);
    EXPECT_FALSE(resources.extractDownloadedArchive("junk.zip", "", "", false));
    EXPECT_EQ(logged("Unable to open downloaded archive 'junk.zip':"), 1);
    for(const char* destination : {"../x", "/../x", "a/../../x"})
        EXPECT_FALSE(resources.extractDownloadedArchive("ok.zip", destination, "", false)) << destination;
    EXPECT_EQ(allFiles(), Files{});

    EXPECT_TRUE(resources.extractDownloadedArchiveToWorkDir("ok.zip", "/into/", "", false));
    EXPECT_TRUE(resources.extractDownloadedArchive("ok.zip", "./", "", false));
    EXPECT_EQ(allFiles(), (Files{"user/f.txt", "work/into/f.txt"}));
}

TEST_F(ArchiveTest, OversizedEntryIsRefused)
{
    const std::string big(ResourceManager::ArchiveEntryLimit + 1, 'z');
    store["/bomb.zip"] = makeZip({{"first.txt", "1"}, {"big.bin", big}});
    ASSERT_LT(store["/bomb.zip"].size(), 2000000u);
    EXPECT_FALSE(resources.extractDownloadedArchive("bomb.zip", "", "", false));
    EXPECT_EQ(logged("Archive entry 'big.bin' in 'bomb.zip' exceeds the limit of 268435456 bytes"), 1);
    EXPECT_EQ(allFiles(), Files{"user/first.txt"}); // entries before the failure stay
}

TEST(ArchiveMemory, CreateAndDecompressRoundTrip)
{
    const std::map<std::string, std::string> files = {{"a.txt", "alpha"}, {"dir/b.bin", std::string("\0\1\2", 3)}};
    const std::string zip = ResourceManager::createArchive(files);
    ASSERT_FALSE(zip.empty());
    EXPECT_EQ(ResourceManager::decompressArchive(zip), files);

    EXPECT_EQ(ResourceManager::createArchive({{"../x", "x"}}), "");
    EXPECT_TRUE(ResourceManager::decompressArchive("").empty());
    EXPECT_TRUE(ResourceManager::decompressArchive("junk").empty());
    EXPECT_EQ(ResourceManager::decompressArchive(makeZip({{"../evil", "e"}, {"ok", "k"}})),
              (std::map<std::string, std::string>{{"ok", "k"}}));
}

// The entries read before a failure are not handed out: the table is the whole archive or nothing.
TEST(ArchiveMemory, DecompressingADamagedArchiveGivesNothing)
{
    std::string noise(6000, '\0');
    uint32_t state = 12345;
    for(char& c : noise)
        c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    const std::string zip = makeZip({{"first.txt", "alpha"}, {"second.bin", noise}});
    ASSERT_EQ(ResourceManager::decompressArchive(zip).size(), 2u);

    // Bytes in the middle of the second entry's data, well past its name.
    const std::size_t second = zip.find("second.bin");
    ASSERT_NE(second, std::string::npos);
    std::string damaged = zip;
    for(std::size_t i = second + 200; i < second + 260; ++i)
        damaged[i] = static_cast<char>(~damaged[i]);
    EXPECT_TRUE(ResourceManager::decompressArchive(damaged).empty());
}
